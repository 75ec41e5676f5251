/*
 * Presents a shared Mailboxes store as a menu: a symbol, a label, an accessible text and a list of
 * entries, worked out from the store on each call. The order of the entries ties entries() and
 * choose() together: position 0 stands for all mailboxes and position n for all()[n - 1], so both
 * must change together.
 */
#include "features/email/MailboxSwitchModel.h"

#include "core/async/Rebind.h"
#include "platform/DisplayText.h"

#include <QVariantMap>

namespace velto {

MailboxSwitchModel::MailboxSwitchModel(QObject* parent)
    : QObject(parent)
{
}

MailboxSwitchModel::~MailboxSwitchModel() = default;

void MailboxSwitchModel::setBoxes(Mailboxes* boxes)
{
    if (rebind(this, m_boxes, boxes, &Mailboxes::changed, &MailboxSwitchModel::changed))
        Q_EMIT changed();
}

bool MailboxSwitchModel::shown() const
{
    return m_boxes && m_boxes->all().size() >= 2;
}

QString MailboxSwitchModel::symbol() const
{
    return m_boxes && m_boxes->shown() ? QStringLiteral("tray") : QStringLiteral("tray.2");
}

QString MailboxSwitchModel::label() const
{
    if (m_boxes) {
        if (const auto shownBox = m_boxes->shown())
            return DisplayText::bounded(m_boxes->shortName(*shownBox));
    }
    return tr("All emails");
}

QString MailboxSwitchModel::accessibleValue() const
{
    if (m_boxes) {
        if (const auto shownBox = m_boxes->shown())
            return DisplayText::bounded(shownBox->email);
    }
    return tr("All emails");
}

QVariantList MailboxSwitchModel::entries() const
{
    // A true shown() also proves that m_boxes is set, so the lines below use it without a check.
    if (!shown())
        return {};
    const auto shownBox = m_boxes->shown();
    QVariantList out;
    out << QVariantMap{{QStringLiteral("title"), tr("All emails")}, {QStringLiteral("checked"), !shownBox}};
    for (const Mailbox& mailbox : m_boxes->all()) {
        // An address is the service's text, of any length.
        out << QVariantMap{{QStringLiteral("title"), DisplayText::bounded(mailbox.email)},
                           {QStringLiteral("checked"), shownBox && shownBox->id == mailbox.id}};
    }
    return out;
}

void MailboxSwitchModel::choose(int index)
{
    // The upper bound is inclusive because "All emails" takes position 0. With 3 mailboxes the
    // valid indexes are 0 to 3, and 3 picks all()[2].
    if (!shown() || index < 0 || index > int(m_boxes->all().size()))
        return;
    if (index == 0)
        m_boxes->setPicked(std::nullopt);
    else
        m_boxes->setPicked(m_boxes->all()[std::size_t(index - 1)].id.value);
}

} // namespace velto
