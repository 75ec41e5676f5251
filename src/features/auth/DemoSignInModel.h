#pragma once

#include "core/session/SessionStore.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace velto {

/// The rules of the demo-account sheet: the typed details, whether they can be sent, the request
/// under way, and the message of the last failed attempt. The sheet binds to it and calls one
/// operation per action; it closes itself on `done`.
class DemoSignInModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(velto::SessionStore* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    /// The message of the last failed attempt; empty when none.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    Q_PROPERTY(Field focus READ focus WRITE setFocus NOTIFY focusChanged)
public:
    /// The field with the keyboard focus.
    enum class Field { None, Email, Password };
    Q_ENUM(Field)

    explicit DemoSignInModel(QObject* parent = nullptr);
    explicit DemoSignInModel(SessionStore* session, QObject* parent = nullptr);

    SessionStore* session() const { return m_session; }
    void setSession(SessionStore* session);
    const QString& email() const { return m_email; }
    void setEmail(const QString& email);
    const QString& password() const { return m_password; }
    void setPassword(const QString& password);
    bool working() const { return m_working; }
    const QString& problem() const { return m_problem; }
    Field focus() const { return m_focus; }
    void setFocus(Field field);

    /// Not working, an e-mail address that is not empty once spaces and tabs are trimmed from its
    /// ends, and a password that is not empty as typed (spaces count).
    bool canSubmit() const;

    /// The sheet appeared: the e-mail field takes the focus.
    Q_INVOKABLE void shown();
    /// Return in the e-mail field: the password field takes the focus.
    Q_INVOKABLE void emailSubmitted();
    /// Sends the details (the e-mail address trimmed of spaces and tabs, the password as typed)
    /// when canSubmit() holds; otherwise nothing. On success `done` is emitted; on failure the
    /// message shows and the password is emptied, the e-mail address kept.
    Q_INVOKABLE void submit();

Q_SIGNALS:
    void sessionChanged();
    void emailChanged();
    void passwordChanged();
    void workingChanged();
    void problemChanged();
    void canSubmitChanged();
    void focusChanged();
    /// Signed in: the sheet closes.
    void done();

private:
    void setWorking(bool working);
    void setProblem(const QString& problem);
    void updateCanSubmit();

    QPointer<SessionStore> m_session;
    QString m_email;
    QString m_password;
    bool m_working = false;
    QString m_problem;
    Field m_focus = Field::None;
    bool m_canSubmit = false;
};

} // namespace velto
