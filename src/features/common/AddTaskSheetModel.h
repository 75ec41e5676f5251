#pragma once

#include "core/quickadd/AddTaskSheetState.h"
#include "core/api/TodoAPIDraft.h"
#include "core/model/Mailbox.h"
#include "core/model/TaskList.h"
#include "core/model/TodoTask.h"
#include "core/scopes/ListScope.h"
#include "platform/Calendar.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QtQml/qqml.h>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class TodoStore;

class AppSettings;
class Clock;

/// The view model of the quick-add sheet ("New to-do"): what the sheet shows, as properties, and
/// one operation per control. The rules live in AddTaskSheetState; this object reads the clock
/// and the settings for them, builds the menus and hands the new to-do to the store on Add.
///
/// Menu items are lists of maps for QML: lists and mailboxes `{id, text, checked}` (an empty id is
/// "Tasks" or "No email"), repeats `{index, text, checked, destructive}` (index -1 is "Never").
class AddTaskSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the sheet's host for each opening")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QStringList whenLabels READ whenLabels CONSTANT)
    Q_PROPERTY(int when READ when WRITE chooseWhen NOTIFY changed)
    Q_PROPERTY(int deadlineSection READ deadlineSection NOTIFY changed)
    Q_PROPERTY(QString detectedText READ detectedText NOTIFY changed)
    Q_PROPERTY(QDateTime deadline READ deadline WRITE setDeadline NOTIFY changed)
    Q_PROPERTY(QString deadlineDayText READ deadlineDayText NOTIFY changed)
    Q_PROPERTY(QString listChipText READ listChipText NOTIFY changed)
    Q_PROPERTY(bool listChipOn READ listChipOn NOTIFY changed)
    Q_PROPERTY(QVariantList listItems READ listItems NOTIFY changed)
    Q_PROPERTY(QString repeatChipText READ repeatChipText NOTIFY changed)
    Q_PROPERTY(bool repeatChipOn READ repeatChipOn NOTIFY changed)
    Q_PROPERTY(QVariantList repeatItems READ repeatItems NOTIFY changed)
    Q_PROPERTY(bool showsMailboxMenu READ showsMailboxMenu NOTIFY changed)
    Q_PROPERTY(QString mailboxChipText READ mailboxChipText NOTIFY changed)
    Q_PROPERTY(bool mailboxChipOn READ mailboxChipOn NOTIFY changed)
    Q_PROPERTY(QVariantList mailboxItems READ mailboxItems NOTIFY changed)
    Q_PROPERTY(bool urgent READ urgent WRITE setUrgent NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)

public:
    /// Hands the new to-do to the store and gives the created to-do, or none when it was not
    /// created (the store's add operation).
    using Submit = std::function<QCoro::Task<std::optional<TodoTask>>(TodoAPI::Draft)>;

    /// The Deadline section's forms, as `deadlineSection` gives them.
    enum DeadlineSection { DetectedDeadline = 0, ExplicitDeadline = 1, AddDeadlineChip = 2 };
    Q_ENUM(DeadlineSection)

    /// What the sheet reads from the rest of the application.
    struct Sources {
        Submit submit;
        /// The settings; AppSettings::shared() when null. Must outlive the model.
        AppSettings* settings = nullptr;
        /// The clock for the present moment; Clock::system() when null. Must outlive the model.
        Clock* clock = nullptr;
        /// The calendar of the date rules; the system's current calendar when absent.
        std::optional<Calendar> calendar;
        /// The person's own lists (all of them), for the list chip.
        std::vector<TaskList> lists;
        /// The own lists of the shown mailbox, then the lists shared with the person: the list menu.
        std::vector<TaskList> shownLists;
        std::vector<TaskList> sharedLists;
        /// The connected mailboxes, and the id of the one shown in the window (none unless two or
        /// more are connected and one is picked).
        std::vector<Mailbox> mailboxes;
        std::optional<QString> shownMailboxID;
        /// Keeps the lists and mailboxes above current while the sheet is open: called once with
        /// the new sheet, it hands later changes to setLists() and setMailboxes(). Optional.
        std::function<void(AddTaskSheetModel&)> follow;
    };

    /// What the sheet needs of the store: a submit that adds through it (nothing once the store
    /// is gone), its lists, and its mailboxes with the one shown, followed as the store changes
    /// for as long as the sheet lives. Settings and clock stay unset.
    static Sources sourcesFrom(TodoStore* store);

    /// The sheet opened with `initialWhen` for `scope`; the opener's presets apply at once.
    AddTaskSheetModel(WhenChoice initialWhen, const std::optional<ListScope>& scope, Sources sources,
                      QObject* parent = nullptr);
    ~AddTaskSheetModel() override;

    const AddTaskSheetState& state() const { return m_state; }

    /// The store's lists or the mailboxes changed while the sheet is open.
    void setLists(std::vector<TaskList> lists, std::vector<TaskList> shownLists,
                  std::vector<TaskList> sharedLists);
    void setMailboxes(std::vector<Mailbox> mailboxes);

    QString title() const { return m_state.title(); }
    /// The title field changed; recognises a date in the new text. A text longer than
    /// TitleLength::maxLength is not taken: the title stays as it was (the field reads it back)
    /// and the problem line says why, until the next change that fits.
    void setTitle(const QString& title);

    QStringList whenLabels() const;
    /// Index of the chosen chip in whenLabels().
    int when() const;
    Q_INVOKABLE void chooseWhen(int index);

    int deadlineSection() const;
    /// The recognised date as the chip shows it ("Tomorrow 5:00 PM"); empty without one.
    QString detectedText() const;
    /// The recognised date's remove button.
    Q_INVOKABLE void dismissDetected();
    Q_INVOKABLE void addDeadline();
    Q_INVOKABLE void removeDeadline();
    QDateTime deadline() const { return m_state.deadline(); }
    void setDeadline(const QDateTime& deadline);
    /// The explicit deadline's day in the locale's short date form ("3/5/24" in English).
    QString deadlineDayText() const;

    QString listChipText() const;
    bool listChipOn() const { return m_state.listID().has_value(); }
    QVariantList listItems() const;
    /// An empty id chooses "Tasks" (no list).
    Q_INVOKABLE void chooseList(const QString& id);

    QString repeatChipText() const;
    bool repeatChipOn() const { return m_state.repeatRule().has_value(); }
    QVariantList repeatItems() const;
    /// A rule's index in the repeat menu; -1 is "Never".
    Q_INVOKABLE void chooseRepeat(int index);

    bool showsMailboxMenu() const { return m_mailboxes.size() >= 2; }
    QString mailboxChipText() const;
    bool mailboxChipOn() const;
    QVariantList mailboxItems() const;
    /// An empty id chooses "No email".
    Q_INVOKABLE void chooseMailbox(const QString& id);

    bool urgent() const { return m_state.urgent(); }
    void setUrgent(bool urgent);

    bool saving() const { return m_state.saving(); }
    QString problem() const;
    bool canAdd() const { return m_state.canAdd(); }

    /// Add: hands the new to-do to the store and returns at once; `finished` follows when it was
    /// created, the problem line when not. The save goes on when the sheet is closed meanwhile.
    Q_INVOKABLE void save();

    /// The short name of `mailbox` among `all`: the domain of its address when no other mailbox
    /// shares it, else the part before the at sign when that is unique, else the whole address.
    static QString mailboxShortName(const Mailbox& mailbox, const std::vector<Mailbox>& all);

Q_SIGNALS:
    void changed();
    /// The new to-do was created: the sheet closes.
    void finished();

private:
    QDateTime now() const;
    AddTaskSettings currentSettings() const;

    Submit m_submit;
    AppSettings* m_settings;
    Clock* m_clock;
    AddTaskSheetState m_state;
    /// The last change of the title was not taken: it made the title too long.
    bool m_titleRefused = false;
    std::vector<TaskList> m_lists;
    std::vector<TaskList> m_shownLists;
    std::vector<TaskList> m_sharedLists;
    std::vector<Mailbox> m_mailboxes;
};

} // namespace velto
