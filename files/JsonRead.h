// JSON read with every number kept as the text it was written as, so that a number can be read exactly as
// the same text in a grid cell or a model file is (the calculation's own parser, not the JSON library's).
#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace modeshape {

struct JsonValue {
    enum class Kind { Null, Boolean, Number, Text, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;                                       // a number's text as written, or a text's value
    std::vector<JsonValue> elements;                        // an array's
    std::vector<std::pair<std::string, JsonValue>> members; // an object's, in order, each key once

    // The member of an object with this key, or null.
    const JsonValue* Member(std::string_view key) const;
};

// How messages name a kind of value: "null", "true or false", "a number", "a text", "an array", "an object".
std::string_view KindText(JsonValue::Kind kind);

// Arrays and objects nest at most this deep: a document is data, and a deeper one would only be a way to
// exhaust the stack.
inline constexpr int kMaxJsonDepth = 32;

// Reads one JSON document. Throws an Error saying what is wrong: "not valid JSON: " and the parser's
// message (JsonParseMessage), "\"KEY\" is given twice" for an object that names a member twice, or nesting
// deeper than kMaxJsonDepth.
JsonValue ReadJson(std::string_view text);

// The same for a document known to be valid JSON whose top-level object holds members of others as well
// (a JSON line): only the members named in `keys` are kept and checked; the others, whatever they hold,
// are passed over.
JsonValue ReadJsonMembers(std::string_view text, std::span<const std::string_view> keys);

// The parser's message less its "[json.exception.parse_error.101] " tag: "parse error at line 1, column 5:
// syntax error while parsing value - invalid literal; last read: 'x'".
std::string JsonParseMessage(const nlohmann::detail::exception& e);

} // namespace modeshape
