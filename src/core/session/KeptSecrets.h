#pragma once

#include <chrono>

namespace velto {

class SignInVerifier;

/// How long a process about to end waits for the keyring to take the last change of its secrets.
inline constexpr std::chrono::milliseconds keptSecretsBound{2'000};

/// Waits, running the event loop for at most `bound`, until the kept session cookies are read in
/// and their last change has reached the credential store, and so has the last change of
/// `verifier` when given. Returns whether all of it landed in time (logged when not).
///
/// For a process about to end: making the service's client starts reading the cookies, a reply
/// may end the session or renew it, and sign-out and sign-in change the verifier, all in the
/// background. A process that ended first would keep a session the service ended, lose a renewed
/// one or keep a verifier that sign-out removed, and leave that work's coroutine behind. The wait
/// shares nothing with the caller's stack, so it ends harmlessly when the bound passes first.
bool settleKeptSecrets(std::chrono::milliseconds bound, SignInVerifier* verifier = nullptr);

} // namespace velto
