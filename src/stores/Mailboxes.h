#pragma once

#include "core/model/FlexibleID.h"
#include "core/model/Mailbox.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace velto {

/// The person's connected mailboxes as the service last reported them, and the one picked for
/// display. With two or more mailboxes the picked one narrows what the application shows.
///
/// Created with the mailboxes of the "mailboxes" disk cache (outside demo mode) and the pick
/// stored under "mailbox_picked". GUI thread only.
class Mailboxes : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<velto::Mailbox> all READ all NOTIFY allChanged)
    Q_PROPERTY(std::optional<QString> picked READ picked WRITE setPicked NOTIFY pickedChanged)

public:
    explicit Mailboxes(QObject* parent = nullptr);
    ~Mailboxes() override;

    /// The application's mailbox list, made on first use.
    static Mailboxes& shared();

    /// The connected mailboxes in the service's order.
    const std::vector<Mailbox>& all() const { return m_all; }
    void setAll(std::vector<Mailbox> all);

    /// The id of the mailbox picked for display. Every assignment is stored under
    /// "mailbox_picked"; none removes the key.
    const std::optional<QString>& picked() const { return m_picked; }
    void setPicked(std::optional<QString> picked);

    /// The mailbox whose items are shown: none unless `all` holds two or more mailboxes and
    /// `picked` is the id of one of them.
    std::optional<Mailbox> shown() const;
    /// The first mailbox of `all` with that id; none for no id or no match.
    std::optional<Mailbox> mailbox(const std::optional<FlexibleID>& id) const;

    /// The short label of `mailbox` among `all`: its domain when no other mailbox has that domain,
    /// else its local part when no other has that, else the whole address (both compared without
    /// regard to case). `mailbox` need not be one of `all`.
    QString shortName(const Mailbox& mailbox) const { return shortName(mailbox, m_all); }
    static QString shortName(const Mailbox& mailbox, const std::vector<Mailbox>& all);

    /// Fetches the mailboxes; when the reply differs from `all`, publishes it and writes the
    /// "mailboxes" cache. A failure changes nothing. Never fails.
    QCoro::Task<> load();
    /// Asks the service to remove a mailbox that is not the primary one; on success drops it from
    /// `all`, rewrites the cache, forgets it as the picked one and posts veltoDataChanged. Returns
    /// whether it was removed.
    QCoro::Task<bool> remove(Mailbox mailbox);

    /// Forgets the account's mailboxes and pick and removes the cache. A reply to a request made
    /// before this changes nothing.
    void signedOut();

Q_SIGNALS:
    void allChanged();
    void pickedChanged();
    /// `all` or `picked` changed (after the change).
    void changed();

private:
    std::vector<Mailbox> m_all;
    std::optional<QString> m_picked;
    /// Counts sign-outs: a reply for the previous account must not publish its mailboxes.
    quint64 m_account = 0;
};

} // namespace velto
