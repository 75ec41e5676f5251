/*
 * Turns JSON bytes into typed values and back, failing with a DecodingError instead of converting
 * loosely. Bytes pass through parseJson into a document, from which the codecs take values, each
 * testing the JSON type before it reads. The coding path is handed down by copy as decoding goes
 * deeper, so an error can name the value that failed. No state is kept between calls.
 */
#include "core/json/Json.h"

#include "platform/BoundedJson.h"

#include <limits>

namespace velto {

QString codingPathText(const CodingPath& path)
{
    QString out;
    for (const auto& step : path) {
        if (step.index) {
            out += QLatin1Char('[') + QString::number(qulonglong(*step.index)) + QLatin1Char(']');
        } else {
            // A dot goes only before a key that follows something: tasks, 2, title gives
            // "tasks[2].title", and an empty path gives an empty string.
            if (!out.isEmpty())
                out += QLatin1Char('.');
            out += QString::fromStdString(step.key);
        }
    }
    return out;
}

// The base class is initialised first, so the message is built from path and description before
// they are moved into the members. The velto:: prefix is needed because the member of the same
// name hides the free function.
DecodingError::DecodingError(Kind kind, CodingPath path, QString description)
    : std::runtime_error(
          (QStringLiteral("Decoding failed at '") + velto::codingPathText(path) + QStringLiteral("': ") + description)
              .toStdString())
    , m_kind(kind)
    , m_path(std::move(path))
    , m_description(std::move(description))
{
}

namespace json_detail {

static const char* typeName(const Json& j)
{
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer";
    case Json::value_t::number_float:
        return "number";
    case Json::value_t::string:
        return "string";
    case Json::value_t::array:
        return "array";
    case Json::value_t::object:
        return "object";
    default:
        return "value";
    }
}

void typeMismatch(const CodingPath& path, const char* expected, const Json& found)
{
    // Null gets its own kind, so a null inside an array fails as ValueNotFound with its index in
    // the path.
    if (found.is_null())
        throw DecodingError(DecodingError::Kind::ValueNotFound, path,
                            QStringLiteral("Expected %1 value but found null instead.").arg(QLatin1String(expected)));
    throw DecodingError(DecodingError::Kind::TypeMismatch, path,
                        QStringLiteral("Expected to decode %1 but found %2 instead.")
                            .arg(QLatin1String(expected), QLatin1String(typeName(found))));
}

CodingPath append(const CodingPath& path, std::string_view key)
{
    CodingPath out = path;
    out.push_back(CodingKey{std::string(key), std::nullopt});
    return out;
}

CodingPath append(const CodingPath& path, std::size_t index)
{
    CodingPath out = path;
    // The index marks this step as an array element; codingPathText tests it first and never reads
    // the empty key.
    out.push_back(CodingKey{std::string(), index});
    return out;
}

} // namespace json_detail

QString Codec<QString>::decode(const Json& j, const CodingPath& path)
{
    if (!j.is_string())
        json_detail::typeMismatch(path, "String", j);
    // The reference avoids a copy, and passing the size keeps text after an embedded NUL.
    const auto& s = j.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

bool Codec<bool>::decode(const Json& j, const CodingPath& path)
{
    if (!j.is_boolean())
        json_detail::typeMismatch(path, "Bool", j);
    return j.get<bool>();
}

std::int64_t Codec<std::int64_t>::decode(const Json& j, const CodingPath& path)
{
    // Must come before the signed test, since is_number_integer() is also true for unsigned
    // numbers: 9223372036854775808 would slip through there and wrap to a negative value.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            throw DecodingError(DecodingError::Kind::DataCorrupted, path,
                                QStringLiteral("Parsed JSON number does not fit in Int64."));
        return std::int64_t(v);
    }
    if (j.is_number_integer())
        return j.get<std::int64_t>();
    // Both 7.0 and 7.5 end here as DataCorrupted; text, null and other non-numbers go on to
    // typeMismatch, which doesn't return.
    if (j.is_number_float())
        throw DecodingError(DecodingError::Kind::DataCorrupted, path,
                            QStringLiteral("Parsed JSON number is not a whole number that fits in Int64."));
    json_detail::typeMismatch(path, "Int64", j);
}

double Codec<double>::decode(const Json& j, const CodingPath& path)
{
    // Integers are accepted too, so 7 reads as 7.0; beyond 2^53 they may be rounded.
    if (!j.is_number())
        json_detail::typeMismatch(path, "Double", j);
    return j.get<double>();
}

QStringList Codec<QStringList>::decode(const Json& j, const CodingPath& path)
{
    // Going through the vector codec gives a bad element an error with its own index.
    const auto values = Codec<std::vector<QString>>::decode(j, path);
    return QStringList(values.begin(), values.end());
}

Json Codec<QStringList>::encode(const QStringList& list)
{
    Json out = Json::array();
    for (const auto& s : list)
        out.push_back(s.toStdString());
    return out;
}

Json parseJson(const QByteArray& bytes)
{
    JsonProblem problem = JsonProblem::None;
    std::optional<Json> j = parseBoundedJson(std::string_view(bytes.constData(), std::size_t(bytes.size())), &problem);
    if (problem == JsonProblem::TooDeep)
        throw DecodingError(DecodingError::Kind::DataCorrupted, {},
                            QStringLiteral("The given data is nested more than %1 levels deep.").arg(maxJsonDepth));
    if (!j)
        throw DecodingError(DecodingError::Kind::DataCorrupted, {},
                            QStringLiteral("The given data was not valid JSON."));
    return std::move(*j);
}

QByteArray jsonBytes(const Json& j)
{
    // An indent of -1 writes a single line and false leaves non-ASCII text as UTF-8. With the
    // replace handler, invalid UTF-8 becomes U+FFFD where dump() would otherwise throw.
    const std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Only a reference to the document is kept, so it must outlive the reader. The check uses m_path
// because path has already been moved from.
ObjectReader::ObjectReader(const Json& j, CodingPath path)
    : m_json(j)
    , m_path(std::move(path))
{
    if (!j.is_object())
        json_detail::typeMismatch(m_path, "Dictionary", j);
}

} // namespace velto
