/*
 * Registers application classes with QML from the outside, through empty gadget structs that hold
 * no data or methods. In each, QML_FOREIGN picks the C++ class and QML_NAMED_ELEMENT the name QML
 * sees, so the class's own header needs no QML macros. Where QML_UNCREATABLE is present, its text
 * is the error reported when QML tries to create the type. The macros are read at build time, so a
 * struct takes effect by being declared in a header of the QML module.
 */
#pragma once

// The application's objects as the views know them: the long-lived stores are handed to the view
// models' properties, so the QML engine must know their types; none can be made from QML. The
// demo-account sheet makes its own view model.

#include "app/RootModel.h"
#include "core/router/AppRouter.h"
#include "core/session/SessionStore.h"
#include "core/settings/AppSettings.h"
#include "core/theme/Theme.h"
#include "features/auth/DemoSignInModel.h"
#include "features/reminders/ReminderPromptModel.h"
#include "stores/EmailScanStore.h"
#include "stores/Mailboxes.h"
#include "stores/PromisesStore.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"
#include "window/MenuCommands.h"
#include "window/TaskPane.h"

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

namespace velto::qml {

struct TodoStoreType {
    Q_GADGET
    QML_FOREIGN(velto::TodoStore)
    QML_NAMED_ELEMENT(TodoStore)
    QML_UNCREATABLE("The application owns the to-do store.")
};

// Does the same for ScopePreviewModel's `promises` property.
struct PromisesStoreType {
    Q_GADGET
    QML_FOREIGN(velto::PromisesStore)
    QML_NAMED_ELEMENT(PromisesStore)
    QML_UNCREATABLE("The application owns the promises store.")
};

struct EmailScanStoreType {
    Q_GADGET
    QML_FOREIGN(velto::EmailScanStore)
    QML_NAMED_ELEMENT(EmailScanStore)
    QML_UNCREATABLE("The application owns the mail-reading store.")
};

struct MailboxesType {
    Q_GADGET
    QML_FOREIGN(velto::Mailboxes)
    QML_NAMED_ELEMENT(Mailboxes)
    QML_UNCREATABLE("The mailbox list is shared.")
};

struct SessionStoreType {
    Q_GADGET
    QML_FOREIGN(velto::SessionStore)
    QML_NAMED_ELEMENT(SessionStore)
    QML_UNCREATABLE("The application owns the session.")
};

struct AppSettingsType {
    Q_GADGET
    QML_FOREIGN(velto::AppSettings)
    QML_NAMED_ELEMENT(AppSettings)
    QML_UNCREATABLE("The settings are shared.")
};

struct AppRouterType {
    Q_GADGET
    QML_FOREIGN(velto::AppRouter)
    QML_NAMED_ELEMENT(AppRouter)
    QML_UNCREATABLE("The router is shared.")
};

struct TaskPaneType {
    Q_GADGET
    QML_FOREIGN(velto::TaskPane)
    QML_NAMED_ELEMENT(TaskPane)
    QML_UNCREATABLE("The application owns the task pane.")
};

struct ReminderEngineType {
    Q_GADGET
    QML_FOREIGN(velto::ReminderEngine)
    QML_NAMED_ELEMENT(ReminderEngine)
    QML_UNCREATABLE("The notification engine is shared.")
};

struct RootModelType {
    Q_GADGET
    QML_FOREIGN(velto::RootModel)
    QML_NAMED_ELEMENT(RootModel)
    QML_UNCREATABLE("The application owns the root view's rule.")
};

// MenuCommands::Menu has no Q_ENUM, so QML sees a command's `menu` as a bare number.
struct MenuCommandsType {
    Q_GADGET
    QML_FOREIGN(velto::MenuCommands)
    QML_NAMED_ELEMENT(MenuCommands)
    QML_UNCREATABLE("The application owns the menu commands.")
};

// Without QML_UNCREATABLE this type can be instantiated in QML, which needs a default constructor
// that stays public.
struct ReminderPromptModelType {
    Q_GADGET
    QML_FOREIGN(velto::ReminderPromptModel)
    QML_NAMED_ELEMENT(ReminderPromptModel)
};

// Creatable like the one above, so each instance declared in QML is separate and has its own
// state.
struct DemoSignInModelType {
    Q_GADGET
    QML_FOREIGN(velto::DemoSignInModel)
    QML_NAMED_ELEMENT(DemoSignInModel)
};

} // namespace velto::qml
