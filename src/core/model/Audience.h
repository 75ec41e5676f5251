#pragma once

#include <QString>

#include <optional>

namespace velto {

struct TodoTask;

/// Whom the e-mail behind a to-do asked to do it, read from the to-do's `auto_asked_of`,
/// `auto_asked_name` and `auto_position`.
struct Audience {
    enum class Kind {
        you,         // the person; `copied` when only copied in
        someoneElse, // someone else, `name` when known
        everyone,    // several people
        unknown,     // nothing usable was sent
    };

    Kind kind = Kind::unknown;
    /// Only meaningful for `you`.
    bool copied = false;
    /// Only meaningful for `someoneElse`.
    std::optional<QString> name;

    static Audience you(bool copied) { return Audience{Kind::you, copied, std::nullopt}; }
    static Audience someoneElse(std::optional<QString> name) {
        return Audience{Kind::someoneElse, false, std::move(name)};
    }
    static Audience everyone() { return Audience{Kind::everyone, false, std::nullopt}; }
    static Audience unknown() { return Audience{}; }

    /// Builds the audience from the three fields, comparing texts exactly: "you" (copied when the
    /// position is "cc" or "bcc"), "others" (the name trimmed of spaces and tabs, absent when nothing
    /// is left), "everyone"; anything else, or no `askedOf`, is unknown.
    static Audience from(const std::optional<QString>& askedOf, const std::optional<QString>& name,
                         const std::optional<QString>& position);
    /// The audience of a to-do made from e-mail.
    static Audience of(const TodoTask& task);

    /// The localised text that describes the audience; absent for `unknown`.
    std::optional<QString> label() const;

    /// Same case and equal payload of that case; payload fields of other cases play no part.
    friend bool operator==(const Audience& a, const Audience& b) {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Kind::you:
            return a.copied == b.copied;
        case Kind::someoneElse:
            return a.name == b.name;
        case Kind::everyone:
        case Kind::unknown:
            return true;
        }
        return true;
    }
};

} // namespace velto
