#pragma once

// nlohmann::json is a template: every unit that uses it would compile the value type, its parser
// and its writer again, and in the tests that was a fifth of each test's unit. A unit that includes
// this header instead of <nlohmann/json.hpp> uses the one copy compiled in JsonInstances.cpp. An
// optimising build still inlines what it likes from the header.

#include <nlohmann/json.hpp>

#include <string>

namespace velto::json_instances {
using CharsInput = nlohmann::detail::iterator_input_adapter<const char*>;
using StringInput = nlohmann::detail::iterator_input_adapter<std::string::const_iterator>;
} // namespace velto::json_instances

extern template class nlohmann::basic_json<>;
extern template class nlohmann::detail::lexer<nlohmann::json, velto::json_instances::CharsInput>;
extern template class nlohmann::detail::lexer<nlohmann::json, velto::json_instances::StringInput>;
extern template class nlohmann::detail::parser<nlohmann::json, velto::json_instances::CharsInput>;
extern template class nlohmann::detail::parser<nlohmann::json, velto::json_instances::StringInput>;
extern template class nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
extern template class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::json>;
extern template class nlohmann::detail::serializer<nlohmann::json>;
