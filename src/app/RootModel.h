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
    Q_PROPERTY(QString screen READ screen NOTIFY screenChanged)

public:
    explicit RootModel(SessionStore* session, QObject* parent = nullptr);
    ~RootModel() override;

    QString screen() const;

Q_SIGNALS:
    void screenChanged();

private:
    void phaseChanged();

    QPointer<SessionStore> m_session;
    QString m_screen;
};

} // namespace velto
