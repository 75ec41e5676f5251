#pragma once

#include <QString>

#include <exception>

namespace velto {

/// Why a shortcut that asks the service did not work, with the text the person is shown.
class IntentProblem : public std::exception {
public:
    enum class Case {
        notSignedIn, ///< the service did not recognise the person (401, 403)
        failed,      ///< anything else: no connection, a refusal, an undecodable reply
        noSuchTodo,  ///< the to-do named by its id is not there (a completion answered 404)
        noSuchList,  ///< the list named by its id is none of the person's lists
    };

    explicit IntentProblem(Case c)
        : m_case(c)
    {
    }

    Case problem() const { return m_case; }
    /// "Open Velto To Do and sign in first.", "That did not work. Check the connection and try
    /// again.", "That to-do was not found." or "That list was not found.", looked up for
    /// translation.
    QString text() const;
    const char* what() const noexcept override;

    /// The problem a failure of a service call stands for: an APIError with status 401 or 403 is
    /// notSignedIn, every other failure (other statuses, no reply, a reply that does not decode)
    /// is failed.
    static IntentProblem from(std::exception_ptr failure);

    friend bool operator==(const IntentProblem& a, const IntentProblem& b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

} // namespace velto
