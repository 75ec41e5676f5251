#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace velto {

class SessionStore;

/// The root view's rule: which screen the window shows for the session's phase. Only the case of
/// the phase counts, so a change of the signed-in user's details keeps the main window in place.
class RootModel : public QObject {
    Q_OBJECT
    /// "splash" while the session is checked, "signIn" while signed out, "main" while signed in.
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged FINAL)
    /// True while the splash shows: while the session is checked, and while the main window is
    /// built but the last run's to-dos are still read from the cache. The main window shows only
    /// with them, never empty first and filled a moment later.
    Q_PROPERTY(bool splash READ splash NOTIFY splashChanged FINAL)

public:
    explicit RootModel(SessionStore* session, QObject* parent = nullptr);
    ~RootModel() override;

    QString screen() const;
    bool splash() const;
    /// Whether the to-dos of the last run are still being read.
    void setRestoring(bool restoring);

Q_SIGNALS:
    void screenChanged();
    void splashChanged();

private:
    void phaseChanged();

    QPointer<SessionStore> m_session;
    QString m_screen;
    bool m_restoring = false;
};

} // namespace velto
