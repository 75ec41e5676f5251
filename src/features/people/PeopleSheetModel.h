#pragma once

#include "core/api/TodoAPI.h"
#include "core/model/Person.h"
#include "core/model/TeamInvite.h"
#include "stores/TodoStore.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace velto {

/// The view model of the people sheet: the people the person is connected with (and removing
/// one), one-time invitation links (making, copying, sending by e-mail, withdrawing the unanswered
/// ones) and an invitation someone else sent (opened from a link or pasted, then accepted or set
/// aside).
///
/// One instance per presentation: every opening starts from the initial state. What it shows
/// comes from the service each time it loads (TodoAPI::team()); the to-do store is only the
/// fallback for the people when that fails, and is reloaded after a change of connections.
///
/// Work started here (a removal, an acceptance) runs to its end when the sheet closes first, so
/// the store still follows; a reply that arrives after the account signed out changes nothing.
/// Failures show one sentence in place, never an alert; the rest are logged and dropped.
class PeopleSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::TodoStore* store READ store WRITE setStore NOTIFY storeChanged)
    /// The invitation code the sheet was opened with (already cleaned); empty for none.
    Q_PROPERTY(QString invite READ invite WRITE setInvite NOTIFY inviteChanged)

    /// The connected people shown, each {id, name, email (empty for none), initials, menuLabel}.
    Q_PROPERTY(QVariantList members READ memberRows NOTIFY membersChanged)
    /// The line shown while `members` is empty: "Loading" until the first load ended, then
    /// "Nobody yet."; empty while there are people.
    Q_PROPERTY(QString membersNote READ membersNote NOTIFY membersChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY membersChanged)

    /// The unanswered invitations, each {id, validUntil (empty when the expiry does not read)}.
    Q_PROPERTY(QVariantList invites READ inviteRows NOTIFY invitesChanged)
    Q_PROPERTY(int validDays READ validDays NOTIFY invitesChanged)
    /// The link made last, only ever an https address; empty while none is shown.
    Q_PROPERTY(QString link READ link NOTIFY linkChanged)
    Q_PROPERTY(bool making READ making NOTIFY linkChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY linkChanged)
    /// Why the last link could not be made; empty when none.
    Q_PROPERTY(QString problem READ problem NOTIFY linkChanged)
    /// The invite section's footer for the shown state.
    Q_PROPERTY(QString inviteFooter READ inviteFooter NOTIFY linkChanged)

    /// The removal waiting for confirmation: shown while a person is chosen; writing false
    /// clears the choice, writing true does nothing.
    Q_PROPERTY(bool removingShown READ removingShown WRITE setRemovingShown NOTIFY removingChanged)
    Q_PROPERTY(QString removeTitle READ removeTitle NOTIFY removingChanged)

    /// The pasted text. A text longer than maxPastedLength is not taken: the field reads the kept
    /// one back and `pasteProblem` says why.
    Q_PROPERTY(QString pasted READ pasted WRITE setPasted NOTIFY pastedChanged)
    /// Why the last paste was not taken, or why the text opened held no invitation (said by the
    /// field, where the person looks, until the field changes); empty otherwise.
    Q_PROPERTY(QString pasteProblem READ pasteProblem NOTIFY pastedChanged)
    /// The most UTF-16 units the paste field holds.
    Q_PROPERTY(int pasteFieldLength READ pasteFieldLengthValue CONSTANT)
    /// The pasted text holds more than white space: "Open the invitation" can be pressed.
    Q_PROPERTY(bool canOpenPasted READ canOpenPasted NOTIFY pastedChanged)

    /// The opened invitation: "none", "loading", "own", "already", "offer" (neither own nor
    /// already: Accept and Not now), "accepted" or "failed".
    Q_PROPERTY(QString incoming READ incomingKey NOTIFY incomingChanged)
    /// The line of the incoming section for its state (the notice, or "<name> invites you…").
    Q_PROPERTY(QString incomingText READ incomingText NOTIFY incomingChanged)
    /// The inviter's address while an offer is shown; empty otherwise or when they have none.
    Q_PROPERTY(QString incomingEmail READ incomingEmail NOTIFY incomingChanged)
    /// "Invitation" while a preview is shown; empty otherwise.
    Q_PROPERTY(QString incomingHeader READ incomingHeader NOTIFY incomingChanged)
    /// The footer of an offer; empty otherwise.
    Q_PROPERTY(QString incomingFooter READ incomingFooter NOTIFY incomingChanged)

public:
    /// A previewed invitation with the code kept for accepting it.
    struct Ready {
        QString code;
        TodoAPI::InvitePreview from;
    };
    /// The invitation was accepted; the person now connected.
    struct Accepted {
        Person person;
    };
    struct None {};
    struct Loading {};
    struct Failed {};
    /// The state of an opened invitation.
    using Incoming = std::variant<Ready, Accepted, None, Loading, Failed>;

    /// Makes a new invitation link (TodoAPI::createInvite unless a test replaced it).
    using InviteMaker = std::function<QCoro::Task<TodoAPI::NewInvite>()>;

    /// The longest pasted text taken, in characters (code points): an invitation link is a
    /// hundred or so. Anything longer is refused before it is read for a code.
    static constexpr qsizetype maxPastedLength = 2'048;
    /// The most UTF-16 units the paste field holds, so that a huge paste is cut before anything
    /// lays it out: one more than the longest text taken can have, so what the field cut is
    /// refused.
    static constexpr qsizetype pasteFieldLength = 2 * maxPastedLength + 1;
    /// "An invitation link can have at most 2,048 characters."
    static QString pasteTooLongText();
    /// The notice of an invitation that cannot be opened or accepted, and of a pasted text that
    /// holds none.
    static QString failedText();

    /// The message that goes with a sent link.
    static QString shareMessage();
    /// The failure text of making a link: the "too_many_invites" refusal has its own sentence,
    /// every other failure the general one.
    static QString makeProblem(const std::exception_ptr& error);

    explicit PeopleSheetModel(QObject* parent = nullptr);
    ~PeopleSheetModel() override;

    TodoStore* store() const;
    void setStore(TodoStore* store);
    QString invite() const { return m_invite.value_or(QString()); }
    void setInvite(const QString& code);
    void setInviteMaker(InviteMaker maker);

    /// The sheet came on screen: loads, then opens the invitation it was given, if any.
    Q_INVOKABLE void start();
    /// Loads the people, the invitations and the validity period; on failure the store's
    /// connected people stand in and nothing is said. Never fails.
    QCoro::Task<> load();

    const std::vector<Person>& members() const { return m_members; }
    QVariantList memberRows() const;
    QString membersNote() const;
    bool loaded() const { return m_loaded; }

    // ---- removing a person ----

    /// The row's menu: asks to confirm removing the person with that id.
    Q_INVOKABLE void askRemove(const QString& personID);
    bool removingShown() const { return m_removing.has_value(); }
    void setRemovingShown(bool shown);
    QString removeTitle() const;
    /// The confirmation's "Remove": the row goes at once, the service is asked, then the sheet
    /// and the store reload (a refused removal brings the row back).
    Q_INVOKABLE void confirmRemove();

    // ---- invitation links ----

    const std::vector<TeamInvite>& invites() const { return m_invites; }
    QVariantList inviteRows() const;
    int validDays() const { return m_validDays; }
    QString link() const { return m_link.value_or(QString()); }
    bool making() const { return m_making; }
    bool copied() const { return m_copied; }
    QString problem() const { return m_problem.value_or(QString()); }
    QString inviteFooter() const;

    /// "Invite someone": asks the service for a new link, then reloads, after a failure as well
    /// (the service may have made the invitation before the reply was lost); `making` holds until
    /// the reload has finished. Nothing while a link is made or shown: the button is gone then,
    /// and every other press would send out another live invitation.
    Q_INVOKABLE void makeInvite();
    /// "Copy the link": the link's address, as plain text only, to the clipboard.
    Q_INVOKABLE void copyLink();
    /// "Send by e-mail": an e-mail draft with the message and the link. False when none opened.
    Q_INVOKABLE bool mailLink();
    /// "Withdraw": the invitation goes at once, the shown link is hidden, then the service is
    /// asked and the sheet reloads.
    Q_INVOKABLE void withdraw(const QString& inviteID);

    // ---- opening an invitation ----

    const Incoming& incomingState() const { return m_incoming; }
    QString incomingKey() const;
    QString incomingText() const;
    QString incomingEmail() const;
    QString incomingHeader() const;
    QString incomingFooter() const;
    QString pasted() const { return m_pasted; }
    /// The paste field changed; a text longer than maxPastedLength is not taken.
    void setPasted(const QString& text);
    QString pasteProblem() const;
    int pasteFieldLengthValue() const { return int(pasteFieldLength); }
    bool canOpenPasted() const;

    /// "Open the invitation": reads a code from the pasted text and empties the field; a code is
    /// previewed, text without one fails at once without a request.
    Q_INVOKABLE void openPasted();
    /// "Accept" of an offer.
    Q_INVOKABLE void accept();
    /// "Not now" of an offer: the section goes; nothing is sent.
    Q_INVOKABLE void notNow();

    /// Previews the invitation with that code.
    QCoro::Task<> open(QString code);

Q_SIGNALS:
    void storeChanged();
    void inviteChanged();
    void membersChanged();
    void invitesChanged();
    void linkChanged();
    void removingChanged();
    void pastedChanged();
    void incomingChanged();

private:
    static QCoro::Task<> startTask(QPointer<PeopleSheetModel> self);
    static QCoro::Task<> removeTask(QPointer<PeopleSheetModel> self, QPointer<TodoStore> store,
                                    quint64 account, QString personID);
    static QCoro::Task<> makeTask(QPointer<PeopleSheetModel> self);
    /// Withdraws an invitation whose link was never shown.
    static QCoro::Task<> withdrawUnseen(QString inviteID);
    static QCoro::Task<> withdrawTask(QPointer<PeopleSheetModel> self, QString inviteID);
    static QCoro::Task<> acceptTask(QPointer<PeopleSheetModel> self, QPointer<TodoStore> store,
                                    quint64 account, QString code);
    /// Whether a reply that began under `account` still belongs here: the sheet lives and the
    /// account has not signed out since.
    static bool current(const QPointer<PeopleSheetModel>& self, quint64 account);
    quint64 account() const;
    void setIncoming(Incoming incoming);

    QPointer<TodoStore> m_store;
    std::optional<QString> m_invite;
    InviteMaker m_maker;

    std::vector<Person> m_members;
    std::vector<TeamInvite> m_invites;
    int m_validDays = 14;
    bool m_loaded = false;
    std::optional<QString> m_link;
    bool m_making = false;
    bool m_copied = false;
    std::optional<Person> m_removing;
    QString m_pasted;
    /// The last paste was not taken: it was too long.
    bool m_pasteRefused = false;
    // The text opened last held no invitation code.
    bool m_pasteHeldNoCode = false;
    Incoming m_incoming = None{};
    std::optional<QString> m_problem;
};

} // namespace velto
