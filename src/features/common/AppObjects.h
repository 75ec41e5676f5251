#pragma once

#include "core/router/AppRouter.h"
#include "core/session/SessionStore.h"
#include "core/settings/AppSettings.h"
#include "stores/EmailScanStore.h"
#include "stores/PromisesStore.h"
#include "stores/ReminderEngine.h"
#include "stores/TodoStore.h"

#include <QObject>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace velto {

/// The application's long-lived objects as the QML singleton `App` (`App.todoStore`,
/// `App.appSettings` …). Typed properties of a singleton, unlike context properties, are read by
/// the QML compiler ahead of time. Each engine gets the set given to it with `use()`; an engine
/// that was given none (a test loading one component) gets a set of nulls.
class AppObjects : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
    Q_PROPERTY(velto::SessionStore* sessionStore READ sessionStore CONSTANT)
    Q_PROPERTY(velto::TodoStore* todoStore READ todoStore CONSTANT)
    Q_PROPERTY(velto::PromisesStore* promisesStore READ promisesStore CONSTANT)
    Q_PROPERTY(velto::EmailScanStore* scanStore READ scanStore CONSTANT)
    Q_PROPERTY(velto::AppSettings* appSettings READ appSettings CONSTANT)
    Q_PROPERTY(velto::AppRouter* appRouter READ appRouter CONSTANT)
    Q_PROPERTY(velto::ReminderEngine* reminderEngine READ reminderEngine CONSTANT)

public:
    struct Objects {
        SessionStore* sessionStore = nullptr;
        TodoStore* todoStore = nullptr;
        PromisesStore* promisesStore = nullptr;
        EmailScanStore* scanStore = nullptr;
        AppSettings* appSettings = nullptr;
        AppRouter* appRouter = nullptr;
        ReminderEngine* reminderEngine = nullptr;
    };

    // Not default-constructible on purpose: the engine would make the singleton with such a
    // constructor instead of asking create().
    explicit AppObjects(Objects objects, QObject* parent = nullptr);

    /// Makes `objects` the singleton of `engine`. Call before the engine creates its first
    /// component; `objects` must outlive the engine.
    static void use(QQmlEngine& engine, AppObjects& objects);
    static AppObjects* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    SessionStore* sessionStore() const { return m_objects.sessionStore; }
    TodoStore* todoStore() const { return m_objects.todoStore; }
    PromisesStore* promisesStore() const { return m_objects.promisesStore; }
    EmailScanStore* scanStore() const { return m_objects.scanStore; }
    AppSettings* appSettings() const { return m_objects.appSettings; }
    AppRouter* appRouter() const { return m_objects.appRouter; }
    ReminderEngine* reminderEngine() const { return m_objects.reminderEngine; }

private:
    Objects m_objects;
};

} // namespace velto
