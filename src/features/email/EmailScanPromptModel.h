#pragma once

#include "core/session/SessionStore.h"
#include "core/settings/AppSettings.h"
#include "stores/EmailScanStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace velto {

/// The notice about the outside AI service that reads the mail.
namespace AINotice {
/// The service's privacy page, linked under the notice: "privacy" at the root of the service's
/// host, fixed when the application is built.
QUrl policy();
} // namespace AINotice

/// The rules of the first-run e-mail prompt. While the account has no mailbox to read it offers to
/// connect one (the "connect" form); otherwise it offers to turn the reading of mail on (the "offer"
/// form), following the mail-reading store live. "Turn on" and "Not now" record that the person
/// was asked and end the prompt (`finished`); connecting keeps it open.
class EmailScanPromptModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::EmailScanStore* scan READ scan WRITE setScan NOTIFY formChanged)
    Q_PROPERTY(velto::SessionStore* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(velto::AppSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    /// "connect" while the store needs a mailbox, else "offer".
    Q_PROPERTY(QString form READ form NOTIFY formChanged)
    /// Why the last attempt to start connecting failed; empty when none.
    Q_PROPERTY(QString connectProblem READ connectProblem NOTIFY connectProblemChanged)
    Q_PROPERTY(QUrl policy READ policy CONSTANT)

public:
    /// The consent page that connects a new mailbox.
    static constexpr const char* connectPath = "api/me/mailbox/connect";

    explicit EmailScanPromptModel(QObject* parent = nullptr);
    ~EmailScanPromptModel() override;

    EmailScanStore* scan() const { return m_scan; }
    void setScan(EmailScanStore* scan);
    SessionStore* session() const { return m_session; }
    void setSession(SessionStore* session);
    AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);

    QString form() const;
    const QString& connectProblem() const { return m_connectProblem; }
    QUrl policy() const { return AINotice::policy(); }

    /// "Connect Google mailbox": asks the service for the consent page and opens it; its message
    /// shows when that fails, and a later success clears it. The prompt stays open.
    Q_INVOKABLE void connectMailbox();
    /// "Turn on": switches the reading of mail on (under the store's own guards), then records the
    /// prompt as asked and finishes, whatever the switch's outcome.
    Q_INVOKABLE void turnOn();
    /// "Not now": records the prompt as asked and finishes; the reading of mail is not touched.
    Q_INVOKABLE void notNow();
    /// The "Privacy Policy" link: opens the page in the browser; the prompt stays open.
    Q_INVOKABLE void openPolicy();

Q_SIGNALS:
    void formChanged();
    void sessionChanged();
    void settingsChanged();
    void connectProblemChanged();
    /// The prompt is answered and closes.
    void finished();

private:
    void setConnectProblem(const QString& problem);
    void markAsked();

    QPointer<EmailScanStore> m_scan;
    QPointer<SessionStore> m_session;
    QPointer<AppSettings> m_settings;
    QString m_connectProblem;
};

} // namespace velto
