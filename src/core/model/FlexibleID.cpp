#include "core/model/FlexibleID.h"

#include <limits>

namespace velto {

FlexibleID Codec<FlexibleID>::decode(const Json& j, const CodingPath& path)
{
    if (j.is_string())
        return FlexibleID(Codec<QString>::decode(j, path));
    if (j.is_number_integer() && !j.is_number_unsigned())
        return FlexibleID(QString::number(qlonglong(j.get<std::int64_t>())));
    if (j.is_number_unsigned() && j.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return FlexibleID(QString::number(qulonglong(j.get<std::uint64_t>())));
    throw DecodingError(DecodingError::Kind::TypeMismatch, path, QStringLiteral("id is neither String nor Int"));
}

FlexibleID readID(const ObjectReader& reader, std::string_view key)
{
    const auto it = reader.json().find(key);
    if (it == reader.json().end())
        return reader.required<FlexibleID>(key); // throws the key-not-found error
    // Not ObjectReader::required: a null id must fail with the id's own message, not "found null".
    return Codec<FlexibleID>::decode(*it, json_detail::append(reader.path(), key));
}

} // namespace velto
