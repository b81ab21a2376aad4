// Writing JSON with the program's own number form and line wrapping.
#include "JsonWrite.h"

#include "analysis/Table.h"

#include <cmath>

namespace modeshape {

namespace {

using json = nlohmann::json;

// A text that is not UTF-8 (a file name can be any bytes) has U+FFFD for each bad byte: JSON is UTF-8.
std::string JsonString(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

void DumpValue(const nlohmann::ordered_json& value, int depth, int wrapDepth, std::string (*number)(double),
               std::string& out) {
    const bool wrap = depth < wrapDepth;
    const auto lineBreak = [&](int level) {
        if (wrap) {
            out.push_back('\n');
            out.append(static_cast<std::size_t>(2 * level), ' ');
        }
    };
    switch (value.type()) {
    case json::value_t::object: {
        out.push_back('{');
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first)
                out += wrap ? "," : ", ";
            first = false;
            lineBreak(depth + 1);
            out += JsonString(key);
            out += ": ";
            DumpValue(member, depth + 1, wrapDepth, number, out);
        }
        if (!first)
            lineBreak(depth);
        out.push_back('}');
        break;
    }
    case json::value_t::array: {
        out.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out += wrap ? "," : ", ";
            first = false;
            lineBreak(depth + 1);
            DumpValue(element, depth + 1, wrapDepth, number, out);
        }
        if (!first)
            lineBreak(depth);
        out.push_back(']');
        break;
    }
    case json::value_t::number_float: {
        out += number(value.get<double>());
        break;
    }
    case json::value_t::string:
        out += JsonString(value.get_ref<const std::string&>());
        break;
    default:
        out += value.dump();
    }
}

} // namespace

std::string JsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    return FormatFraction(value);
}

std::string DumpJson(const nlohmann::ordered_json& value, int wrapDepth, std::string (*number)(double)) {
    std::string out;
    DumpValue(value, 0, wrapDepth, number, out);
    return out;
}

} // namespace modeshape
