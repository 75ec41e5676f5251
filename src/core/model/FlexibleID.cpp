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

} // namespace velto
