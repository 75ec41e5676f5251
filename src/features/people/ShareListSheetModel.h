#pragma once

#include "core/model/TaskList.h"
#include "core/router/AppRouter.h"
#include "platform/Clock.h"
#include "stores/TodoStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace velto {

/// The view model of the sharing sheet of one list. The owner of the list (or anyone whose
/// ownership cannot be ruled out) gets one switch per connected person; anyone else sees who is in
/// the list and can leave it.
///
/// It works on the store's current copy of the list (falling back to the copy it was opened with)
/// and changes the sharing only through TodoStore::setMembers() and TodoStore::leave(), which send
/// in the background and reload. The switches show what was chosen on this sheet from the moment
/// it opened; a reload of the store does not reset them.
class ShareListSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::TodoStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(velto::AppRouter* router READ router WRITE setRouter NOTIFY storeChanged)
    /// The list's plain name, as it is (not translated).
    Q_PROPERTY(QString title READ title NOTIFY changed)
    /// The owner's view (switches) rather than the member's view.
    Q_PROPERTY(bool own READ own NOTIFY changed)
    /// The owner's switches, one per connected person in the store's order: {id, name, initials,
    /// on}. Empty when nobody is connected.
    Q_PROPERTY(QVariantList switches READ switchRows NOTIFY changed)
    /// The member's view: the owner (note "Owner") when known, then each known member (the person
    /// themselves with the note "You"): {id, name, initials, note}.
    Q_PROPERTY(QVariantList people READ peopleRows NOTIFY changed)
    Q_PROPERTY(bool confirmLeave READ confirmLeave WRITE setConfirmLeave NOTIFY confirmLeaveChanged)

public:
    /// How long after the sheet closed "Invite someone" asks for the people sheet.
    static constexpr Clock::Duration inviteDelay{500};

    /// `clock` times the hand-over to the people sheet (Clock::system() when null).
    explicit ShareListSheetModel(QObject* parent = nullptr, Clock* clock = nullptr);
    ~ShareListSheetModel() override;

    TodoStore* store() const;
    void setStore(TodoStore* store);
    AppRouter* router() const;
    void setRouter(AppRouter* router);

    /// The sheet comes on screen for the list with that id (own or shared): the switches start
    /// from its members.
    Q_INVOKABLE void open(const QString& listID);
    /// The same with the presenter's copy, used while the store has no list with its id.
    void open(const TaskList& list);

    /// The store's copy of the list, else the copy the sheet was opened with.
    std::optional<TaskList> currentList() const;
    const QStringList& chosen() const { return m_chosen; }

    QString title() const;
    bool own() const;
    QVariantList switchRows() const;
    QVariantList peopleRows() const;
    bool confirmLeave() const { return m_confirmLeave; }
    void setConfirmLeave(bool shown);

    /// A switch was turned: the list is shared anew with the chosen people at once.
    Q_INVOKABLE void setShared(const QString& personID, bool on);
    /// "Leave the list": leaves it, then `left` (the presenter follows) and `closeRequested`.
    Q_INVOKABLE void leave();
    /// "Invite someone" (nobody connected yet): `closeRequested` now, and the people sheet is
    /// asked for once this sheet has gone.
    Q_INVOKABLE void inviteSomeone();

Q_SIGNALS:
    void storeChanged();
    void changed();
    void confirmLeaveChanged();
    /// The person left the list.
    void left();
    /// The sheet should close.
    void closeRequested();

private:
    QPointer<TodoStore> m_store;
    QPointer<AppRouter> m_router;
    Clock* m_clock;
    std::optional<TaskList> m_list;
    /// The chosen members in the list's order, later choices at the end.
    QStringList m_chosen;
    bool m_confirmLeave = false;
};

} // namespace velto
