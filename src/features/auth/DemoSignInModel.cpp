/*
 * Keeps the state of a sign-in form and runs its request. The setters signal only real changes,
 * and those that affect sending also re-evaluate whether the form can be sent. Submitting marks
 * the form busy, clears the old message and starts a coroutine with its own copies of the details.
 * When the answer comes, the coroutine updates the form if it still exists.
 */
#include "features/auth/DemoSignInModel.h"

#include "core/async/Launch.h"

#include <QCoreApplication>

namespace velto {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    // When the text is all blanks, begin meets end and the result is empty.
    return text.mid(begin, end - begin);
}

} // namespace

DemoSignInModel::DemoSignInModel(QObject* parent)
    : DemoSignInModel(nullptr, parent)
{
}

DemoSignInModel::DemoSignInModel(SessionStore* session, QObject* parent)
    : QObject(parent)
    , m_session(session)
{
}

void DemoSignInModel::setSession(SessionStore* session)
{
    if (m_session == session)
        return;
    m_session = session;
    // canSubmit() does not look at the session, so it needs no update here.
    Q_EMIT sessionChanged();
}

void DemoSignInModel::setEmail(const QString& email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
    updateCanSubmit();
}

void DemoSignInModel::setPassword(const QString& password)
{
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT passwordChanged();
    updateCanSubmit();
}

void DemoSignInModel::setWorking(bool working)
{
    if (m_working == working)
        return;
    m_working = working;
    Q_EMIT workingChanged();
    updateCanSubmit();
}

void DemoSignInModel::setProblem(const QString& problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    Q_EMIT problemChanged();
}

void DemoSignInModel::setFocus(Field field)
{
    if (m_focus == field)
        return;
    m_focus = field;
    Q_EMIT focusChanged();
}

bool DemoSignInModel::canSubmit() const
{
    return !m_working && !trimmedSpacesAndTabs(m_email).isEmpty() && !m_password.isEmpty();
}

void DemoSignInModel::updateCanSubmit()
{
    // The stored value serves only to notice a change; canSubmit() itself works the answer out
    // anew on each call.
    const bool now = canSubmit();
    if (now == m_canSubmit)
        return;
    m_canSubmit = now;
    Q_EMIT canSubmitChanged();
}

void DemoSignInModel::shown()
{
    setFocus(Field::Email);
}

void DemoSignInModel::emailSubmitted()
{
    setFocus(Field::Password);
}

void DemoSignInModel::submit()
{
    if (!canSubmit() || !m_session)
        return;
    // Set before the request starts: it makes canSubmit() false, so a second submit() returns at
    // once while this one runs.
    setWorking(true);
    setProblem(QString());
    setFocus(Field::None);

    // The request goes on when the sheet closes meanwhile: a success still signs the person in.
    QPointer<DemoSignInModel> self(this);
    QPointer<SessionStore> session(m_session);
    // Copied now, so edits made while the request runs do not alter what is sent.
    const QString email = trimmedSpacesAndTabs(m_email);
    const QString password = m_password;
    launch([self, session, email, password]() -> QCoro::Task<> {
        // Stays empty on success; a text in it means the attempt failed.
        std::optional<QString> message;
        if (session)
            message = co_await session->signInDemo(email, password);
        else
            message = QCoreApplication::translate("SessionStore",
                                                  "Could not sign in. Check your connection and try again.");
        // The form may have been destroyed during the wait, so it is checked again before any
        // member is touched.
        if (!self)
            co_return;
        self->setWorking(false);
        if (message) {
            self->setProblem(*message);
            // With the password empty, canSubmit() is false until one is typed again.
            self->setPassword(QString());
        } else {
            Q_EMIT self->done();
        }
    });
}

} // namespace velto
