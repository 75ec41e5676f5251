#include "features/people/PeopleSheetModel.h"

#include "core/api/APIError.h"
#include "core/async/Launch.h"
#include "core/dates/Labels.h"
#include "core/dates/ServerDate.h"
#include "core/people/PeopleRules.h"
#include "core/router/InviteCode.h"
#include "features/people/PeopleLog.h"
#include "platform/Calendar.h"
#include "platform/DisplayText.h"
#include "platform/Workspace.h"
#include "stores/TodoStore.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QVariantMap>

namespace velto {

namespace {

// Inherits the call operator of each lambda given, so that std::visit picks the one matching the
// state held. A state without a lambda fails to compile.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduces the base types from the lambdas, whose types have no name to write out.
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// Gives the text for a log line. An exception_ptr can only be inspected by throwing it again, and
// something thrown that is no std::exception has no message to read.
QString failureText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

/// Whether `text` has at most PeopleSheetModel::maxPastedLength code points; most texts are
/// decided by their size alone.
bool fitsPaste(const QString& text)
{
    constexpr qsizetype bound = PeopleSheetModel::maxPastedLength;
    // The size counts UTF-16 units and is never below the number of code points, so a size within
    // the bound settles it.
    if (text.size() <= bound)
        return true;
    // A code point is one or two UTF-16 units.
    if (text.size() > 2 * bound)
        return false;
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The second half of a surrogate pair is skipped, while a lone half counts as one. "a", an
        // emoji outside the basic plane and "b" have size 4 but count as 3.
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count <= bound;
}

/// A person's name inside a sentence: the name is someone else's text, of any length.
QString quoted(const QString& name)
{
    return DisplayText::bounded(name, DisplayText::maxQuotedLength);
}

} // namespace

QString PeopleSheetModel::shareMessage()
{
    return tr("Work with me in Velto To Do. Open this link to accept.");
}

// Turns a failure into the sentence shown to the person. Only "too_many_invites" gets its own,
// because the person can do something about it; another APIError leaves its handler and reaches
// the general sentence at the end.
QString PeopleSheetModel::makeProblem(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError& e) {
        if (e.hasCode(u"too_many_invites"))
            return tr("There are many unanswered invitations already. Withdraw one first.");
    } catch (...) {
        qCInfo(lcPeople) << "An invitation link could not be made:" << failureText(std::current_exception());
    }
    return tr("The link could not be made. Try again.");
}

// The maker calls the service unless setInviteMaker() puts another function in its place.
PeopleSheetModel::PeopleSheetModel(QObject* parent)
    : QObject(parent)
    , m_maker([] { return TodoAPI::createInvite(); })
{
}

PeopleSheetModel::~PeopleSheetModel() = default;

TodoStore* PeopleSheetModel::store() const
{
    return m_store;
}

void PeopleSheetModel::setStore(TodoStore* store)
{
    if (store == m_store)
        return;
    m_store = store;
    Q_EMIT storeChanged();
}

// Only stores the code; startTask() opens it. An empty code means no invitation, so nothing is
// opened then.
void PeopleSheetModel::setInvite(const QString& code)
{
    std::optional<QString> invite = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    if (invite == m_invite)
        return;
    m_invite = std::move(invite);
    Q_EMIT inviteChanged();
}

void PeopleSheetModel::setInviteMaker(InviteMaker maker)
{
    m_maker = std::move(maker);
}

// 0 stands for "no store", which lets the checks after a wait compare plain numbers even when no
// store was set.
quint64 PeopleSheetModel::account() const
{
    return m_store ? m_store->account() : 0;
}

// Tells whether a coroutine may still write to the model after a wait. It takes the guarded
// pointer instead of using `this`, which may be gone by then.
bool PeopleSheetModel::current(const QPointer<PeopleSheetModel>& self, quint64 account)
{
    return self && self->account() == account;
}

// ---- loading -------------------------------------------------------------------------------------

void PeopleSheetModel::start()
{
    launch([self = QPointer(this)] { return startTask(self); });
}

// Loads the people first and opens the invitation second. The code is read after the load, so one
// set in the meantime is opened too.
QCoro::Task<> PeopleSheetModel::startTask(QPointer<PeopleSheetModel> self)
{
    if (!self)
        co_return;
    co_await self->load();
    if (!self || !self->m_invite)
        co_return;
    const QString code = *self->m_invite;
    co_await self->open(code);
}

// Fetches people and invitations together. When that fails, the people come from the store's own
// team, and the invitations and the number of valid days stay as they were.
QCoro::Task<> PeopleSheetModel::load()
{
    // Taken before the wait: afterwards `this` may be dangling, and only the guarded pointer can
    // tell.
    QPointer<PeopleSheetModel> self(this);
    const quint64 started = account();
    std::optional<TodoAPI::Team> team;
    try {
        TodoAPI::Team reply = co_await TodoAPI::team();
        team = std::move(reply);
    } catch (...) {
        qCInfo(lcPeople) << "The people could not be loaded:" << failureText(std::current_exception());
    }
    if (!current(self, started))
        co_return;
    if (team) {
        m_members = std::move(team->members);
        m_invites = std::move(team->invites);
        // A reply without a day count keeps the one already known.
        if (team->invite_days)
            m_validDays = int(*team->invite_days);
        Q_EMIT invitesChanged();
        // inviteFooter() names the day count, so the link's texts are announced along with the
        // invitations.
        Q_EMIT linkChanged();
    } else {
        m_members = m_store ? m_store->team() : std::vector<Person>{};
    }
    // Set after a failure as well, so that membersNote() stops saying "Loading".
    m_loaded = true;
    Q_EMIT membersChanged();
}

QVariantList PeopleSheetModel::memberRows() const
{
    QVariantList rows;
    for (const Person& person : m_members) {
        // Names and addresses are other people's text, hence bounded. A missing address becomes an
        // empty string.
        rows << QVariantMap{{QStringLiteral("id"), person.id.value},
                            {QStringLiteral("name"), DisplayText::bounded(person.name)},
                            {QStringLiteral("email"), DisplayText::bounded(person.email.value_or(QString()))},
                            {QStringLiteral("initials"), PeopleRules::initials(person.name)},
                            {QStringLiteral("menuLabel"), tr("Options for %1").arg(quoted(person.name))}};
    }
    return rows;
}

QString PeopleSheetModel::membersNote() const
{
    // With no rows, m_loaded separates "still waiting" from "nobody there".
    if (!m_members.empty())
        return {};
    return m_loaded ? tr("Nobody yet.") : tr("Loading");
}

// ---- removing a person ---------------------------------------------------------------------------

void PeopleSheetModel::askRemove(const QString& personID)
{
    for (const Person& person : m_members) {
        if (person.id.value == personID) {
            // Keeps a copy of the person, so the question and its answer still fit together if
            // load() replaces m_members while it is open. An id that is not in the list asks
            // nothing.
            m_removing = person;
            Q_EMIT removingChanged();
            return;
        }
    }
}

// Acts only on closing: a question needs a person, so askRemove() is what opens it.
void PeopleSheetModel::setRemovingShown(bool shown)
{
    if (shown || !m_removing)
        return;
    m_removing.reset();
    Q_EMIT removingChanged();
}

QString PeopleSheetModel::removeTitle() const
{
    return tr("Remove %1?").arg(m_removing ? quoted(m_removing->name) : QString());
}

void PeopleSheetModel::confirmRemove()
{
    if (m_removing) {
        // Copied out because m_removing is emptied below, while the coroutine still needs the id.
        const QString id = m_removing->id.value;
        // The row goes before the service answers.
        std::erase_if(m_members, [&](const Person& p) { return p.id.value == id; });
        Q_EMIT membersChanged();
        // The store and its account are captured apart from the model, so the store can be
        // refreshed even if the sheet closes before the answer.
        launch([self = QPointer(this), store = m_store, account = account(), id] {
            return removeTask(self, store, account, id);
        });
    }
    m_removing.reset();
    Q_EMIT removingChanged();
}

// Does the removal and then refreshes model and store independently of each other. After a
// refusal, load() brings back the row that confirmRemove() took out early.
QCoro::Task<> PeopleSheetModel::removeTask(QPointer<PeopleSheetModel> self, QPointer<TodoStore> store,
                                           quint64 account, QString personID)
{
    try {
        co_await TodoAPI::removeMember(personID);
    } catch (...) {
        // The reload below shows what the service kept.
        qCInfo(lcPeople) << "A person could not be removed:" << failureText(std::current_exception());
    }
    if (current(self, account))
        co_await self->load();
    // Checked only now because the model's load() is a wait too, during which the account may have
    // changed.
    if (store && store->account() == account)
        co_await store->load();
}

// ---- invitation links ----------------------------------------------------------------------------

QVariantList PeopleSheetModel::inviteRows() const
{
    QVariantList rows;
    for (const TeamInvite& invite : m_invites) {
        QString validUntil;
        // A date that cannot be parsed leaves the text empty; the row stays, so the invitation can
        // still be withdrawn.
        if (const auto expires = parseServerDate(invite.expires_at))
            validUntil = tr("Valid until %1").arg(Labels::dayAndMonth(*expires, Calendar::current()));
        rows << QVariantMap{{QStringLiteral("id"), invite.id.value},
                            {QStringLiteral("validUntil"), validUntil}};
    }
    return rows;
}

QString PeopleSheetModel::inviteFooter() const
{
    if (!m_link)
        return tr(
            "Makes a link for one person. They open it in Velto To Do, see that it is from you, and decide.");
    // %n is filled with m_validDays, which also selects the plural form in a translation.
    return tr("The link works once and stays valid for %n days. It is shown only now: send or copy it before "
              "you leave this screen.",
              nullptr, m_validDays);
}

void PeopleSheetModel::makeInvite()
{
    // Refuses while a link is being made and while one is shown, since a second link would replace
    // one the person may not have sent yet.
    if (m_making || m_link)
        return;
    m_making = true;
    m_problem.reset();
    Q_EMIT linkChanged();
    launch([self = QPointer(this)] { return makeTask(self); });
}

// Makes an invitation, then shows its link or explains the failure. It is static and works through
// `self`, because it has work left even when the sheet closed during the request: the unseen
// invitation has to be withdrawn.
QCoro::Task<> PeopleSheetModel::makeTask(QPointer<PeopleSheetModel> self)
{
    if (!self)
        co_return;
    const quint64 started = self->account();
    const QPointer<TodoStore> store = self->m_store;
    // A null QPointer later could mean "never had a store" or "the store was destroyed". This flag
    // keeps the two apart.
    const bool hadStore = !store.isNull();
    std::optional<TodoAPI::NewInvite> made;
    std::exception_ptr failure;
    try {
        TodoAPI::NewInvite reply = co_await self->m_maker();
        made = std::move(reply);
    } catch (...) {
        failure = std::current_exception();
    }
    // The link is shown and handed to others: an address that is not https is never shown.
    const std::optional<QString> shown = made ? PeopleRules::shownLink(made->url) : std::nullopt;
    if (made && (!shown || !self)) {
        // An invitation whose link nobody saw (the sheet closed meanwhile, or the link was not
        // shown) could only wait unanswered: it is withdrawn, while the same account is signed in.
        const bool sameAccount = hadStore ? store && store->account() == started : started == 0;
        if (sameAccount && !made->invite.id.value.isEmpty())
            co_await withdrawUnseen(made->invite.id.value);
    }
    if (!current(self, started))
        co_return;
    if (shown) {
        self->m_link = shown;
        // A new link has not been copied yet, whatever happened to an earlier one.
        self->m_copied = false;
        Q_EMIT self->linkChanged();
    } else {
        if (made)
            qCWarning(lcPeople) << "The service gave an invitation link that is not https";
        // When the service did answer but the link was not shown, `failure` is null and must not
        // be rethrown. A plain std::exception takes its place and leads makeProblem() to the
        // general sentence.
        self->m_problem = makeProblem(failure ? failure : std::make_exception_ptr(std::exception()));
    }
    // A failure too: the service may have made the invitation before the connection broke, and
    // the list shows what it holds.
    co_await self->load();
    if (!current(self, started))
        co_return;
    // Cleared only after the reload, so makeInvite() starts nothing new while the list is still
    // being refreshed.
    self->m_making = false;
    Q_EMIT self->linkChanged();
}

// Uses no member of the model, so makeTask() can wait for it after the sheet is gone. A failure is
// only logged, as there is nobody left to tell.
QCoro::Task<> PeopleSheetModel::withdrawUnseen(QString inviteID)
{
    try {
        co_await TodoAPI::revokeInvite(inviteID);
    } catch (...) {
        qCInfo(lcPeople) << "An unseen invitation could not be withdrawn:"
                         << failureText(std::current_exception());
    }
}

void PeopleSheetModel::copyLink()
{
    if (!m_link)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(*m_link);
    }
    m_copied = true;
    Q_EMIT linkChanged();
}

// Returns false when there is no link; otherwise the answer is what Workspace::open reports for
// the draft.
bool PeopleSheetModel::mailLink()
{
    if (!m_link)
        return false;
    return Workspace::open(PeopleRules::mailDraft(*m_link, shareMessage()));
}

void PeopleSheetModel::withdraw(const QString& inviteID)
{
    // The row goes at once; if the service refuses, the reload in withdrawTask() brings it back.
    std::erase_if(m_invites, [&](const TeamInvite& i) { return i.id.value == inviteID; });
    // Which invitation the shown link belongs to is not known: any withdrawal hides it.
    m_link.reset();
    Q_EMIT invitesChanged();
    Q_EMIT linkChanged();
    launch([self = QPointer(this), inviteID] { return withdrawTask(self, inviteID); });
}

// Reloads after success and failure alike, so the list ends up showing the invitations the service
// still has.
QCoro::Task<> PeopleSheetModel::withdrawTask(QPointer<PeopleSheetModel> self, QString inviteID)
{
    if (!self)
        co_return;
    const quint64 started = self->account();
    try {
        co_await TodoAPI::revokeInvite(inviteID);
    } catch (...) {
        qCInfo(lcPeople) << "An invitation could not be withdrawn:" << failureText(std::current_exception());
    }
    if (current(self, started))
        co_await self->load();
}

// ---- opening an invitation -----------------------------------------------------------------------

void PeopleSheetModel::setIncoming(Incoming incoming)
{
    m_incoming = std::move(incoming);
    Q_EMIT incomingChanged();
}

QString PeopleSheetModel::incomingKey() const
{
    return std::visit(Overloaded{[](const Ready& r) {
                                     // `own` is tested before `already`, so an invitation with
                                     // both flags reads "own". "offer" is what remains, and the
                                     // only case that accept() and notNow() act on.
                                     return r.from.own       ? QStringLiteral("own")
                                            : r.from.already ? QStringLiteral("already")
                                                             : QStringLiteral("offer");
                                 },
                                 [](const Accepted&) { return QStringLiteral("accepted"); },
                                 [](const None&) { return QStringLiteral("none"); },
                                 [](const Loading&) { return QStringLiteral("loading"); },
                                 [](const Failed&) { return QStringLiteral("failed"); }},
                      m_incoming);
}

QString PeopleSheetModel::incomingText() const
{
    return std::visit(
        Overloaded{
            [](const Ready& r) {
                // Tests the flags in the same order as incomingKey(), so key and sentence describe
                // the same case.
                if (r.from.own)
                    return tr("This is your own invitation. Send the link to the person you want to invite.");
                if (r.from.already)
                    return tr("You and %1 are connected already.").arg(quoted(r.from.inviter.name));
                return tr("%1 invites you to work together.").arg(quoted(r.from.inviter.name));
            },
            [](const Accepted& a) { return tr("You and %1 are now connected.").arg(quoted(a.person.name)); },
            [](const None&) { return QString(); },
            [](const Loading&) { return tr("Opening the invitation"); },
            [](const Failed&) { return failedText(); }},
        m_incoming);
}

// The inviter's address is given only with an open offer, where it helps the person decide; an own
// or already settled invitation gives an empty string.
QString PeopleSheetModel::incomingEmail() const
{
    const auto* ready = std::get_if<Ready>(&m_incoming);
    if (!ready || ready->from.own || ready->from.already)
        return {};
    return DisplayText::bounded(ready->from.inviter.email.value_or(QString()));
}

QString PeopleSheetModel::incomingHeader() const
{
    return std::holds_alternative<Ready>(m_incoming) ? tr("Invitation") : QString();
}

QString PeopleSheetModel::incomingFooter() const
{
    if (incomingKey() != QLatin1String("offer"))
        return {};
    return tr("Once you accept, you see each other's name and email address, and can share lists and assign "
              "to-dos. Nothing of yours is shown until you share it.");
}

QString PeopleSheetModel::failedText()
{
    return tr("This invitation does not work any more. Ask for a new link.");
}

QString PeopleSheetModel::pasteTooLongText()
{
    // The number is always written the English way, with a comma between thousands, whatever the
    // system's locale.
    return tr("An invitation link can have at most %1 characters.")
        .arg(QLocale(QLocale::English).toString(maxPastedLength));
}

// Keeps the pasted text or refuses it whole; a refused text leaves m_pasted as it was.
void PeopleSheetModel::setPasted(const QString& text)
{
    // The same text is ignored only while no problem is shown. Otherwise it goes through, so that
    // the old message is cleared.
    if (text == m_pasted && !m_pasteRefused && !m_pasteHeldNoCode)
        return;
    // Announced when refused too: the field holds the longer text until it reads the kept one.
    m_pasteRefused = !fitsPaste(text);
    m_pasteHeldNoCode = false;
    if (!m_pasteRefused)
        m_pasted = text;
    Q_EMIT pastedChanged();
}

QString PeopleSheetModel::pasteProblem() const
{
    // At most one flag is set: setPasted() clears the other one, and openPasted() sets its own
    // only after emptying the field.
    if (m_pasteRefused)
        return pasteTooLongText();
    return m_pasteHeldNoCode ? failedText() : QString();
}

bool PeopleSheetModel::canOpenPasted() const
{
    // Blanks alone do not count as something to open.
    return !m_pasted.trimmed().isEmpty();
}

void PeopleSheetModel::openPasted()
{
    if (!canOpenPasted())
        return;
    // Read before the next step empties m_pasted.
    const std::optional<QString> code = InviteCode::clean(m_pasted);
    // The field empties whether or not a code was found.
    setPasted(QString());
    if (!code) {
        // Said by the field rather than at the top of the sheet, out of the person's sight; an
        // invitation shown there stays.
        m_pasteHeldNoCode = true;
        Q_EMIT pastedChanged();
        return;
    }
    launch([self = QPointer(this), code = *code]() -> QCoro::Task<> {
        if (self)
            co_await self->open(code);
    });
}

// Fetches the preview of an invitation and moves from Loading to Ready or Failed. `code` is taken
// by value because it is still needed after the wait.
QCoro::Task<> PeopleSheetModel::open(QString code)
{
    QPointer<PeopleSheetModel> self(this);
    const quint64 started = account();
    setIncoming(Loading{});
    std::optional<TodoAPI::InvitePreview> preview;
    try {
        TodoAPI::InvitePreview reply = co_await TodoAPI::previewInvite(code);
        preview = std::move(reply);
    } catch (...) {
        qCInfo(lcPeople) << "An invitation could not be opened:" << failureText(std::current_exception());
    }
    if (!current(self, started))
        co_return;
    if (preview)
        setIncoming(Ready{code, std::move(*preview)});
    else
        setIncoming(Failed{});
}

void PeopleSheetModel::accept()
{
    const auto* ready = std::get_if<Ready>(&m_incoming);
    if (!ready || ready->from.own || ready->from.already)
        return;
    // `ready` points into m_incoming, so the code is copied before the next line replaces that
    // state and leaves the pointer dangling. Loading also makes a second accept() return early.
    const QString code = ready->code;
    setIncoming(Loading{});
    launch([self = QPointer(this), store = m_store, account = account(), code] {
        return acceptTask(self, store, account, code);
    });
}

// Accepts on the service, then updates the sheet if it is still there and the store if its account
// is unchanged. Neither depends on the other, so closing the sheet does not keep the store from
// learning of the new person.
QCoro::Task<> PeopleSheetModel::acceptTask(QPointer<PeopleSheetModel> self, QPointer<TodoStore> store,
                                           quint64 account, QString code)
{
    std::optional<Person> person;
    try {
        Person reply = co_await TodoAPI::acceptInvite(code);
        person = std::move(reply);
    } catch (...) {
        qCInfo(lcPeople) << "An invitation could not be accepted:" << failureText(std::current_exception());
    }
    // A failure too reloads the people and the store: the service may have carried out the
    // acceptance before the connection broke, and the sheet shows what it holds.
    if (current(self, account)) {
        if (person)
            self->setIncoming(Accepted{*person});
        else
            self->setIncoming(Failed{});
        co_await self->load();
    }
    if (store && store->account() == account)
        co_await store->load();
}

// Only puts the offer away on this side; the service is not told, so the invitation is not
// declined. In other states it does nothing.
void PeopleSheetModel::notNow()
{
    if (incomingKey() == QLatin1String("offer"))
        setIncoming(None{});
}

} // namespace velto
