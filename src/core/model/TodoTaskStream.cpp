// Lists of to-dos read straight from JSON bytes: the parser's events fill the records as they come,
// so no document of the whole list is ever built. A large account's reply or cache file is tens of
// megabytes; as a document it costs several times that in memory and most of the time of reading
// it. Only a to-do's steps and category ids, which are small, are gathered as a document of their
// own and decoded by their codecs.
//
// The fast path knows no error messages: at the first value that does not fit it gives up, and the
// bytes are decoded again through the document, whose codecs name the error and its coding path
// (or, where the same key came twice and a later value mends an earlier one, give the same
// records). So both ways agree on every input; only well-formed lists take the fast path.

#include "core/model/TodoTaskStream.h"

#include "platform/BoundedJson.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <iterator>
#include <limits>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace velto {

namespace {

using json = nlohmann::json;

enum class Kind : std::uint8_t { Unknown, Id, Text, Flag, Number, Ref, Steps, Categories };

struct Field {
    Kind kind = Kind::Unknown;
    OptionalText TodoTask::*text = nullptr;
    std::optional<bool> TodoTask::*flag = nullptr;
    std::optional<std::int64_t> TodoTask::*number = nullptr;
    OptionalID TodoTask::*ref = nullptr;
    /// A value many to-dos repeat (a list's id, a sender, a repeat rule): one string serves them.
    bool repeated = false;
};

Field text(OptionalText TodoTask::*m)
{
    return {Kind::Text, m, nullptr, nullptr, nullptr};
}
Field repeatedText(OptionalText TodoTask::*m)
{
    return {Kind::Text, m, nullptr, nullptr, nullptr, true};
}
Field flag(std::optional<bool> TodoTask::*m)
{
    return {Kind::Flag, nullptr, m, nullptr, nullptr};
}
Field number(std::optional<std::int64_t> TodoTask::*m)
{
    return {Kind::Number, nullptr, nullptr, m, nullptr};
}
Field ref(OptionalID TodoTask::*m)
{
    return {Kind::Ref, nullptr, nullptr, nullptr, m, true};
}

// Every key Codec<TodoTask> reads, with the same type rules.
const std::unordered_map<std::string_view, Field>& fields()
{
    static const std::unordered_map<std::string_view, Field> table = {
        {"id", Field{Kind::Id}},
        {"title", text(&TodoTask::title)},
        {"notes", text(&TodoTask::notes)},
        {"due_at", text(&TodoTask::due_at)},
        {"reminder_at", text(&TodoTask::reminder_at)},
        {"important", flag(&TodoTask::important)},
        {"completed_at", text(&TodoTask::completed_at)},
        {"source_message_id", text(&TodoTask::source_message_id)},
        {"source_thread_id", text(&TodoTask::source_thread_id)},
        {"created_at", text(&TodoTask::created_at)},
        {"suggested", flag(&TodoTask::suggested)},
        {"source_from", repeatedText(&TodoTask::source_from)},
        {"deadline_inferred", flag(&TodoTask::deadline_inferred)},
        {"auto_evidence", text(&TodoTask::auto_evidence)},
        {"list_id", ref(&TodoTask::list_id)},
        {"repeat", repeatedText(&TodoTask::repeat)},
        {"in_my_day", flag(&TodoTask::in_my_day)},
        {"my_day_added_at", text(&TodoTask::my_day_added_at)},
        {"position", number(&TodoTask::position)},
        {"steps", Field{Kind::Steps}},
        {"file_count", number(&TodoTask::file_count)},
        {"category_ids", Field{Kind::Categories}},
        {"auto_source", repeatedText(&TodoTask::auto_source)},
        {"auto_asked_of", repeatedText(&TodoTask::auto_asked_of)},
        {"auto_asked_name", repeatedText(&TodoTask::auto_asked_name)},
        {"auto_summary", text(&TodoTask::auto_summary)},
        {"auto_position", repeatedText(&TodoTask::auto_position)},
        {"auto_done_reason", repeatedText(&TodoTask::auto_done_reason)},
        {"auto_done_evidence", text(&TodoTask::auto_done_evidence)},
        {"auto_event", flag(&TodoTask::auto_event)},
        {"auto_event_at", text(&TodoTask::auto_event_at)},
        {"auto_event_all_day", flag(&TodoTask::auto_event_all_day)},
        {"calendar_added_at", text(&TodoTask::calendar_added_at)},
        {"owner_id", ref(&TodoTask::owner_id)},
        {"assigned_to", ref(&TodoTask::assigned_to)},
        {"assigned_by", ref(&TodoTask::assigned_by)},
        {"created_by", ref(&TodoTask::created_by)},
        {"completed_by", ref(&TodoTask::completed_by)},
        {"mailbox_id", ref(&TodoTask::mailbox_id)},
    };
    return table;
}

/// The quote that closes the string opening at `open`: one not preceded by an odd run of
/// backslashes. Null when the string is not closed.
const char* closingQuote(const char* open, const char* end)
{
    const char* q = open + 1;
    while (true) {
        q = static_cast<const char*>(std::memchr(q, '"', std::size_t(end - q)));
        if (!q)
            return nullptr;
        const char* b = q;
        while (b > open + 1 && b[-1] == '\\')
            --b;
        if ((q - b) % 2 == 0)
            return q;
        ++q;
    }
}

/// One step of a scan that follows only the nesting: past a string, or past a bracket counted
/// into `level`. Null at a string that is not closed.
const char* nestingStep(const char* p, const char* end, int& level)
{
    switch (*p) {
    case '"':
        p = closingQuote(p, end);
        return p ? p + 1 : nullptr;
    case '{':
    case '[':
        ++level;
        break;
    case '}':
    case ']':
        --level;
        break;
    default:
        break;
    }
    return p + 1;
}

/// An upper bound of the to-dos in `bytes`: the objects that open at the depth of the list's
/// elements (1 for a bare list, 2 inside a reply's object), strings skipped. The list then grows
/// once to its size: doubling a vector of 10k records (about 1 KB each) moves them a dozen times,
/// keeps a third of its capacity unused and, while it moves, holds the old and the new block.
std::size_t objectsAtDepth(const QByteArray& bytes, int depth)
{
    std::size_t count = 0;
    int level = 0;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    while (p && p < end) {
        if (*p == '{' && level == depth)
            ++count;
        p = nestingStep(p, end, level);
    }
    return count;
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// For a bare list of objects (`[{…}, {…}]`, white space and a byte order mark allowed): where
/// each object opens and where it ends (past its closing brace). None for any other shape, which
/// is left to the parser to read or reject. Strings are skipped; brackets inside an object are
/// only counted, so a mismatch there is found by the parser of that part, but an object must end
/// with a brace.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>> listedObjects(const QByteArray& bytes)
{
    const char* const base = bytes.constData();
    const char* const end = base + bytes.size();
    const char* p = base;
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
    while (p < end && blank(*p))
        ++p;
    if (p == end || *p != '[')
        return std::nullopt;
    ++p;
    std::vector<std::pair<std::size_t, std::size_t>> objects;
    int level = 1;
    bool valueNext = true; // after the opening bracket or a comma
    while (p < end) {
        if (level > 1) {
            const char c = *p;
            p = nestingStep(p, end, level);
            if (!p)
                return std::nullopt;
            if (level == 1) {
                if (c != '}')
                    return std::nullopt;
                objects.back().second = std::size_t(p - base);
            }
            continue;
        }
        const char c = *p;
        if (c == '{' && valueNext) {
            objects.emplace_back(std::size_t(p - base), 0);
            valueNext = false;
            ++level;
        } else if (c == ',' && !valueNext) {
            valueNext = true;
        } else if (c == ']' && (!valueNext || objects.empty())) {
            for (++p; p < end && blank(*p);)
                ++p;
            if (p != end)
                return std::nullopt;
            return objects;
        } else if (!blank(c)) {
            return std::nullopt;
        }
        ++p;
    }
    return std::nullopt;
}

/// The parser's events turned into to-dos. Every method answers false at the first thing that
/// does not fit, which ends the parse.
class TaskListReader {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    /// With a `member`, the document is an object and the list is that member's value.
    explicit TaskListReader(std::optional<std::string_view> member, std::size_t expected = 0)
        : m_member(member)
        , m_expected(expected)
    {
    }

    /// Reads a bare list into `places`, which it must fill exactly, instead of a vector of its own.
    explicit TaskListReader(std::span<TodoTask> places)
        : m_places(places)
        , m_intoPlaces(true)
    {
    }

    /// The list, when the document was read to its end and held one.
    std::optional<std::vector<TodoTask>> take()
    {
        if (!m_done)
            return std::nullopt;
        return std::move(m_tasks);
    }

    /// Whether the document was a list that filled the places exactly.
    bool filledPlaces() const { return m_done && m_filled == m_places.size(); }

    bool null() { return scalar(Scalar::Null); }
    bool boolean(bool value)
    {
        m_bool = value;
        return scalar(Scalar::Bool);
    }
    bool number_integer(number_integer_t value)
    {
        m_int = value;
        return scalar(Scalar::Int);
    }
    bool number_unsigned(number_unsigned_t value)
    {
        m_unsigned = value;
        // A whole number beyond Int64 fits no field of a to-do.
        if (value > number_unsigned_t(std::numeric_limits<std::int64_t>::max()))
            return scalar(Scalar::BigUnsigned);
        m_int = std::int64_t(value);
        return scalar(Scalar::Unsigned);
    }
    bool number_float(number_float_t value, const string_t&)
    {
        m_float = value;
        return scalar(Scalar::Float);
    }
    bool string(string_t& value)
    {
        m_string = &value;
        return scalar(Scalar::String);
    }
    bool binary(binary_t&) { return false; }

    bool key(string_t& value)
    {
        if (m_levels.empty())
            return false;
        switch (m_levels.back()) {
        case Level::Wrapper:
            m_atMember = value == *m_member;
            return true;
        case Level::Task: {
            const auto& table = fields();
            const auto it = table.find(std::string_view(value));
            m_field = it == table.end() ? Field{} : it->second;
            return true;
        }
        case Level::Capture:
            return m_capture->key(value);
        default:
            return true;
        }
    }

    bool start_object(std::size_t size) { return open(false, size); }
    bool start_array(std::size_t size) { return open(true, size); }
    bool end_object() { return close(false); }
    bool end_array() { return close(true); }

    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&)
    {
        return false;
    }

private:
    // What the container being read is: the object around the list, the list, one to-do, a value
    // nobody reads (skipped), or a to-do's steps or category ids (gathered as a document).
    enum class Level : std::uint8_t { Wrapper, List, Task, Skip, Capture };
    enum class Scalar : std::uint8_t { Null, Bool, Int, Unsigned, BigUnsigned, Float, String };

    bool scalar(Scalar type)
    {
        if (m_levels.empty())
            return false; // the document is one bare value
        switch (m_levels.back()) {
        case Level::Skip:
            return true;
        case Level::Capture:
            return forwardScalar(type);
        case Level::Wrapper:
            // The list's member must be an array; other members are not read.
            return !m_atMember;
        case Level::List:
            return false; // an element that is not an object
        case Level::Task:
            return assign(type);
        }
        return false;
    }

    bool forwardScalar(Scalar type)
    {
        switch (type) {
        case Scalar::Null:
            return m_capture->null();
        case Scalar::Bool:
            return m_capture->boolean(m_bool);
        case Scalar::Int:
            return m_capture->number_integer(m_int);
        case Scalar::Unsigned:
        case Scalar::BigUnsigned:
            return m_capture->number_unsigned(m_unsigned);
        case Scalar::Float:
            return m_capture->number_float(m_float, string_t());
        case Scalar::String:
            return m_capture->string(*m_string);
        }
        return false;
    }

    QString takeText() const { return QString::fromUtf8(m_string->data(), qsizetype(m_string->size())); }

    /// The value kept in `seen` for `key`, else `make()`'s, kept there while the table has room.
    template <typename Map, typename Key, typename Make>
    static typename Map::mapped_type remembered(Map& seen, const Key& key, Make make)
    {
        if (const auto it = seen.find(key); it != seen.end())
            return it->second;
        typename Map::mapped_type made = make();
        if (seen.size() < maxRepeatedValues)
            seen.emplace(key, made);
        return made;
    }

    /// takeText() for a field whose values repeat, as the record's optional: equal values share
    /// one lasting value (LastingValues). Ten thousand to-dos name a few dozen lists, people and
    /// senders; each copy of such a value would cost a string and a block of its own for the life
    /// of the records.
    OptionalText takeRepeatedText()
    {
        if (m_string->size() > maxRepeatedBytes)
            return takeText();
        return remembered(m_repeated, *m_string, [this] {
            QString text = takeText();
            const qsizetype length = text.size();
            return LastingValues<QString>::of(std::move(text), length);
        });
    }

    std::optional<FlexibleID> idValue(Scalar type)
    {
        if (type == Scalar::String)
            return FlexibleID(takeText());
        if (type == Scalar::Int || type == Scalar::Unsigned)
            return FlexibleID(QString::number(qlonglong(m_int)));
        return std::nullopt;
    }

    /// idValue() of a reference to a list, a person or a mailbox: its values repeat, so equal
    /// ones share a lasting id, as takeRepeatedText() does.
    std::optional<OptionalID> refValue(Scalar type)
    {
        const auto lasting = [](QString text) {
            const qsizetype length = text.size();
            return LastingValues<FlexibleID>::of(FlexibleID(std::move(text)), length);
        };
        if (type == Scalar::String) {
            if (m_string->size() > maxRepeatedBytes)
                return OptionalID(FlexibleID(takeText()));
            return remembered(m_repeatedRefs, *m_string, [&] { return lasting(takeText()); });
        }
        if (type == Scalar::Int || type == Scalar::Unsigned) {
            return remembered(m_repeatedNumbers, m_int,
                              [&] { return lasting(QString::number(qlonglong(m_int))); });
        }
        return std::nullopt;
    }

    bool assign(Scalar type)
    {
        switch (m_field.kind) {
        case Kind::Unknown:
            return true;
        case Kind::Id:
            if (auto id = idValue(type)) {
                m_task->id = std::move(*id);
                m_haveID = true;
                return true;
            }
            return false;
        case Kind::Text:
            if (type == Scalar::Null)
                (m_task->*m_field.text).reset();
            else if (type == Scalar::String)
                m_task->*m_field.text = m_field.repeated ? takeRepeatedText() : takeText();
            else
                return false;
            return true;
        case Kind::Flag:
            if (type == Scalar::Null)
                (m_task->*m_field.flag).reset();
            else if (type == Scalar::Bool)
                m_task->*m_field.flag = m_bool;
            else
                return false;
            return true;
        case Kind::Number:
            if (type == Scalar::Null)
                (m_task->*m_field.number).reset();
            else if (type == Scalar::Int || type == Scalar::Unsigned)
                m_task->*m_field.number = m_int;
            else
                return false;
            return true;
        case Kind::Ref:
            if (type == Scalar::Null) {
                (m_task->*m_field.ref).reset();
                return true;
            }
            if (auto id = refValue(type)) {
                m_task->*m_field.ref = std::move(*id);
                return true;
            }
            return false;
        case Kind::Steps:
            if (type != Scalar::Null)
                return false;
            m_task->steps.reset();
            return true;
        case Kind::Categories:
            if (type != Scalar::Null)
                return false;
            m_task->category_ids.reset();
            return true;
        }
        return false;
    }

    bool open(bool array, std::size_t size)
    {
        // The same bound as every document read from a file or a reply.
        if (++m_depth > maxJsonDepth)
            return false;
        if (m_levels.empty()) {
            if (m_member ? array : !array)
                return false;
            m_levels.push_back(m_member ? Level::Wrapper : Level::List);
            if (array) {
                m_tasks.clear();
                m_tasks.reserve(m_expected);
            }
            return true;
        }
        switch (m_levels.back()) {
        case Level::Skip:
            m_levels.push_back(Level::Skip);
            return true;
        case Level::Capture:
            m_levels.push_back(Level::Capture);
            return array ? m_capture->start_array(size) : m_capture->start_object(size);
        case Level::Wrapper:
            if (!m_atMember) {
                m_levels.push_back(Level::Skip);
                return true;
            }
            if (!array)
                return false;
            m_tasks.clear();
            m_tasks.reserve(m_expected);
            m_haveList = false;
            m_levels.push_back(Level::List);
            return true;
        case Level::List:
            if (array)
                return false;
            // Each record is filled where it stays: moving a record of some 800 bytes, with its
            // strings, costs about as much as reading its fields.
            if (m_intoPlaces) {
                if (m_filled == m_places.size())
                    return false;
                m_task = &m_places[m_filled++];
            } else {
                m_task = &m_tasks.emplace_back();
            }
            m_haveID = false;
            m_field = Field{};
            m_levels.push_back(Level::Task);
            return true;
        case Level::Task:
            if (m_field.kind == Kind::Unknown) {
                m_levels.push_back(Level::Skip);
                return true;
            }
            if (!array || (m_field.kind != Kind::Steps && m_field.kind != Kind::Categories))
                return false;
            m_captured = json();
            m_capture.emplace(m_captured, /*allow_exceptions=*/false);
            m_levels.push_back(Level::Capture);
            return m_capture->start_array(size);
        }
        return false;
    }

    bool close(bool array)
    {
        --m_depth;
        if (m_levels.empty())
            return false;
        const Level level = m_levels.back();
        m_levels.pop_back();
        switch (level) {
        case Level::Skip:
            return true;
        case Level::Capture:
            if (!(array ? m_capture->end_array() : m_capture->end_object()))
                return false;
            if (m_levels.back() == Level::Capture)
                return true;
            return decodeCaptured();
        case Level::Task:
            return m_haveID;
        case Level::List:
            if (m_levels.empty())
                m_done = true;
            else
                m_haveList = true;
            return true;
        case Level::Wrapper:
            m_done = m_haveList;
            return m_haveList;
        }
        return false;
    }

    bool decodeCaptured()
    {
        try {
            if (m_field.kind == Kind::Steps)
                m_task->steps = Codec<std::vector<TaskStep>>::decode(m_captured, {});
            else
                m_task->category_ids = Codec<std::vector<FlexibleID>>::decode(m_captured, {});
        } catch (const DecodingError&) {
            return false;
        }
        m_capture.reset();
        return true;
    }

    std::optional<std::string_view> m_member;
    std::size_t m_expected = 0;
    std::vector<Level> m_levels;
    int m_depth = 0;
    bool m_atMember = false;
    bool m_haveList = false;
    bool m_done = false;

    std::vector<TodoTask> m_tasks;
    std::span<TodoTask> m_places;
    std::size_t m_filled = 0;
    bool m_intoPlaces = false;
    TodoTask* m_task = nullptr; // the record being read, in `m_tasks` or `m_places`
    bool m_haveID = false;
    Field m_field;

    bool m_bool = false;
    std::int64_t m_int = 0;
    number_unsigned_t m_unsigned = 0;
    number_float_t m_float = 0;
    string_t* m_string = nullptr;

    // The values of repeated fields read so far, bounded: a file of unique values must not grow
    // the table without end.
    static constexpr std::size_t maxRepeatedBytes = 128;
    static constexpr std::size_t maxRepeatedValues = 4096;
    std::unordered_map<std::string, OptionalText> m_repeated;
    std::unordered_map<std::string, OptionalID> m_repeatedRefs;
    std::unordered_map<std::int64_t, OptionalID> m_repeatedNumbers;

    json m_captured;
    std::optional<nlohmann::detail::json_sax_dom_parser<json>> m_capture;
};

/// The characters of one part of a list, read in place as a list of its own: "[", the bytes
/// from `from` to `to`, "]". The parser reads it as it reads a pointer range, without a copy of
/// the part.
class BracketedPart {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    BracketedPart(const char* from, const char* to, std::size_t at)
        : m_from(from)
        , m_size(std::size_t(to - from))
        , m_at(at)
    {
    }
    /// The position past the closing bracket.
    static std::size_t end(const char* from, const char* to) { return std::size_t(to - from) + 2; }

    char operator*() const { return m_at == 0 ? '[' : m_at <= m_size ? m_from[m_at - 1] : ']'; }
    BracketedPart& operator++()
    {
        ++m_at;
        return *this;
    }
    BracketedPart operator++(int)
    {
        BracketedPart before = *this;
        ++m_at;
        return before;
    }
    friend bool operator==(const BracketedPart& a, const BracketedPart& b) { return a.m_at == b.m_at; }

private:
    const char* m_from;
    std::size_t m_size;
    std::size_t m_at;
};

/// readTodoTasks with the number of to-dos to make room for, when the caller already counted them.
std::optional<std::vector<TodoTask>> readCounted(const QByteArray& bytes,
                                                 std::optional<std::string_view> member, std::size_t expected)
{
    // A to-do takes at least a few bytes; a file of empty objects must not reserve gigabytes.
    const std::size_t bound = std::size_t(bytes.size()) / 64 + 16;
    TaskListReader reader(member, std::min(expected, bound));
    const char* begin = bytes.constData();
    try {
        if (!json::sax_parse(begin, begin + bytes.size(), &reader))
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return reader.take();
}

} // namespace

std::optional<std::vector<TodoTask>> readTodoTasks(const QByteArray& bytes,
                                                   std::optional<std::string_view> member)
{
    return readCounted(bytes, member, objectsAtDepth(bytes, member ? 2 : 1));
}

std::optional<std::vector<TodoTask>> readTodoTasksInParts(const QByteArray& bytes, int parts, int* split)
{
    if (split)
        *split = 1;
    const auto objects = parts > 1 ? listedObjects(bytes) : std::nullopt;
    const std::size_t count = objects ? objects->size() : 0;
    if (count < std::size_t(parts) * 2)
        return readTodoTasks(bytes);

    // The records go straight to their places in the one list: each part fills its own,
    // so nothing is moved once read. Each part is read as a list of its own — its objects, from
    // the first's opening brace to the last's closing one, in brackets — where it lies in the
    // bytes (the scan counted its objects already).
    std::vector<TodoTask> tasks(count);
    const auto readPart = [&bytes, &objects, &tasks, count, parts](std::size_t i) {
        const std::size_t first = count * i / std::size_t(parts), last = count * (i + 1) / std::size_t(parts);
        const char* const from = bytes.constData() + (*objects)[first].first;
        const char* const to = bytes.constData() + (*objects)[last - 1].second;
        TaskListReader reader(std::span<TodoTask>(tasks).subspan(first, last - first));
        try {
            return json::sax_parse(BracketedPart(from, to, 0),
                                   BracketedPart(from, to, BracketedPart::end(from, to)), &reader) &&
                   reader.filledPlaces();
        } catch (const std::exception&) {
            return false;
        }
    };
    // The futures wait for their threads when they end, before the list they fill does.
    std::vector<std::future<bool>> others;
    try {
        for (int i = 1; i < parts; ++i)
            others.push_back(std::async(std::launch::async, readPart, std::size_t(i)));
    } catch (const std::system_error&) {
        // No thread to be had: this one reads the rest too.
        for (int i = int(others.size()) + 1; i < parts; ++i)
            others.push_back(std::async(std::launch::deferred, readPart, std::size_t(i)));
    }
    bool read = readPart(0);
    for (auto& other : others)
        read = other.get() && read;
    // A part that does not fit gives up as the whole would; the whole is then read as one, so
    // every input that is not a clean list has one answer, whatever the split.
    if (!read)
        return readTodoTasks(bytes);
    if (split)
        *split = parts;
    return tasks;
}

std::vector<TodoTask> BytesCodec<std::vector<TodoTask>>::decode(const QByteArray& bytes)
{
    // A list of some 3k to-dos and more is read in parts side by side: at start the window waits
    // for it, and a 10k account read in one part finished well after the window was built. Smaller
    // ones are not worth the threads. Up to eight parts: a 50k account reads in about three
    // quarters of the time four parts take.
    constexpr qsizetype partlyFrom = 1024 * 1024;
    const int parts =
        bytes.size() < partlyFrom ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    if (auto tasks = readTodoTasksInParts(bytes, parts))
        return std::move(*tasks);
    return decodeJson<std::vector<TodoTask>>(parseJson(bytes));
}

std::vector<TodoTask> BytesCodec<std::vector<TodoTask>>::decodeMember(const QByteArray& bytes,
                                                                      std::string_view key)
{
    if (auto tasks = readTodoTasks(bytes, key))
        return std::move(*tasks);
    return ObjectReader(parseJson(bytes), {}).required<std::vector<TodoTask>>(key);
}

} // namespace velto
