#pragma once

#include "platform/JsonInstances.h"

#include <optional>
#include <string_view>

namespace velto {

/// How deep a JSON document read from a file or a reply may nest. Nothing the application writes
/// or the service sends comes near it; a document nested deeper is damaged or hostile, and would
/// make every recursive walk over it (writing it out, copying it, converting it) run out of stack.
inline constexpr int maxJsonDepth = 64;

/// Why a document was refused.
enum class JsonProblem { None, NotJson, TooDeep };

/// Parses `bytes` as one JSON document (nothing but white space after it) whose arrays and objects
/// nest at most `maxJsonDepth` levels (`{}` is one level, `[{}]` two). The parse itself never
/// recurses and stops at the first level too deep. No value when the text is not JSON or nests too
/// deeply; `problem`, when given, tells which.
std::optional<nlohmann::json> parseBoundedJson(std::string_view bytes, JsonProblem* problem = nullptr);

} // namespace velto
