// Links handed over by another process: any text is a link or none, never a crash.
#include "core/router/DeepLink.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)velto::DeepLink::parse(text);
    return 0;
}
