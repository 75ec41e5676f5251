#pragma once

#include "core/model/Promise.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <vector>

namespace velto {

class Mailboxes;

/// The person's open promises: what the person promised in sent mail and has not done yet.
///
/// Made with the promises of the "promises" disk cache (outside demo mode); no request is made
/// until load(). Follows the mailbox list: the promises shown are those of the shown mailbox.
/// GUI thread only.
class PromisesStore : public QObject {
    Q_OBJECT
    /// How many promises `sorted()` holds (the sidebar's count).
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)

public:
    /// A store following `mailboxes` (Mailboxes::shared() when null), which must outlive it.
    explicit PromisesStore(Mailboxes* mailboxes = nullptr, QObject* parent = nullptr);
    ~PromisesStore() override;

    /// Every open promise, in the service's order.
    const std::vector<Promise>& items() const { return m_items; }
    /// Whether load() succeeded since the start or the last clear().
    bool loaded() const { return m_loaded; }

    /// The open promises of the shown mailbox (all when none is shown; a promise without a
    /// mailbox counts as the primary one's), by due date, undated ones last; ties keep the
    /// service's order.
    std::vector<Promise> sorted() const;
    int count() const { return static_cast<int>(sorted().size()); }

    /// Loads the open promises, publishes and caches them and marks the store loaded. A failure
    /// keeps the previous promises. Never fails.
    QCoro::Task<> load();

    /// Empties the store and removes its cache file (sign-out, account deletion).
    void clear();

Q_SIGNALS:
    void itemsChanged();
    /// The items, the loaded flag or the shown mailbox changed.
    void changed();

private:
    void setItems(std::vector<Promise> items);

    Mailboxes* m_mailboxes;
    std::vector<Promise> m_items;
    bool m_loaded = false;
};

} // namespace velto
