#pragma once

// Reading and writing the service's JSON.
//
// nlohmann::json is used for every reply and cache file because it keeps integers and fractions
// apart (7 and 7.0 differ) and reports integers beyond 64 bits as such. Its own get<int64_t>()
// silently truncates fractions and wraps large values, so every read here checks the JSON type
// first and fails with a DecodingError that carries the coding path of the offending value.

#include "core/json/CompactOptional.h"
#include "platform/JsonInstances.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

using Json = nlohmann::json;

/// One step of a coding path: an object key or an array index.
struct CodingKey {
    std::string key;
    std::optional<std::size_t> index;
};

/// Where in a JSON document a value sits, outermost first.
using CodingPath = std::vector<CodingKey>;

/// Text form of a coding path, such as "tasks[2].category_ids[0]".
QString codingPathText(const CodingPath& path);

/// A reply or cache file that does not have the shape a record needs.
class DecodingError : public std::runtime_error {
public:
    enum class Kind {
        KeyNotFound,   // a required key is missing
        TypeMismatch,  // a present value has the wrong type
        ValueNotFound, // a required value is null
        DataCorrupted, // not JSON at all
    };

    DecodingError(Kind kind, CodingPath path, QString description);

    Kind kind() const { return m_kind; }
    const CodingPath& codingPath() const { return m_path; }
    QString codingPathText() const { return velto::codingPathText(m_path); }
    const QString& description() const { return m_description; }

private:
    Kind m_kind;
    CodingPath m_path;
    QString m_description;
};

/// Reads and writes one type. Specialised for the scalars here and by every record.
/// A specialisation has `static T decode(const Json&, const CodingPath&)` and
/// `static Json encode(const T&)`.
template <typename T>
struct Codec;

namespace json_detail {
[[noreturn]] void typeMismatch(const CodingPath& path, const char* expected, const Json& found);
CodingPath append(const CodingPath& path, std::string_view key);
CodingPath append(const CodingPath& path, std::size_t index);
} // namespace json_detail

template <>
struct Codec<QString> {
    static QString decode(const Json& j, const CodingPath& path);
    static Json encode(const QString& s) { return s.toStdString(); }
};

template <>
struct Codec<bool> {
    static bool decode(const Json& j, const CodingPath& path);
    static Json encode(bool b) { return b; }
};

/// Whole numbers: only a JSON integer that fits a signed 64-bit value (7.0 and 2^63 fail).
template <>
struct Codec<std::int64_t> {
    static std::int64_t decode(const Json& j, const CodingPath& path);
    static Json encode(std::int64_t v) { return v; }
};

template <>
struct Codec<double> {
    static double decode(const Json& j, const CodingPath& path);
    static Json encode(double v) { return v; }
};

template <>
struct Codec<QStringList> {
    static QStringList decode(const Json& j, const CodingPath& path);
    static Json encode(const QStringList& list);
};

template <typename T>
struct Codec<std::vector<T>> {
    static std::vector<T> decode(const Json& j, const CodingPath& path)
    {
        if (!j.is_array())
            json_detail::typeMismatch(path, "array", j);
        std::vector<T> out;
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // A null element is decoded like any other value, so it fails with the element's own error.
            out.push_back(Codec<T>::decode(j[i], json_detail::append(path, i)));
        }
        return out;
    }
    static Json encode(const std::vector<T>& values)
    {
        Json out = Json::array();
        for (const auto& v : values)
            out.push_back(Codec<T>::encode(v));
        return out;
    }
};

/// A shared immutable value is written and read as the value itself.
template <typename T>
struct Codec<std::shared_ptr<const T>> {
    static std::shared_ptr<const T> decode(const Json& j, const CodingPath& path)
    {
        return std::make_shared<const T>(Codec<T>::decode(j, path));
    }
    static Json encode(const std::shared_ptr<const T>& value) { return Codec<T>::encode(*value); }
};

/// Decodes a value of type T found at `path`.
template <typename T>
T decodeJson(const Json& j, const CodingPath& path = {})
{
    return Codec<T>::decode(j, path);
}

template <typename T>
Json encodeJson(const T& value)
{
    return Codec<T>::encode(value);
}

/// Parses bytes as JSON; text that is not JSON, or that nests deeper than `maxJsonDepth`, fails
/// with DecodingError::Kind::DataCorrupted.
Json parseJson(const QByteArray& bytes);

/// Reads a T straight from JSON bytes, for types whose documents are large enough that building
/// the whole document first costs more than the records themselves. Specialised next to such a
/// record with `static T decode(const QByteArray&)`: it must give what the document path gives
/// (the same value, or the same DecodingError). Most types have none and go through the document.
template <typename T>
struct BytesCodec;

/// True when T has a BytesCodec.
template <typename T>
concept ReadFromBytes = requires(const QByteArray& bytes) {
    { BytesCodec<T>::decode(bytes) } -> std::same_as<T>;
};

/// Parses bytes and decodes a T from them.
template <typename T>
T decodeJsonBytes(const QByteArray& bytes)
{
    if constexpr (ReadFromBytes<T>)
        return BytesCodec<T>::decode(bytes);
    else
        return decodeJson<T>(parseJson(bytes));
}

/// Compact JSON bytes of a value.
QByteArray jsonBytes(const Json& j);

/// Reads the keys of one JSON object. A missing key and null both read as absent; a present value
/// of the wrong type fails with the path of that value; keys nobody asks for are ignored.
class ObjectReader {
public:
    /// Fails with a type mismatch when `j` is not an object.
    ObjectReader(const Json& j, CodingPath path);

    /// A value that must be present and not null.
    template <typename T>
    T required(std::string_view key) const
    {
        auto it = m_json.find(key);
        const CodingPath path = json_detail::append(m_path, key);
        if (it == m_json.end())
            throw DecodingError(DecodingError::Kind::KeyNotFound, m_path,
                                QStringLiteral("No value associated with key \"%1\".")
                                    .arg(QString::fromUtf8(key.data(), qsizetype(key.size()))));
        if (it->is_null())
            throw DecodingError(DecodingError::Kind::ValueNotFound, path,
                                QStringLiteral("Expected a value but found null instead."));
        return Codec<T>::decode(*it, path);
    }

    /// A value that may be missing or null.
    template <typename T>
    std::optional<T> optional(std::string_view key) const
    {
        auto it = m_json.find(key);
        if (it == m_json.end() || it->is_null())
            return std::nullopt;
        return Codec<T>::decode(*it, json_detail::append(m_path, key));
    }

    template <typename T>
    void read(std::string_view key, std::optional<T>& out) const
    {
        out = optional<T>(key);
    }
    template <typename T>
    void read(std::string_view key, CompactOptional<T>& out) const
    {
        out = optional<T>(key);
    }

    bool contains(std::string_view key) const { return m_json.contains(key); }
    const Json& json() const { return m_json; }
    const CodingPath& path() const { return m_path; }

private:
    const Json& m_json;
    CodingPath m_path;
};

/// Builds one JSON object; absent optional values leave their key out (never null).
class ObjectWriter {
public:
    template <typename T>
    ObjectWriter& put(const char* key, const T& value)
    {
        m_json[key] = Codec<T>::encode(value);
        return *this;
    }

    template <typename T>
    ObjectWriter& put(const char* key, const std::optional<T>& value)
    {
        if (value)
            m_json[key] = Codec<T>::encode(*value);
        return *this;
    }
    template <typename T>
    ObjectWriter& put(const char* key, const CompactOptional<T>& value)
    {
        if (value)
            m_json[key] = Codec<T>::encode(*value);
        return *this;
    }

    Json take() { return std::move(m_json); }

private:
    Json m_json = Json::object();
};

} // namespace velto

// QString is written and read as a JSON string wherever nlohmann's own conversions are used.
namespace nlohmann {
template <>
struct adl_serializer<QString> {
    static void to_json(json& j, const QString& s) { j = s.toStdString(); }
    static void from_json(const json& j, QString& s) { s = velto::Codec<QString>::decode(j, {}); }
};
} // namespace nlohmann
