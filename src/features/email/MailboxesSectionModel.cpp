/*
 * Lists the connected mailboxes for a settings section and runs two asynchronous actions,
 * connecting through a consent page and removing. Removal takes two steps: askToRemove() keeps a
 * copy of the mailbox, then confirmRemove() consumes it and calls the store, or cancelRemove()
 * drops it. Failures of both actions go through setProblem(), and footer() shows that text in
 * place of its explanation.
 */
#include "features/email/MailboxesSectionModel.h"

#include "core/async/Launch.h"
#include "platform/DisplayText.h"

#include <QVariantMap>

namespace velto {

MailboxesSectionModel::MailboxesSectionModel(QObject* parent)
    : QObject(parent)
{
}

MailboxesSectionModel::~MailboxesSectionModel() = default;

void MailboxesSectionModel::setBoxes(Mailboxes* boxes)
{
    if (m_boxes == boxes)
        return;
    // Without this the previous store would go on emitting rowsChanged for a list that is no
    // longer shown. Disconnecting an unset or already cut connection is harmless, so the first
    // call and a call after a null store need no special case.
    disconnect(m_boxesChanged);
    m_boxes = boxes;
    if (boxes)
        m_boxesChanged = connect(boxes, &Mailboxes::allChanged, this, &MailboxesSectionModel::rowsChanged);
    Q_EMIT rowsChanged();
}

void MailboxesSectionModel::setSession(SessionStore* session)
{
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
}

QVariantList MailboxesSectionModel::rows() const
{
    QVariantList rows;
    if (!m_boxes)
        return rows;
    for (const Mailbox& box : m_boxes->all()) {
        // Both flags are optional, and an absent one counts as false: a mailbox with neither gets
        // an empty status and keeps its options menu.
        const bool reconnect = box.needsReconnect.value_or(false);
        const bool primary = box.isPrimary.value_or(false);
        QString status;
        QString statusColor;
        // The need to reconnect outranks being primary. A primary mailbox that needs it shows the
        // red sentence and the connect button, yet still has no menu, because showsMenu looks at
        // primary alone.
        if (reconnect) {
            status = tr("Needs to be connected again");
            statusColor = QStringLiteral("red");
        } else if (primary) {
            status = tr("You signed in with this one");
            statusColor = QStringLiteral("navySoft");
        }
        rows << QVariantMap{{QStringLiteral("id"), box.id.value},
                            // An address is the service's text, of any length.
                            {QStringLiteral("email"), DisplayText::bounded(box.email)},
                            {QStringLiteral("status"), status},
                            {QStringLiteral("statusColor"), statusColor},
                            {QStringLiteral("showsConnect"), reconnect},
                            {QStringLiteral("showsMenu"), !primary},
                            {QStringLiteral("menuName"), tr("Options for %1").arg(DisplayText::bounded(box.email, DisplayText::maxQuotedLength))}};
    }
    return rows;
}

QString MailboxesSectionModel::footer() const
{
    if (m_problem)
        return *m_problem;
    return tr("With more than one email you can look at each one's to-dos and promises apart. Reminders "
              "come for all of them.");
}

QString MailboxesSectionModel::confirmMessage() const
{
    if (!m_removing)
        return {};
    return tr("%1\nIts to-dos and promises stay in the app, under no email. Its new mail is no longer read.")
        .arg(DisplayText::bounded(m_removing->email, DisplayText::maxQuotedLength));
}

void MailboxesSectionModel::connectMailbox()
{
    if (!m_session)
        return;
    QPointer<MailboxesSectionModel> self(this);
    QPointer<SessionStore> session(m_session);
    launch([self, session]() -> QCoro::Task<> {
        if (!session)
            co_return;
        const std::optional<QString> answer = co_await session->openConsent(QString::fromLatin1(connectPath));
        // The section may have closed while the consent request was pending, so the model is
        // tested again here. An empty optional is passed on as it is and brings the explanation
        // back.
        if (self)
            self->setProblem(answer);
    });
}

void MailboxesSectionModel::askToRemove(const QString& mailboxID)
{
    if (!m_boxes)
        return;
    for (const Mailbox& box : m_boxes->all()) {
        if (box.id.value != mailboxID)
            continue;
        // The primary mailbox is refused here too, not just by hiding its menu in rows(). A
        // refused or unknown id leaves an earlier pending removal as it was.
        if (!box.isPrimary.value_or(false))
            setRemoving(box);
        return;
    }
}

void MailboxesSectionModel::confirmRemove()
{
    if (!m_removing || !m_boxes)
        return;
    // The copy is taken first because the next line empties m_removing. Emptying it before the
    // removal starts also makes a second call return at the check above, so one confirmation
    // starts one removal.
    const Mailbox mailbox = *m_removing;
    setRemoving(std::nullopt);
    QPointer<MailboxesSectionModel> self(this);
    QPointer<Mailboxes> boxes(m_boxes);
    launch([self, boxes, mailbox]() -> QCoro::Task<> {
        if (!boxes)
            co_return;
        const bool removed = co_await boxes->remove(mailbox);
        if (self && !removed)
            self->setProblem(tr("The email could not be removed. Check your connection and try again."));
    });
}

void MailboxesSectionModel::cancelRemove()
{
    // After confirmRemove() nothing is pending any more, so a late call here emits no signal and
    // does not stop the running removal.
    setRemoving(std::nullopt);
}

void MailboxesSectionModel::setProblem(std::optional<QString> problem)
{
    // The optionals are compared whole: the same failure sentence twice in a row signals once, and
    // clearing a problem that is already clear signals nothing.
    if (problem == m_problem)
        return;
    m_problem = std::move(problem);
    Q_EMIT problemChanged();
}

void MailboxesSectionModel::setRemoving(std::optional<Mailbox> mailbox)
{
    if (mailbox == m_removing)
        return;
    m_removing = std::move(mailbox);
    Q_EMIT removingChanged();
}

} // namespace velto
