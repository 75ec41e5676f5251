#include "platform/JsonInstances.h"

// The one copy of the JSON templates every other unit uses (see the header).
template class nlohmann::basic_json<>;
template class nlohmann::detail::lexer<nlohmann::json, velto::json_instances::CharsInput>;
template class nlohmann::detail::lexer<nlohmann::json, velto::json_instances::StringInput>;
template class nlohmann::detail::parser<nlohmann::json, velto::json_instances::CharsInput>;
template class nlohmann::detail::parser<nlohmann::json, velto::json_instances::StringInput>;
template class nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
template class nlohmann::detail::json_sax_dom_callback_parser<nlohmann::json>;
template class nlohmann::detail::serializer<nlohmann::json>;
