#pragma once

#include "core/model/Promise.h"
#include "core/scopes/TaskRefs.h"
#include "features/common/CardPageModel.h"
#include "features/common/PromiseCards.h"
#include "stores/PromisesStore.h"

#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace velto {

class ScopeContext;

/// The view model of the Today page: its rows (TodayLayout) recomposed on every change of the
/// store, the page's own expand flags, and one operation per row action. Each action re-reads the
/// live to-do by id and goes through one store operation.
///
/// The due promises are the promises store's `dueNow`, read again on every change of the promises
/// store and whenever the clock moves a card's label on or reaches midnight (a promise due
/// tomorrow is due today then). Each is the promise card of the promises page, with its circle,
/// calendar line and menu (`promiseCards`). Without a store, setDuePromises() gives them. Their
/// rows are kept: a change of the to-dos composes none of them, a change of the promises only
/// those whose promise or circle changed, and a label only moves on when the clock, the time zone
/// or the locale says so.
///
/// What the page reads from the store at 50k to-dos (the day's to-dos in Today's order, the e-mail
/// suggestions, the overdue count) takes passes over every open to-do and a sort; it is kept
/// between the store's changes. A change that names its to-dos updates only those: each leaves
/// the groups it was in and joins, by binary search in Today's order, those it is in now, and the
/// others follow the open part's shift. Anything else (a change that names nothing, records that
/// moved without a shift, another day or Today rule) reads the store again. On a large account a
/// change it cannot follow (one that names nothing, or a reload of a few to-dos that replaced the
/// records) is read on a worker from the store's shared records: the page keeps the rows it shows
/// until the worker ends, and takes what it read only if the store has not changed since (else
/// reads it again); anything that composes the page meanwhile, an edit among them, reads the
/// store in place and shows at once.
class TodayModel : public CardPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int suggestedLimit READ suggestedLimit WRITE setSuggestedLimit NOTIFY viewChanged)
    Q_PROPERTY(int visibleLimit READ visibleLimit WRITE setVisibleLimit NOTIFY viewChanged)
    Q_PROPERTY(bool showAll READ showAll NOTIFY viewChanged)
    Q_PROPERTY(bool showAllSuggested READ showAllSuggested NOTIFY viewChanged)
    Q_PROPERTY(bool showCopiedIn READ showCopiedIn NOTIFY viewChanged)
    Q_PROPERTY(velto::PromisesStore* promises READ promises WRITE setPromises NOTIFY promisesChanged)
    /// The rules and actions of the "Promised" rows.
    Q_PROPERTY(velto::PromiseCards* promiseCards READ promiseCards CONSTANT)

public:
    explicit TodayModel(QObject* parent = nullptr);
    ~TodayModel() override;

    /// The open promises due before tomorrow, in their order.
    void setDuePromises(std::vector<Promise> promises);

    PromisesStore* promises() const { return m_promises; }
    /// How many promise cards the page has made so far (a change of the to-dos makes none, a change
    /// of one promise one); for tests and measurements.
    quint64 cardsMade() const { return m_cardsMade; }
    void setPromises(PromisesStore* promises);
    PromiseCards* promiseCards() const { return m_cards; }

    int suggestedLimit() const { return m_suggestedLimit; }
    void setSuggestedLimit(int limit);
    int visibleLimit() const { return m_visibleLimit; }
    void setVisibleLimit(int limit);
    bool showAll() const { return m_showAll; }
    bool showAllSuggested() const { return m_showAllSuggested; }
    bool showCopiedIn() const { return m_showCopiedIn; }

    /// The "more" button of the day's to-dos ("day") or of the suggestions ("suggested").
    Q_INVOKABLE void toggleMore(const QString& target);
    /// The header of the copied-in suggestions.
    Q_INVOKABLE void toggleCopiedIn();

    /// A day row's swipe action or a row menu's entry: "tomorrow", "notToday", "accept" or
    /// "dismiss".
    void rowAction(const QString& taskId, const QString& actionId, const QString& arg = QString()) override;
    /// The menu of the row of `taskId` (EntryMenu entries; a chosen one goes to rowAction()), so
    /// that what a swipe or a small button does is also reached without a pointer: a day to-do's
    /// swipe actions ("Tomorrow", then "Not today" for one put into Today) and, with its calendar
    /// line, "Add to calendar"; a suggestion's "Add to my list" and "Dismiss". Empty for a to-do
    /// the page does not list.
    QVariantList contextMenu(const QString& taskId) const override;
    /// "Tomorrow": out of Today when it was put there (one request), then the reminder tomorrow at
    /// the plan time and a due date that is not before it (a second request).
    Q_INVOKABLE void moveToTomorrow(const QString& taskId);
    /// "Not today": out of Today.
    Q_INVOKABLE void notToday(const QString& taskId);
    /// The plus of a suggestion: it becomes an ordinary to-do.
    Q_INVOKABLE void accept(const QString& taskId);
    /// The xmark of a suggestion: deleted, when the person may delete it.
    Q_INVOKABLE void dismiss(const QString& taskId);
    /// The text part of a suggestion: asks for what the e-mail said (suggestionRequested).
    Q_INVOKABLE void openSuggestion(const QString& taskId);

Q_SIGNALS:
    void viewChanged();
    void promisesChanged();
    /// A suggestion asks for the sheet of what its e-mail said.
    void suggestionRequested(const QString& taskId);

protected:
    std::vector<PageRow> compose() override;
    void composed() override;
    /// The quick-add sheet of this page starts with "Today".
    WhenChoice addSheetWhen() const override { return WhenChoice::today; }
    void sourcesReplaced() override;
    void followStore() override;

private:
    /// What the page read from the store, valid while the store is at `revision` and
    /// `addresses`, its open to-dos start at `base` and the day and Today rule are those it
    /// was read for.
    struct Kept {
        bool valid = false;
        const TodoStore* store = nullptr;
        quint64 revision = 0;
        quint64 addresses = 0;
        const TodoTask* base = nullptr;
        qint64 startOfToday = 0;
        bool showDueInToday = true;
        /// Read while the last run's to-dos were still read from the cache (the store empty).
        bool whileRestoring = false;
        /// By address into the store's open to-dos: the day's to-dos in Today's order (ties by
        /// place in the store); the e-mail suggestions asked of the person, and those the person
        /// was copied in on, in the store's order.
        TaskRefs today;
        TaskRefs forMe;
        TaskRefs copiedIn;
        /// The overdue to-dos outside Today.
        QSet<QString> stale;
    };

    /// A read of the store on a worker: what it reads and what it gives back.
    struct Aside;

    void readDuePromises();
    /// The "Promised" rows at `now` in `calendar`: those kept while they hold, else made again,
    /// each card only when its promise or circle changed or the labels moved on.
    const std::vector<PageRow>& promisedRows(const QDateTime& now, const Calendar& calendar);
    bool keptHolds(const TodoStore& store, const ScopeContext& context) const;
    void readStore(const TodoStore& store, const ScopeContext& context);
    /// Follows the store's last change by difference; false when it cannot (read again then).
    /// `touched` says whether any to-do the page may list was named.
    bool follow(const TodoStore& store, bool& touched);
    /// Whether a change that names nothing is read on a worker (a large account).
    bool readsAside(const TodoStore& store) const;
    /// Hands the store's shared records to a worker; false when it cannot (read in place then).
    bool readAside(const TodoStore& store);
    void readAsideDone();

    QPointer<PromisesStore> m_promises;
    PromiseCards* m_cards;
    std::vector<Promise> m_duePromises;
    /// The "Promised" rows, kept between compositions.
    struct Promised {
        struct Card {
            Promise promise;
            bool filled = false;
            PageRow row;
        };
        /// Each due promise's card by its id.
        QHash<QString, Card> cards;
        std::vector<PageRow> rows;
        /// Whether `rows` are those of the due promises as they are.
        bool current = false;
        /// The labels read the same from `from` until just before `until`, in this zone and locale.
        QDateTime from;
        QDateTime until;
        QByteArray zone;
        QString locale;
        /// Whether the cards were told which promises the page shows since the rows were made.
        bool shown = false;
    };
    Promised m_promised;
    quint64 m_cardsMade = 0;
    int m_suggestedLimit = 3;
    int m_visibleLimit = 5;
    bool m_showAll = false;
    bool m_showAllSuggested = false;
    bool m_showCopiedIn = false;
    Kept m_kept;
    /// The read running on a worker, if any, and its end.
    std::shared_ptr<Aside> m_aside;
    QFutureWatcher<void> m_asideDone;
    /// Moves with every change of the store and every read in place: a read aside begun before
    /// is out of date.
    quint64 m_readTicket = 0;
    /// Reads aside overtaken by a change of the store in a row: past a few, read in place.
    int m_asideOvertaken = 0;
};

} // namespace velto
