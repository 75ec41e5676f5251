/*
 * Parses JSON through nlohmann's event interface while limiting how deep containers nest. The
 * parser reports each value to BoundedBuilder, which counts the open containers and passes the
 * event on to the library's own builder, and that fills the result. A handler that returns false
 * ends the parse, and the builder's flag then tells a nesting refusal from a syntax error.
 */
#include "platform/BoundedJson.h"

namespace velto {

namespace {

using json = nlohmann::json;

// nlohmann's own document builder, with a depth count in front of it: a container that would open
// one level too many ends the parse there.
class BoundedBuilder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit BoundedBuilder(json& result)
        : m_builder(result, /*allow_exceptions=*/false)
    {
    }

    bool tooDeep() const { return m_tooDeep; }

    bool null() { return m_builder.null(); }
    bool boolean(bool value) { return m_builder.boolean(value); }
    bool number_integer(number_integer_t value) { return m_builder.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return m_builder.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text)
    {
        return m_builder.number_float(value, text);
    }
    bool string(string_t& value) { return m_builder.string(value); }
    bool binary(binary_t& value) { return m_builder.binary(value); }
    bool key(string_t& value) { return m_builder.key(value); }

    bool start_object(std::size_t size) { return open() && m_builder.start_object(size); }
    bool end_object()
    {
        // Closing gives the level back, so siblings do not add up: `[[],[]]` goes 1, 2, 1, 2, 1,
        // 0.
        --m_depth;
        return m_builder.end_object();
    }
    bool start_array(std::size_t size) { return open() && m_builder.start_array(size); }
    bool end_array()
    {
        --m_depth;
        return m_builder.end_array();
    }

    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error)
    {
        return m_builder.parse_error(position, token, error);
    }

private:
    bool open()
    {
        // Counts first and compares after: with a limit of 64 the 64th open container passes and
        // the 65th ends the parse, before m_builder is told of it.
        if (++m_depth > maxJsonDepth) {
            m_tooDeep = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> m_builder;
    int m_depth = 0;
    bool m_tooDeep = false;
};

} // namespace

std::optional<nlohmann::json> parseBoundedJson(std::string_view bytes, JsonProblem* problem)
{
    json result;
    BoundedBuilder builder(result);
    bool parsed = false;
    try {
        parsed = json::sax_parse(bytes.begin(), bytes.end(), &builder);
    } catch (const json::exception&) {
        // The builder is told not to throw; this is only a second line of defence.
        parsed = false;
    }
    if (problem)
        *problem = parsed              ? JsonProblem::None
                   : builder.tooDeep() ? JsonProblem::TooDeep
                                       : JsonProblem::NotJson;
    // After a failure `result` may hold a partly built document, so it is not handed out.
    if (!parsed)
        return std::nullopt;
    return result;
}

} // namespace velto
