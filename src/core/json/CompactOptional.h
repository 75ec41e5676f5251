#pragma once

#include <QMutex>
#include <QString>

#include <atomic>

#include <compare>
#include <cstdint>
#include <memory>
#include <unordered_map>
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
/// Copies share the block, counted, as QString shares its text: copying a record (the store
/// publishes shared copies of every record on each load) costs a count per present field, not an
/// allocation. Assigning gives the optional the other's block; emplace() writes in place only into
/// a block nobody else reads, else into a new one, so a copy never sees another's change. The count
/// is atomic, so copies may live on different threads, as the records' shared copies do. It moves as
/// its pointer, so records holding it still move as bytes. An optional of a lasting value
/// (lasting(): one of LastingValues, kept unchanged for the program's life) holds no block: it and
/// its copies read that value, and assigning to it gives it a block of its own.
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
        : m_bits(own(new Block(State::present(T(std::forward<U>(value))))))
    {
    }
    CompactOptional(const std::optional<T>& value)
    {
        if (value)
            m_bits = own(new Block(State::present(*value)));
    }
    CompactOptional(std::optional<T>&& value)
    {
        if (value)
            m_bits = own(new Block(State::present(std::move(*value))));
    }
    CompactOptional(const CompactOptional& other) noexcept
        : m_bits(other.m_bits)
    {
        hold();
    }
    CompactOptional(CompactOptional&& other) noexcept
        : m_bits(std::exchange(other.m_bits, 0))
    {
    }
    ~CompactOptional() { drop(); }

    /// An optional reading `value`, which must stay alive and unchanged for the program's life
    /// (LastingValues keeps such values) and be a present() one.
    static CompactOptional lasting(const T& value) noexcept
    {
        CompactOptional made;
        made.m_bits = reinterpret_cast<std::uintptr_t>(&value) | lastingBit;
        return made;
    }

    CompactOptional& operator=(const CompactOptional& other) noexcept
    {
        if (m_bits == other.m_bits)
            return *this;
        const std::uintptr_t kept = m_bits;
        m_bits = other.m_bits;
        hold();
        release(kept);
        return *this;
    }
    CompactOptional& operator=(CompactOptional&& other) noexcept
    {
        if (this != &other) {
            drop();
            m_bits = std::exchange(other.m_bits, 0);
        }
        return *this;
    }
    CompactOptional& operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }

    bool has_value() const noexcept { return m_bits != 0; }
    explicit operator bool() const noexcept { return has_value(); }

    /// An absent one reads as the value's absent state (a null string), as std::optional's
    /// disengaged value never could be read.
    const T& operator*() const& noexcept { return m_bits ? *get() : absentValue(); }
    const T* operator->() const noexcept { return &**this; }
    const T& value() const&
    {
        if (!m_bits)
            throw std::bad_optional_access();
        return *get();
    }
    template <typename U>
    T value_or(U&& fallback) const&
    {
        return m_bits ? *get() : static_cast<T>(std::forward<U>(fallback));
    }

    void reset() noexcept
    {
        drop();
        m_bits = 0;
    }
    template <typename... Args>
    const T& emplace(Args&&... args)
    {
        T made = State::present(T(std::forward<Args>(args)...));
        if (isOwnedAlone()) {
            block()->value = std::move(made);
        } else {
            const std::uintptr_t kept = m_bits;
            m_bits = own(new Block(std::move(made)));
            release(kept);
        }
        return *get();
    }

    operator std::optional<T>() const
    {
        if (!m_bits)
            return std::nullopt;
        return *get();
    }

    friend bool operator==(const CompactOptional& a, const CompactOptional& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || *a.get() == *b.get());
    }
    friend bool operator==(const CompactOptional& a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const CompactOptional& a, const std::optional<T>& b)
    {
        return a.has_value() == b.has_value() && (!a.has_value() || *a.get() == *b);
    }
    friend bool operator==(const CompactOptional& a, const T& b) { return a.has_value() && *a.get() == b; }

    /// Ordered as std::optional: absent before any value.
    friend bool operator<(const CompactOptional& a, const CompactOptional& b)
    {
        if (!b.has_value())
            return false;
        return !a.has_value() || *a.get() < *b.get();
    }

private:
    // The low bit of the pointer marks a lasting value, which is not ours to delete.
    static constexpr std::uintptr_t lastingBit = 1;
    static_assert(alignof(T) > 1);

    // A present value of our own, with the number of optionals sharing it.
    struct Block {
        explicit Block(T&& made)
            : value(std::move(made))
        {
        }
        explicit Block(const T& made)
            : value(made)
        {
        }
        T value;
        std::atomic<int> holders{1};
    };
    static_assert(alignof(Block) > 1);

    static std::uintptr_t own(Block* made) noexcept { return reinterpret_cast<std::uintptr_t>(made); }
    bool isLasting() const noexcept { return (m_bits & lastingBit) != 0; }
    bool isOwned() const noexcept { return m_bits && !isLasting(); }
    Block* block() const noexcept { return reinterpret_cast<Block*>(m_bits); }
    bool isOwnedAlone() const noexcept
    {
        return isOwned() && block()->holders.load(std::memory_order_acquire) == 1;
    }
    const T* get() const noexcept
    {
        if (isLasting())
            return reinterpret_cast<const T*>(m_bits & ~lastingBit);
        return &block()->value;
    }
    void hold() const noexcept
    {
        if (isOwned())
            block()->holders.fetch_add(1, std::memory_order_relaxed);
    }
    static void release(std::uintptr_t bits) noexcept
    {
        if (!bits || (bits & lastingBit))
            return;
        Block* shared = reinterpret_cast<Block*>(bits);
        if (shared->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete shared;
    }
    void drop() noexcept { release(m_bits); }

    static const T& absentValue() noexcept
    {
        static const T absent = State::absent();
        return absent;
    }

    // 0 when absent, else the address of a present() value's place: a block (maybe shared), or a
    // lasting value (lastingBit set). No mutable access to it is handed out, so a value is only
    // ever replaced through the members above, a shared one or a lasting one never.
    std::uintptr_t m_bits = 0;
};

/// Values many records repeat (a list's id, a person, a sender, a rule), each kept once for the
/// program's life, so that the optionals holding one need no block of their own: the records of a
/// large account name a few dozen lists and people tens of thousands of times. Bounded in number and
/// length, so a stream of distinct values cannot grow it without end; past the bounds a value gets
/// a plain optional. Safe to use from any thread.
template <typename T>
class LastingValues {
public:
    static constexpr std::size_t maxValues = 4096;

    /// An optional of `value`: a lasting one when `value` is short enough (`length` counts its
    /// characters) and there is room, else a plain one.
    static CompactOptional<T> of(T value, qsizetype length)
    {
        constexpr qsizetype maxLength = 128;
        if (length > maxLength)
            return CompactOptional<T>(std::move(value));
        Table& table = instance();
        QMutexLocker lock(&table.mutex);
        if (const auto it = table.values.find(value); it != table.values.end())
            return CompactOptional<T>::lasting(*it->second);
        if (table.values.size() >= maxValues)
            return CompactOptional<T>(std::move(value));
        // The key and the kept value are the same text: made present once, shared by both.
        T kept = *CompactOptional<T>(std::move(value));
        auto made = std::make_unique<const T>(kept);
        const T& lasting = *made;
        table.values.emplace(std::move(kept), std::move(made));
        return CompactOptional<T>::lasting(lasting);
    }

private:
    struct Table {
        QMutex mutex;
        std::unordered_map<T, std::unique_ptr<const T>> values;
    };
    // Never destroyed: optionals in objects that outlive the statics still read their values.
    static Table& instance()
    {
        static Table* table = new Table;
        return *table;
    }
};

/// An optional text of a record, one pointer wide: a to-do holds about thirty.
using OptionalText = CompactOptional<QString>;

} // namespace velto
