#pragma once

#include "app/QuitGuard.h"
#include "app/RootModel.h"
#include "window/MenuCommands.h"
#include "window/TaskPane.h"

#include <QObject>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace velto {

/// The window's own long-lived objects as the QML singleton `Shell`: which screen shows
/// (`Shell.rootModel`), the menus' commands, the task pane and Quit (`Shell.quitGuard`). Typed for the QML compiler, like
/// `App`; each engine gets the set given to it with `use()`, any other a set of nulls.
class ShellObjects : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
    Q_PROPERTY(velto::RootModel* rootModel READ rootModel CONSTANT)
    Q_PROPERTY(velto::MenuCommands* menuCommands READ menuCommands CONSTANT)
    Q_PROPERTY(velto::TaskPane* taskPane READ taskPane CONSTANT)
    Q_PROPERTY(velto::QuitGuard* quitGuard READ quitGuard CONSTANT)

public:
    struct Objects {
        RootModel* rootModel = nullptr;
        MenuCommands* menuCommands = nullptr;
        TaskPane* taskPane = nullptr;
        QuitGuard* quitGuard = nullptr;
    };

    // Not default-constructible on purpose: the engine would make the singleton with such a
    // constructor instead of asking create().
    explicit ShellObjects(Objects objects, QObject* parent = nullptr);

    /// Makes `objects` the singleton of `engine`. Call before the engine creates its first
    /// component; `objects` must outlive the engine.
    static void use(QQmlEngine& engine, ShellObjects& objects);
    static ShellObjects* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    RootModel* rootModel() const { return m_objects.rootModel; }
    MenuCommands* menuCommands() const { return m_objects.menuCommands; }
    TaskPane* taskPane() const { return m_objects.taskPane; }
    QuitGuard* quitGuard() const { return m_objects.quitGuard; }

private:
    Objects m_objects;
};

} // namespace velto
