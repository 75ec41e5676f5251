#pragma once

#include <QString>

namespace velto::SignInChallenge {

/// A new sign-in verifier: 32 bytes from the system's secure random generator, in unpadded
/// base64url (43 characters of letters, digits, "-" and "_").
QString makeVerifier();

/// The challenge of a verifier: the SHA-256 digest of its UTF-8 bytes in unpadded base64url
/// (43 characters), as in the S256 method of RFC 7636.
QString challenge(const QString& verifier);

} // namespace velto::SignInChallenge
