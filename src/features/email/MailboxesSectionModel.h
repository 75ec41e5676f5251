#pragma once

#include "core/model/Mailbox.h"
#include "core/session/SessionStore.h"
#include "stores/Mailboxes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace velto {

/// The rules of the settings' mailboxes section ("Email accounts"): the connected mailboxes as
/// last received, connecting one again, adding another through the service's consent page, and
/// removing one after a confirmation. It changes nothing locally: the consent happens in the
/// browser, the removal goes through Mailboxes::remove(), and the rows follow `Mailboxes.all`.
///
/// Rows, in the order of `all`: {id, email, status, statusColor, showsConnect, showsMenu,
/// menuName}. `status` is "Needs to be connected again" (red) for a mailbox the service can no
/// longer read, else "You signed in with this one" (soft navy) for the primary one, else empty.
/// The primary mailbox has no options menu.
///
/// The footer is the last failure sentence, else the explanation. Every consent attempt sets it
/// (clearing it when the browser opened) and a failed removal sets it; a successful removal
/// leaves it as it was. Nothing is disabled while an attempt runs: the last one to end wins.
class MailboxesSectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::Mailboxes* boxes READ boxes WRITE setBoxes NOTIFY rowsChanged)
    Q_PROPERTY(velto::SessionStore* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString footer READ footer NOTIFY problemChanged)
    /// The footer is a failure sentence (shown in red), not the explanation.
    Q_PROPERTY(bool failed READ failed NOTIFY problemChanged)
    /// The removal waiting for confirmation: shown while set.
    Q_PROPERTY(bool confirming READ confirming NOTIFY removingChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY removingChanged)

public:
    /// The consent page that connects another mailbox, or the same one again.
    static constexpr const char* connectPath = "api/accounts/connect";

    explicit MailboxesSectionModel(QObject* parent = nullptr);
    ~MailboxesSectionModel() override;

    Mailboxes* boxes() const { return m_boxes; }
    void setBoxes(Mailboxes* boxes);
    SessionStore* session() const { return m_session; }
    void setSession(SessionStore* session);

    QVariantList rows() const;
    QString footer() const;
    bool failed() const { return m_problem.has_value(); }
    const std::optional<QString>& problem() const { return m_problem; }
    bool confirming() const { return m_removing.has_value(); }
    QString confirmMessage() const;
    const std::optional<Mailbox>& removing() const { return m_removing; }

    /// "Connect" and "Add another email": opens the consent page; the answer becomes the footer.
    Q_INVOKABLE void connectMailbox();
    /// The options menu's "Remove this email": asks for confirmation. Nothing for the primary
    /// mailbox or an id not in the list.
    Q_INVOKABLE void askToRemove(const QString& mailboxID);
    /// The confirmation's "Remove this email".
    Q_INVOKABLE void confirmRemove();
    /// The confirmation closed in any other way.
    Q_INVOKABLE void cancelRemove();

Q_SIGNALS:
    void rowsChanged();
    void sessionChanged();
    void problemChanged();
    void removingChanged();

private:
    void setProblem(std::optional<QString> problem);
    void setRemoving(std::optional<Mailbox> mailbox);

    QPointer<Mailboxes> m_boxes;
    QPointer<SessionStore> m_session;
    std::optional<QString> m_problem;
    std::optional<Mailbox> m_removing;
    QMetaObject::Connection m_boxesChanged;
};

} // namespace velto
