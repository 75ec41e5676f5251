#pragma once

#include <QString>

#include <compare>
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace velto {

/// How a type marks "no value" in its own state, so an optional of it needs no flag of its own.
/// A specialisation provides isAbsent(), absent() and present(): present() turns a value that
/// happens to look absent into an equal-looking one that is not (an empty string for a null one),
/// so a value that was given always reads back as given.
template <typename T>
struct AbsentState;

template <>
struct AbsentState<QString> {
    static bool isAbsent(const QString& v) noexcept { return v.isNull(); }
    static QString absent() noexcept { return {}; }
    static QString present(QString v)
    {
        if (v.isNull())
            return QString(0, Qt::Uninitialized); // empty, not null
        return v;
    }
};

/// std::optional's interface over a value whose own state can say "absent" (a null QString):
/// a quarter smaller than std::optional<QString>, which adds a flag and its padding to every
/// field. Records with many optional texts (a to-do has about thirty) keep tens of thousands of
/// them, so the flag is worth saving. Reading and assigning work as with std::optional, and it
/// converts both ways; a given value is never mistaken for an absent one (AbsentState::present).
template <typename T>
class CompactOptional {
    using State = AbsentState<T>;

public:
    using value_type = T;

    CompactOptional() noexcept = default;
    CompactOptional(std::nullopt_t) noexcept {}
    template <typename U = T>
        requires std::constructible_from<T, U&&> &&
                 (!std::same_as<std::remove_cvref_t<U>, CompactOptional>) &&
                 (!std::same_as<std::remove_cvref_t<U>, std::nullopt_t>) &&
                 (!std::same_as<std::remove_cvref_t<U>, std::optional<T>>)
    CompactOptional(U&& value)
        : m_value(State::present(T(std::forward<U>(value))))
    {
    }
    CompactOptional(const std::optional<T>& value)
    {
        if (value)
            m_value = State::present(*value);
    }
    CompactOptional(std::optional<T>&& value)
    {
        if (value)
            m_value = State::present(std::move(*value));
    }

    CompactOptional& operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }

    bool has_value() const noexcept { return !State::isAbsent(m_value); }
    explicit operator bool() const noexcept { return has_value(); }

    const T& operator*() const& noexcept { return m_value; }
    const T* operator->() const noexcept { return &m_value; }
    const T& value() const&
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_value;
    }
    template <typename U>
    T value_or(U&& fallback) const&
    {
        return has_value() ? m_value : static_cast<T>(std::forward<U>(fallback));
    }

    void reset() noexcept { m_value = State::absent(); }
    template <typename... Args>
    const T& emplace(Args&&... args)
    {
        m_value = State::present(T(std::forward<Args>(args)...));
        return m_value;
    }

    operator std::optional<T>() const
    {
        if (!has_value())
            return std::nullopt;
        return m_value;
    }

    friend bool operator==(const CompactOptional& a, const CompactOptional& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == b.m_value);
    }
    friend bool operator==(const CompactOptional& a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const CompactOptional& a, const std::optional<T>& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || a.m_value == *b);
    }
    friend bool operator==(const CompactOptional& a, const T& b) { return a.has_value() && a.m_value == b; }

    /// Ordered as std::optional: absent before any value.
    friend bool operator<(const CompactOptional& a, const CompactOptional& b)
    {
        if (!b.has_value())
            return false;
        return !a.has_value() || a.m_value < b.m_value;
    }

private:
    // Absent when State::isAbsent(); only present() values are stored otherwise. No mutable
    // access to it is handed out: writing an absent-looking value through it would lose the
    // difference between "empty" and "not there".
    T m_value{};
};

/// An optional text of a record, without std::optional's flag: a to-do holds about thirty.
using OptionalText = CompactOptional<QString>;

} // namespace velto
