#pragma once

#include <QString>

#include <compare>
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace velto {

/// How a type looks when absent, for an optional of it. A specialisation provides absent() and
/// present(): absent() is what an absent optional reads as (a null string), present() turns a value
/// that happens to look absent into an equal-looking one that is not (an empty string for a null
/// one), so a value that was given always reads back as given.
template <typename T>
struct AbsentState;

template <>
struct AbsentState<QString> {
    static QString absent() noexcept { return {}; }
    static QString present(QString v)
    {
        if (v.isNull())
            return QString(0, Qt::Uninitialized); // empty, not null
        return v;
    }
};

/// std::optional's interface in the room of one pointer: a present value lives in a block of its
/// own, an absent one costs nothing more. A to-do holds about thirty optional texts and ids and most
/// of them are absent on most to-dos, so an account of tens of thousands of to-dos keeps a few
/// hundred thousand of them: as values with a flag each (std::optional<QString>, 32 bytes) or in
/// the value's own null state (24) they were most of a record's size. Reading and assigning work as
/// with std::optional, and it converts both ways. A given value is never mistaken for an absent one,
/// and one that looks absent reads back as the equal-looking present one (AbsentState::present: an
/// empty string for a null one), as the records have always read.
///
/// A copy copies the value into a block of its own; assigning to a present one assigns in place.
/// It moves as its pointer, so records holding it still move as bytes.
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
        : m_value(new T(State::present(T(std::forward<U>(value)))))
    {
    }
    CompactOptional(const std::optional<T>& value)
    {
        if (value)
            m_value = new T(State::present(*value));
    }
    CompactOptional(std::optional<T>&& value)
    {
        if (value)
            m_value = new T(State::present(std::move(*value)));
    }
    CompactOptional(const CompactOptional& other)
        : m_value(other.m_value ? new T(*other.m_value) : nullptr)
    {
    }
    CompactOptional(CompactOptional&& other) noexcept
        : m_value(std::exchange(other.m_value, nullptr))
    {
    }
    ~CompactOptional() { delete m_value; }

    CompactOptional& operator=(const CompactOptional& other)
    {
        if (this == &other)
            return *this;
        if (!other.m_value)
            reset();
        else if (m_value)
            *m_value = *other.m_value;
        else
            m_value = new T(*other.m_value);
        return *this;
    }
    CompactOptional& operator=(CompactOptional&& other) noexcept
    {
        if (this != &other) {
            delete m_value;
            m_value = std::exchange(other.m_value, nullptr);
        }
        return *this;
    }
    CompactOptional& operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }

    bool has_value() const noexcept { return m_value != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }

    /// An absent one reads as the value's absent state (a null string), as std::optional's
    /// disengaged value never could be read.
    const T& operator*() const& noexcept { return m_value ? *m_value : absentValue(); }
    const T* operator->() const noexcept { return &**this; }
    const T& value() const&
    {
        if (!m_value)
            throw std::bad_optional_access();
        return *m_value;
    }
    template <typename U>
    T value_or(U&& fallback) const&
    {
        return m_value ? *m_value : static_cast<T>(std::forward<U>(fallback));
    }

    void reset() noexcept
    {
        delete m_value;
        m_value = nullptr;
    }
    template <typename... Args>
    const T& emplace(Args&&... args)
    {
        T made = State::present(T(std::forward<Args>(args)...));
        if (m_value)
            *m_value = std::move(made);
        else
            m_value = new T(std::move(made));
        return *m_value;
    }

    operator std::optional<T>() const
    {
        if (!m_value)
            return std::nullopt;
        return *m_value;
    }

    friend bool operator==(const CompactOptional& a, const CompactOptional& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || *a.m_value == *b.m_value);
    }
    friend bool operator==(const CompactOptional& a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const CompactOptional& a, const std::optional<T>& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || *a.m_value == *b);
    }
    friend bool operator==(const CompactOptional& a, const T& b) { return a.has_value() && *a.m_value == b; }

    /// Ordered as std::optional: absent before any value.
    friend bool operator<(const CompactOptional& a, const CompactOptional& b)
    {
        if (!b.has_value())
            return false;
        return !a.has_value() || *a.m_value < *b.m_value;
    }

private:
    static const T& absentValue() noexcept
    {
        static const T absent = State::absent();
        return absent;
    }

    // Null when absent; a present value is always one present() gave. No mutable access to it is
    // handed out, so a value is only ever replaced through the members above.
    T* m_value = nullptr;
};

/// An optional text of a record, one pointer wide: a to-do holds about thirty.
using OptionalText = CompactOptional<QString>;

} // namespace velto
