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
    case Case::failed:
        break;
    }
    return QCoreApplication::translate("IntentProblem",
                                       "That did not work. Check the connection and try again.");
}

const char* IntentProblem::what() const noexcept
{
    return m_case == Case::notSignedIn ? "not signed in" : "failed";
}

IntentProblem IntentProblem::from(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const IntentProblem& problem) {
        return problem;
    } catch (const APIError& error) {
        if (error.status() == 401 || error.status() == 403)
            return IntentProblem(Case::notSignedIn);
    } catch (...) {
        qCInfo(lcApi) << "A shortcut failed:" << currentFailure();
    }
    return IntentProblem(Case::failed);
}

} // namespace velto
