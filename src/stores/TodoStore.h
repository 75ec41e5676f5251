#pragma once

#include "core/api/TodoAPIDraft.h"
#include "core/bridge/SharedStore.h"
#include "core/dates/Repeat.h"
#include "core/json/Json.h"
#include "core/model/Mailbox.h"
#include "core/model/Person.h"
#include "core/model/TaskCategory.h"
#include "core/model/TaskFile.h"
#include "core/model/TaskList.h"
#include "core/model/TaskStep.h"
#include "core/model/TodoTask.h"
#include "core/scopes/ListScope.h"
#include "core/scopes/ScopeContext.h"
#include "core/scopes/Suggestions.h"
#include "core/scopes/TaskRefs.h"
#include "platform/Clock.h"
#include "stores/ListRecords.h"
#include "stores/RequestChain.h"
#include "stores/StoreWrites.h"
#include "stores/TaskParts.h"
#include "stores/TodoRecords.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace velto {

class Mailboxes;
class MailboxFilter;
class ReminderEngine;

/// The one observable store of the signed-in person's server state: open and completed to-dos,
/// own and shared lists, people, the person's id, steps, categories, files and the service's
/// feature names.
///
/// The application owns one instance for the life of the process; tests make their own. Every
/// field lives on the GUI thread and is published with a change signal; the pages only read the
/// fields and the derived views and call the operations.
///
/// Edits are optimistic: the state, the "tasks"/"lists" disk caches, the reminder engine and the
/// widget snapshot change at once, then the request goes out in the background (launch()). A
/// refused or failed write makes the store reload everything from the service, so the service's
/// state wins, and publishes a short sentence naming what was not saved (`editProblem`), so that
/// no failure passes as success. Requests about one record go out in the order the edits were
/// made (one RequestChain line per record), so a completion followed by its undo, or two quick
/// edits, leave the service with the later state; a reload a write asks for waits until that
/// record's line is empty, so it never answers a state without a later write of the same record.
///
/// Sign-out drops the requests still waiting in their lines, and replies of the previous account
/// that arrive afterwards change nothing.
///
/// Creation reads the disk caches synchronously (outside demo mode) so the window shows the last
/// known state before the service answers.
///
/// The store is a façade over its records, each a class of its own: the to-dos (TodoRecords), the
/// lists with sharing (ListRecords), the steps, categories and files (TaskParts), and the request
/// lines they share (StoreWrites). The store owns them, forwards its operations to them and
/// coordinates the load cycle and sign-out; the signals stay the store's.
class TodoStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<velto::TodoTask> tasks READ tasks NOTIFY tasksChanged)
    Q_PROPERTY(std::vector<velto::TodoTask> completed READ completed NOTIFY completedChanged)
    Q_PROPERTY(bool completedLoaded READ completedLoaded NOTIFY completedLoadedChanged)
    Q_PROPERTY(std::vector<velto::TaskList> lists READ lists NOTIFY listsChanged)
    Q_PROPERTY(std::vector<velto::TaskList> sharedLists READ sharedLists NOTIFY sharedListsChanged)
    Q_PROPERTY(std::vector<velto::Person> people READ people NOTIFY peopleChanged)
    Q_PROPERTY(std::optional<QString> me READ me NOTIFY meChanged)
    Q_PROPERTY(velto::TaskStepsByID steps READ steps NOTIFY stepsChanged)
    Q_PROPERTY(std::vector<velto::TaskCategory> categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(velto::TaskFilesByID files READ files NOTIFY filesChanged)
    Q_PROPERTY(QSet<QString> features READ features NOTIFY featuresChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool restoring READ restoring NOTIFY restoringChanged)
    Q_PROPERTY(std::optional<velto::TodoTask> justCompleted READ justCompleted NOTIFY justCompletedChanged)
    /// What the last failed edit did not save, as a sentence for the person; empty when none.
    Q_PROPERTY(QString editProblem READ editProblem NOTIFY editProblemChanged)

public:
    /// The record of the "sharing" cache file: the shared lists, the people and the person's id.
    /// JSON keys "lists" and "people" (required) and "me" (left out when absent).
    struct Sharing {
        std::vector<TaskList> lists;
        std::vector<Person> people;
        std::optional<QString> me;

        friend bool operator==(const Sharing&, const Sharing&) = default;
    };

    /// What the store works with besides the service. Null members take the process's own:
    /// Clock::system(), ReminderEngine::shared(), Mailboxes::shared().
    struct Services {
        Clock* clock = nullptr;
        ReminderEngine* reminders = nullptr;
        Mailboxes* mailboxes = nullptr;
        /// Decode the "tasks" cache on a worker thread and publish it when done, instead of in
        /// the constructor. The application's window is built meanwhile; a large account's cache
        /// takes as long to decode as the window takes to load.
        bool restoreInBackground = false;
    };

    /// How long the undo offer of a completion stays open.
    static constexpr Clock::Duration undoWindow{5000};
    /// How long the sentence about a failed edit stays published.
    static constexpr Clock::Duration editProblemShown{6000};
    /// How old a downloaded attachment copy may be before the next start removes it.
    static constexpr std::chrono::hours localCopyLifetime{24};

    /// Creates the store with the process's services and restores the disk caches (outside demo
    /// mode). No request is made.
    explicit TodoStore(QObject* parent = nullptr);
    explicit TodoStore(const Services& services, QObject* parent = nullptr);
    ~TodoStore() override;

    // ---- published state -------------------------------------------------------------------

    /// The open to-dos and the e-mail suggestions, as last loaded or locally edited.
    const std::vector<TodoTask>& tasks() const { return m_todos.tasks(); }
    /// Completed to-dos in the service's order; local completions are put at the front.
    const std::vector<TodoTask>& completed() const { return m_todos.completed(); }
    /// Whether `completed` was loaded since start or sign-out.
    bool completedLoaded() const { return m_todos.completedLoaded(); }
    /// The person's own lists.
    const std::vector<TaskList>& lists() const { return m_listRecords.lists(); }
    /// Lists other people share with the person.
    const std::vector<TaskList>& sharedLists() const { return m_listRecords.sharedLists(); }
    const std::vector<Person>& people() const { return m_listRecords.people(); }
    /// The signed-in person's id; absent until known.
    const std::optional<QString>& me() const { return m_listRecords.me(); }
    /// The steps of each to-do whose steps are known.
    const TaskStepsByID& steps() const { return m_parts.steps(); }
    const std::vector<TaskCategory>& categories() const { return m_parts.categories(); }
    /// The attached files of each to-do whose files were loaded.
    const TaskFilesByID& files() const { return m_parts.files(); }
    /// The service's feature names (core/api/Features.h).
    const QSet<QString>& features() const { return m_listRecords.features(); }
    /// True once open to-dos are known, from the cache or from the service.
    bool loaded() const { return m_todos.loaded(); }
    /// Whether the "tasks" cache is still being decoded in the background.
    bool restoring() const { return m_restoring; }
    /// The to-do of the last completion, as it was handed in, while its undo window is open.
    const std::optional<TodoTask>& justCompleted() const { return m_todos.justCompleted(); }
    /// The sentence about the last failed edit, while it is shown; empty otherwise.
    const QString& editProblem() const { return m_writes.editProblem(); }
    /// Takes the sentence about a failed edit away before its time.
    Q_INVOKABLE void dismissEditProblem();
    /// The mailbox list the store follows (fixed at creation).
    Mailboxes& mailboxes() const { return *m_mailboxes; }

    // ---- load cycle and sign-out -------------------------------------------------------------

    /// Starts sending what a widget queued (beside the load, never before it), loads open to-dos, lists and mailboxes concurrently and
    /// publishes what arrived (each part only when its request succeeded), rewrites the caches,
    /// hands the to-dos to the reminder engine, rebuilds the snapshot, announces newly assigned
    /// to-dos; then categories (with the "categories" feature) and, when loaded before, completed
    /// to-dos. Never fails; two loads may overlap, the later to finish wins.
    QCoro::Task<> load();
    /// Empties every published collection and the mailbox list, publishes a signed-out snapshot,
    /// removes the store's cache files, "assigned_seen_ids" and the attachment copies, ends the
    /// undo window (no undo may reach the next account) and drops the requests still waiting in
    /// their lines (none may go out with the next account's session).
    void signedOut();
    /// Changes with every sign-out: work begun for one account compares it after each await and
    /// publishes nothing once the account has left.
    quint64 account() const { return m_writes.account(); }
    /// Whether an edit's request to the service is under way or waiting in its line.
    bool writesUnderWay() const { return !m_writes.lines().isIdle(); }
    /// Resumes once no edit's request is under way or waiting, those made meanwhile included:
    /// what a process about to end waits for, so that an edit made just before is not lost.
    QCoro::Task<> writesSent() const { return m_writes.lines().allIdle(); }
    /// How many edits' requests are under way or waiting in their lines (writesPendingChanged).
    int writesPending() const { return m_writes.lines().pendingCount(); }

    // ---- look-ups ----------------------------------------------------------------------------

    /// The own list with that id, else the shared list with it; none for no id or no match.
    std::optional<TaskList> list(const std::optional<QString>& id) const;
    /// The copy with the same id in `tasks`, else in `completed`, else `task` unchanged.
    TodoTask current(const TodoTask& task) const;
    /// The held record at `task` (an address from the views below) as a shared immutable copy,
    /// made once and kept, the same pointer, until the record changes; null when not held. Rows
    /// keep these instead of copies, so an unchanged row is known by its pointer.
    std::shared_ptr<const TodoTask> sharedTask(const TodoTask* task) const { return m_todos.shared(task); }
    /// The open to-dos as shared immutable copies, in the order of tasks(), as one list no one
    /// changes: a worker reads it instead of a copy of every record (an edit made meanwhile
    /// publishes another list).
    std::shared_ptr<const SharedTaskList> publishedTasks() const { return m_todos.publishedList(); }
    /// sharedTask() of the held record with that id (open first, else completed); null when none.
    std::shared_ptr<const TodoTask> sharedTask(const QString& id) const
    {
        return m_todos.shared(m_todos.find(id));
    }
    /// Whether a to-do with the same id is in `tasks` or `completed`.
    bool isKnown(const TodoTask& task) const;
    /// Whether the person may delete the to-do: own (no owner, no `me`, or owner is `me`), or
    /// created by the person in a list the store knows.
    bool canDelete(const TodoTask& task) const;

    // ---- adding, completing, reopening, removing ---------------------------------------------
    //
    // Operations that change the store take the to-do by value: callers often hand in an element
    // of `tasks` or `completed`, which the change itself replaces.

    /// Creates a to-do from the draft (title trimmed, `atTop` from the settings, the shown mailbox
    /// unless chosen or in a shared list) and puts it into `tasks`. None for an empty title (no
    /// request) or when the service refused; the caller shows its own message.
    QCoro::Task<std::optional<TodoTask>> add(TodoAPI::Draft draft);
    /// Ticks the to-do off at once, opens the 5-second undo window and sends the completion; a
    /// failure closes that window at once (nothing is done to undo), says so and reloads; the
    /// success of a repeating to-do reloads too.
    void complete(TodoTask task);
    /// Reopens the to-do of the open undo window, if any, and closes the window.
    void undoLastCompletion();
    /// Puts a completed to-do back into `tasks` and sends the reopening.
    void reopen(TodoTask task);
    /// Removes a to-do the person may delete and sends the deletion.
    void remove(TodoTask task);
    /// Like remove(), but asks the service first, in the to-do's request line: only when the
    /// service deleted it does the to-do leave the store. False, and nothing changes, when the
    /// person may not delete it or the service refused (for a view that must not report a
    /// refusal as done).
    QCoro::Task<bool> removeAnswered(TodoTask task);
    /// Loads the completed to-dos unless they are loaded and `force` is false. Never fails.
    QCoro::Task<> loadCompleted(bool force = false);

    // ---- optimistic to-do edits ---------------------------------------------------------------

    /// The one entry of every change of a to-do: applies `apply` to the live copy when the store
    /// holds the to-do (swapped in place), then sends PATCH with `fields` in the to-do's request
    /// line; a failure reloads. Returns at once.
    void update(TodoTask task, Json fields, std::function<void(TodoTask&)> apply);

    void setImportant(const TodoTask& task, bool important);
    /// Marks the to-do as handed to the calendar now.
    void setInCalendar(const TodoTask& task);
    /// Accepts an e-mail suggestion.
    void accept(const TodoTask& task);
    void setInToday(const TodoTask& task, bool inToday);
    void setRepeat(const TodoTask& task, const std::optional<RepeatSpec>& repeat);
    /// Sets or clears the due date; the date is then never an inferred one.
    void setDeadline(const TodoTask& task, const std::optional<QDateTime>& deadline);
    void setReminder(const TodoTask& task, const std::optional<QDateTime>& reminder);
    /// Sets both the reminder (`doDate`) and the due date.
    void replan(const TodoTask& task, const std::optional<QDateTime>& doDate,
                const std::optional<QDateTime>& deadline);

    // ---- views by address -----------------------------------------------------------------------
    //
    // What the pages read: to-dos by address into `tasks` and `completed`, valid until the store
    // announces its next change (`changed`), so a page reads them while it composes its rows and
    // keeps none. active and shownCompleted are taken once per revision of the store; the rest
    // apply their rule to them at each call (the rules in core/scopes, as below).

    /// Counts the store's changes: it moves with every `changed`.
    quint64 revision() const { return m_todos.revision(); }
    /// Counts the changes that moved records in memory (a load that changed the set or order, an
    /// added, completed or removed to-do). While it stays, every address a view handed out stays
    /// valid: the changes between were edits of records in place, named by changedTaskIDs(). A page
    /// may keep its addresses for as long, or follow a change's shift (lastChange()).
    quint64 addressRevision() const { return m_todos.addressRevision(); }
    /// The held record with that id (open first, else completed), by address; null when none.
    const TodoTask* record(const QString& id) const { return m_todos.find(id); }
    const TaskRefs& activeRefs() const;
    const TaskRefs& shownCompletedRefs() const;
    TaskRefs openRefs(const ListScope& scope) const;
    TaskRefs doneRefs(const ListScope& scope) const;
    TaskRefs todayRefs() const;
    TaskRefs upcomingRefs() const;
    TaskRefs staleRefs() const;
    TaskRefs anytimeRefs() const;
    TaskRefs searchRefs(const QString& text, bool includeDone) const;
    /// The sidebar counts of `scopes` (as openCount() gives each), read in one pass.
    std::vector<qsizetype> openCounts(std::span<const ListScope> scopes) const;

    /// While `changed` is being announced: the ids of the to-dos whose records changed, came or
    /// went when nothing else the views read changed (a single edit, a completion, a removal, a
    /// reload that changed a few); none when anything may have changed (a first load, a reload
    /// that changed many or the order, lists, settings of the mailbox, sign-out).
    /// A page then composes its rows anew but reads only these rows' derived values again.
    const std::optional<QStringList>& changedTaskIDs() const { return m_todos.changedTaskIDs(); }
    /// While `tasksEdited` and `changed` are being announced: what this change did to which to-dos
    /// (came, went, changed in place; per part) and, when records of a part moved within their
    /// block, the part's shift. A listener that kept addresses at addressRevision() − 1 applies the
    /// shift (after dropping the records that went) instead of composing again; addressRevision()
    /// moves on every change that moves a record, so one that ignores shifts stays correct.
    /// Outside an announcement it names nothing.
    const TaskChange& lastChange() const { return m_todos.lastChange(); }

    // ---- derived views (computed on every read; rules in core/scopes) -------------------------

    /// Open to-dos that are not e-mail suggestions, across all mailboxes.
    std::vector<TodoTask> everyActive() const;
    /// everyActive of the shown mailbox.
    std::vector<TodoTask> active() const;
    /// Whether the mailbox rule shows the to-do under the shown mailbox.
    bool shows(const TodoTask& task) const;
    /// The completed to-dos of the shown mailbox.
    std::vector<TodoTask> shownCompleted() const;
    /// The open e-mail suggestions of the shown mailbox.
    std::vector<TodoTask> suggested() const;
    std::vector<TodoTask> today() const;
    std::vector<TodoTask> stale() const;
    std::vector<TodoTask> upcoming() const;
    std::vector<TodoTask> anytime() const;
    Suggestions suggestionsForToday() const;

    /// Scope membership, as the settings and the store's `me` and features shape it.
    bool belongs(const TodoTask& task, const ListScope& scope) const;
    /// The open to-dos of a page, in its order (nothing for the completed page).
    std::vector<TodoTask> open(const ListScope& scope) const;
    /// The done to-dos of a page; empty until completed to-dos were loaded.
    std::vector<TodoTask> done(const ListScope& scope) const;
    qsizetype openCount(const ListScope& scope) const;
    /// The Today order (also the widget snapshot's): true when `a` comes before `b`.
    static bool todayOrder(const TodoTask& a, const TodoTask& b);
    /// The rules' context for this moment: `me`, features and the settings.
    ScopeContext scopeContext() const;

    // ---- widget bridge ------------------------------------------------------------------------

    /// Builds the Today snapshot for a widget; stored only where an app-group container exists.
    void publishSnapshot(bool signedIn);
    /// The snapshot for a widget: signed in, Today's to-dos across all mailboxes in the Today
    /// order and the own lists; signed out, both empty.
    SharedStore::Snapshot makeSnapshot(bool signedIn) const;
    /// Sends the completions and additions a widget or extension queued (only with an app-group
    /// container and outside demo mode). Never fails.
    QCoro::Task<> sendQueued();

    // ---- Lists, groups, sharing, steps, categories, files, moving, order -------------------------

    // Lists and groups (ListRecords). A group is the common trimmed `group_name` of own
    // lists; shared lists never form groups. List edits are optimistic: the "lists" cache changes
    // first, the request follows in the list's request line, a failure reloads everything.

    /// The own lists of the shown mailbox (all when none is shown; lists without a mailbox only
    /// under the primary one), in the order of `lists`.
    std::vector<TaskList> shownLists() const;
    /// The shown lists without a group.
    std::vector<TaskList> ungroupedLists() const;
    /// The distinct groups of the shown lists, in order of first appearance (case-sensitive).
    QStringList groupNames() const;
    /// The shown lists whose group equals `group` exactly (the name itself is not trimmed).
    std::vector<TaskList> listsInGroup(const QString& group) const;

    /// The optimistic edit of one own list: applies `apply` to it, rewrites the "lists" cache and
    /// sends `fields` in the list's request line; a failure reloads. Nothing at all for a list
    /// that is not among the own lists (a shared one, or one removed meanwhile).
    void updateList(const TaskList& list, Json fields, std::function<void(TaskList&)> apply);

    /// Creates a list in the shown mailbox (name trimmed, colour and group sent unchanged) and
    /// appends it. None for an empty name (no request) or when the service refused.
    QCoro::Task<std::optional<TaskList>> createList(QString name, std::optional<QString> color = std::nullopt,
                                                    std::optional<QString> group = std::nullopt);
    /// Nothing when the trimmed name is empty or equals the current name.
    void renameList(const TaskList& list, const QString& name);
    /// Nothing when the colour equals the current one (no colour counts as empty text).
    void setColor(const TaskList& list, const QString& color);
    /// A `ListBackdrop` raw value, or none.
    void setBackground(const TaskList& list, const std::optional<QString>& background);
    /// Trims the group name; nothing left means no group. Sent even when unchanged.
    void setGroup(const TaskList& list, const std::optional<QString>& group);
    /// Takes every shown list of the group out of it (one request per list).
    void ungroup(const QString& group);
    /// Gives every shown list of `oldName` the trimmed `newName` (one request per list); nothing
    /// when the trimmed name is empty or equals `oldName`.
    void renameGroup(const QString& oldName, const QString& newName);
    /// Moves an own list to another mailbox, and locally its open to-dos the person owns. Nothing
    /// for a list owned by someone else or one already in that mailbox.
    void move(const TaskList& list, const Mailbox& mailbox);
    /// Removes the list; its open and completed to-dos stay, without a list.
    void deleteList(const TaskList& list);
    /// Creates "<name> copy" with the colour and group, then copies the list's open to-dos into
    /// it in the order its page shows them. Undoes nothing on failure.
    QCoro::Task<> duplicateList(TaskList list);

    // Sharing (ListRecords). Both operations reload after their request, whatever it gave.

    /// The people whose `connected` is true, in the order of `people`.
    std::vector<Person> team() const;
    /// The first person with that id; none for no id or no match.
    std::optional<Person> person(const std::optional<QString>& id) const;
    /// Shares an own list with exactly these people (in this order); nothing for other lists.
    void setMembers(const TaskList& list, const QStringList& memberIDs);
    /// Leaves a list someone else shares: it goes, with its to-dos owned by others.
    void leave(const TaskList& list);
    /// The owner test: `owner_id` present, `me` known, and the two differ.
    bool isOwnedBySomeoneElse(const TodoTask& task) const;
    bool isOwnedBySomeoneElse(const TaskList& list) const;

    // Steps (TaskParts). Kept per to-do, never cached. Renames, ticks and deletions are
    // optimistic; a failure reads that to-do's steps again instead of reloading everything.

    /// Reads the to-do's steps and stores them; on failure keeps and answers the steps held
    /// (empty when none).
    QCoro::Task<std::vector<TaskStep>> loadSteps(TodoTask task);
    /// Adds a step with the trimmed title once the service created it; nothing for an empty title.
    QCoro::Task<> addStep(TodoTask task, QString title);
    /// The optimistic edit of one step held in `steps`; nothing at all when it is not held.
    void changeStep(const TaskStep& step, const TodoTask& task, Json fields,
                    std::function<void(TaskStep&)> apply);
    /// Nothing when the trimmed title is empty or equals the current title.
    void renameStep(const TaskStep& step, const TodoTask& task, const QString& title);
    void setStepDone(const TaskStep& step, const TodoTask& task, bool done);
    /// Turns the step into a to-do of the same list, then deletes the step (kept when adding failed).
    QCoro::Task<> promoteStep(TaskStep step, TodoTask task);
    /// Removes the step and sends the deletion, also when the to-do's steps are not held.
    void deleteStep(const TaskStep& step, const TodoTask& task);

    // Categories (TaskParts).

    /// The store's categories whose ids the to-do carries, in the store's order.
    std::vector<TaskCategory> categoriesOf(const TodoTask& task) const;
    /// Creates a category (name trimmed) and appends it unless its id is held. None for an empty
    /// name (no request) or when the service refused.
    QCoro::Task<std::optional<TaskCategory>> createCategory(QString name, QString color);
    /// Nothing when the trimmed name is empty or the category is not held.
    void updateCategory(const TaskCategory& category, const QString& name, const QString& color);
    /// Removes the category and its id from every open to-do (completed ones keep it).
    void deleteCategory(const TaskCategory& category);
    /// Sets the to-do's category ids (ids that are no integers stay local only).
    void setCategories(const TodoTask& task, const QStringList& categoryIDs);

    // Files (TaskParts).

    /// The most bytes the attachment section offers to upload (25 MiB); the service enforces
    /// its own limits.
    static constexpr qint64 maxUploadBytes = 26'214'400;
    /// "The files of one to-do can be 25 MB together.", for callers that refuse a file early.
    static QString uploadTooLargeMessage();

    /// With the "files" feature, reads the to-do's files and stores them; otherwise, or on
    /// failure, keeps what is held.
    QCoro::Task<> loadFiles(TodoTask task);
    /// Uploads a file and appends it; none when it worked, else a sentence for the person.
    QCoro::Task<std::optional<QString>> addFile(TodoTask task, QString name, QString mime, QByteArray data);
    /// Removes the file and sends the deletion, also when the to-do's files are not held.
    void deleteFile(const TaskFile& file, const TodoTask& task);
    /// Downloads the file into the private folder "todo-files" (owner only), in a folder named by
    /// the file's id (localCopyFolderName()), under its name reduced to one safe file name; a
    /// later copy replaces it. None when the download or the write failed.
    QCoro::Task<std::optional<QUrl>> localCopy(TaskFile file, TodoTask task);

    /// The folder name of a file id's copies: distinct ids always give distinct names, each one
    /// safe path component ("a/b" and "a_b" never share a folder).
    static QString localCopyFolderName(const QString& fileID);
    /// Removes the attachment copies last written before `before`, or all of them without it.
    static void removeLocalCopies(std::optional<QDateTime> before = std::nullopt);

    // Moving, assigning, renaming and copying to-dos (TodoRecords). Edits go through
    // update() and so through the to-do's request line.

    /// Nothing when the to-do is in that list already or is owned by someone else.
    void move(const TodoTask& task, const std::optional<QString>& listID);
    void move(const TodoTask& task, const Mailbox& mailbox);
    /// Whether the person sees the to-do only because it was assigned to them: owned by someone
    /// else, in no list the store knows.
    bool isOnlyAssigned(const TodoTask& task) const;
    /// Who the to-do can be assigned to (needs the "team" feature): its shared list's owner and
    /// members, then (unless owned by someone else) the connected people; each once.
    std::vector<Person> assignable(const TodoTask& task) const;
    /// Assigns the to-do, or takes the assignment back (none). Taking it back from a to-do seen
    /// only by assignment removes it from the store.
    void assign(const TodoTask& task, const std::optional<QString>& personID);
    /// Nothing when the trimmed title is empty or equals the current one trimmed.
    void rename(const TodoTask& task, const QString& title);
    /// Nothing when the trimmed notes equal the current ones trimmed; empty notes are cleared.
    void setNotes(const TodoTask& task, const QString& notes);
    /// Creates a copy of the to-do (in its own list with `keepList`, else in `listID`) and gives
    /// it the source's step titles, not done. Fails silently.
    QCoro::Task<> duplicate(TodoTask task, std::optional<QString> listID, bool keepList);

    // Manual order (TodoRecords).

    /// Numbers the held to-dos 1, 2, 3 … by their place in `ordered` at once, then sends the
    /// order; a failure reloads.
    void saveOrder(const std::vector<TodoTask>& ordered);

    // ---- end of operations block ----

Q_SIGNALS:
    void tasksChanged();
    void completedChanged();
    void completedLoadedChanged();
    void listsChanged();
    void sharedListsChanged();
    void peopleChanged();
    void meChanged();
    void stepsChanged();
    void categoriesChanged();
    void filesChanged();
    void featuresChanged();
    void loadedChanged();
    void restoringChanged();
    void justCompletedChanged();
    void editProblemChanged();
    /// Something the derived views read changed: any field above, or the mailbox list (its
    /// mailboxes or the picked one). changedTaskIDs() says whether only some to-dos changed.
    void changed();
    /// Only the to-dos with these ids changed, came or went (emitted just before `changed`,
    /// whose changedTaskIDs() holds the same ids).
    void tasksEdited(const QStringList& ids);
    /// writesPending() changed: an edit's request joined its line, or one was answered.
    void writesPendingChanged();

private:
    // The records reach each other, the signals and the services through the store.
    friend class TodoRecords;
    friend class ListRecords;
    friend class TaskParts;
    friend class StoreWrites;

    /// Takes the "tasks", "lists" and "sharing" caches; a bad file leaves only its own fields empty.
    void restoreFromCache(bool tasksInBackground);
    /// Decodes `bytes` (the "tasks" cache) on a worker thread; the to-dos are adopted on this
    /// store's thread unless the account changed or the open to-dos were published meanwhile.
    void restoreTasksInBackground(QByteArray bytes);
    /// load(); whether the service answered every request of it (open to-dos, lists, and the
    /// categories and completed to-dos when they were asked for).
    QCoro::Task<bool> loadAnswered();

    Clock* m_clock;
    ReminderEngine* m_reminders;
    Mailboxes* m_mailboxes;
    QMetaObject::Connection m_mailboxWatch;
    bool m_restoring = false;
    std::future<void> m_restore;

    StoreWrites m_writes;
    TodoRecords m_todos;
    ListRecords m_listRecords;
    TaskParts m_parts;
};

template <>
struct Codec<TodoStore::Sharing> {
    static TodoStore::Sharing decode(const Json& j, const CodingPath& path);
    static Json encode(const TodoStore::Sharing& sharing);
};

} // namespace velto
