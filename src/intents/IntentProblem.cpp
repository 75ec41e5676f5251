/*
 * Sorts the failure of a shortcut into one of four cases and gives each case a translated sentence
 * for the person and a fixed, untranslated text for what().
 */
#include "intents/IntentProblem.h"

#include "core/api/APIError.h"
#include "core/api/FailureLog.h"

#include <QCoreApplication>

namespace velto {

QString IntentProblem::text() const
{
    switch (m_case) {
    case Case::notSignedIn:
        return QCoreApplication::translate("IntentProblem", "Open Velto To Do and sign in first.");
    case Case::noSuchTodo:
        return QCoreApplication::translate("IntentProblem", "That to-do was not found.");
    case Case::noSuchList:
        return QCoreApplication::translate("IntentProblem", "That list was not found.");
    case Case::failed:
        break;
    }
    return QCoreApplication::translate("IntentProblem",
                                       "That did not work. Check the connection and try again.");
}

// Returns string literals, so the pointer stays valid after the exception itself is gone.
const char* IntentProblem::what() const noexcept
{
    switch (m_case) {
    case Case::notSignedIn:
        return "not signed in";
    case Case::noSuchTodo:
        return "no such to-do";
    case Case::noSuchList:
        return "no such list";
    case Case::failed:
        break;
    }
    return "failed";
}

IntentProblem IntentProblem::from(std::exception_ptr failure)
{
    try {
        // Rethrowing is how the type behind the pointer is found, so the pointer must not be null.
        // An IntentProblem passes through unchanged.
        std::rethrow_exception(failure);
    } catch (const IntentProblem& problem) {
        return problem;
    } catch (const APIError& error) {
        // Any other status, say 500, leaves this handler and ends as failed below.
        if (error.status() == 401 || error.status() == 403)
            return IntentProblem(Case::notSignedIn);
    } catch (...) {
        qCInfo(lcApi) << "A shortcut failed:" << currentFailure();
    }
    return IntentProblem(Case::failed);
}

} // namespace velto
