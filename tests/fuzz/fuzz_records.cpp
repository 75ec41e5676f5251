// Replies and cache files: any bytes either decode as records or fail with DecodingError, and
// whatever decodes is written back to JSON that decodes to the same records. A list of to-dos
// read in parts gives what it gives read as one, whatever the split.
#include "core/json/Json.h"
#include "core/model/Mailbox.h"
#include "core/model/Promise.h"
#include "core/model/TaskList.h"
#include "core/model/TodoTask.h"
#include "core/model/TodoTaskStream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <typename T>
void roundTrip(const QByteArray& bytes)
{
    T value;
    try {
        value = velto::decodeJsonBytes<T>(bytes);
    } catch (const velto::DecodingError&) {
        return;
    }
    const QByteArray written = velto::jsonBytes(velto::encodeJson(value));
    if (!(velto::decodeJsonBytes<T>(written) == value))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    roundTrip<std::vector<velto::TodoTask>>(bytes);
    const auto whole = velto::readTodoTasks(bytes);
    for (int parts : {2, 3}) {
        if (velto::readTodoTasksInParts(bytes, parts) != whole)
            std::abort();
    }
    roundTrip<std::vector<velto::TaskList>>(bytes);
    roundTrip<std::vector<velto::Mailbox>>(bytes);
    roundTrip<std::vector<velto::Promise>>(bytes);
    return 0;
}
