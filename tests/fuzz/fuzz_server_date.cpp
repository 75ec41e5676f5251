// Server dates: any text gives a date or none, and every date read is written back in a form that
// reads as the same moment.
#include "core/dates/ServerDate.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto date = velto::parseServerDate(text);
    if (!date)
        return 0;
    const auto again = velto::parseServerDate(velto::isoFractional(*date));
    if (!again || *again != *date)
        std::abort();
    return 0;
}
