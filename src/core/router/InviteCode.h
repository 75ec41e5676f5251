#pragma once

#include <QString>

#include <optional>

namespace velto::InviteCode {

/// The shortest and longest invitation code.
inline constexpr qsizetype minLength = 16;
inline constexpr qsizetype maxLength = 64;

/// Reads an invitation code out of a code, a pasted invitation link or a query value: the text is
/// trimmed of whitespace and line breaks; what follows its last "#" is the candidate, else what
/// follows its last "code=", else the whole text; the candidate is cut before its first "&". The
/// code is the candidate when it has 16 to 64 characters, all letters A–Z and a–z, digits, "_" or
/// "-"; otherwise none (a space inside makes it unusable).
std::optional<QString> clean(const std::optional<QString>& text);

} // namespace velto::InviteCode
