// A JSON reader that keeps every number's text, built on nlohmann's SAX interface.
#include "JsonRead.h"

#include "numeric/Error.h"

#include <algorithm>
#include <utility>

namespace modeshape {

namespace {

using json = nlohmann::json;

// Builds the tree from the parser's events, which give a floating-point number's text as written.
class TreeBuilder : public nlohmann::json_sax<json> {
public:
    // With `keep`, the members of the top-level object that it does not name are passed over.
    explicit TreeBuilder(std::span<const std::string_view> keep = {}, bool filter = false)
        : keep_(keep), filter_(filter) {}

    JsonValue root;
    std::string problem; // set when a handler stopped the parse

    bool null() override { return Add({}); }
    bool boolean(bool value) override {
        JsonValue v;
        v.kind = JsonValue::Kind::Boolean;
        v.boolean = value;
        return Add(std::move(v));
    }
    // Non-negative integers come as unsigned, so a signed zero can only have been written "-0".
    bool number_integer(number_integer_t value) override {
        return Number(value == 0 ? "-0" : std::to_string(value));
    }
    bool number_unsigned(number_unsigned_t value) override { return Number(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& text) override { return Number(text); }
    bool string(string_t& value) override {
        JsonValue v;
        v.kind = JsonValue::Kind::Text;
        v.text = std::move(value);
        return Add(std::move(v));
    }
    bool binary(binary_t&) override { return Add({}); }

    bool start_object(std::size_t) override { return Open(JsonValue::Kind::Object); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonValue::Kind::Array); }
    bool end_array() override { return Close(); }
    bool key(string_t& value) override {
        if (skip_ > 0)
            return true;
        if (filter_ && open_.size() == 1 && std::find(keep_.begin(), keep_.end(), value) == keep_.end()) {
            passOver_ = true;
            return true;
        }
        JsonValue& object = *open_.back();
        if (std::any_of(object.members.begin(), object.members.end(),
                        [&](const auto& member) { return member.first == value; }))
            return Fail("\"" + value + "\" is given twice");
        key_ = std::move(value);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        if (problem.empty())
            problem = "not valid JSON: " + JsonParseMessage(e);
        return false;
    }

private:
    bool Fail(std::string text) {
        problem = std::move(text);
        return false;
    }

    bool Number(std::string text) {
        JsonValue v;
        v.kind = JsonValue::Kind::Number;
        v.text = std::move(text);
        return Add(std::move(v));
    }

    // Places a value where the parse is: the root, an array's next element or the member just named. The
    // value's address stays valid while it is open, since nothing is added to its parent meanwhile.
    JsonValue* Place(JsonValue value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        JsonValue& parent = *open_.back();
        if (parent.kind == JsonValue::Kind::Array)
            return &parent.elements.emplace_back(std::move(value));
        return &parent.members.emplace_back(std::move(key_), std::move(value)).second;
    }

    bool Add(JsonValue value) {
        if (skip_ > 0 || std::exchange(passOver_, false))
            return true;
        Place(std::move(value));
        return true;
    }

    bool Open(JsonValue::Kind kind) {
        if (skip_ > 0 || std::exchange(passOver_, false))
            return ++skip_, true;
        if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth))
            return Fail("the JSON nests arrays and objects more than " + std::to_string(kMaxJsonDepth) +
                        " deep");
        JsonValue v;
        v.kind = kind;
        open_.push_back(Place(std::move(v)));
        return true;
    }

    bool Close() {
        if (skip_ > 0)
            return --skip_, true;
        open_.pop_back();
        return true;
    }

    std::vector<JsonValue*> open_; // the arrays and objects being read, outermost first
    std::string key_;
    std::span<const std::string_view> keep_;
    bool filter_ = false;
    bool passOver_ = false; // the next value is a member passed over
    int skip_ = 0;          // nesting depth inside a member passed over
};

} // namespace

const JsonValue* JsonValue::Member(std::string_view key) const {
    for (const auto& [name, value] : members)
        if (name == key)
            return &value;
    return nullptr;
}

std::string_view KindText(JsonValue::Kind kind) {
    switch (kind) {
    case JsonValue::Kind::Null:
        return "null";
    case JsonValue::Kind::Boolean:
        return "true or false";
    case JsonValue::Kind::Number:
        return "a number";
    case JsonValue::Kind::Text:
        return "a text";
    case JsonValue::Kind::Array:
        return "an array";
    case JsonValue::Kind::Object:
        return "an object";
    }
    return "null";
}

JsonValue ReadJson(std::string_view text) {
    TreeBuilder builder;
    if (!json::sax_parse(text, &builder))
        throw Error(builder.problem.empty() ? "not valid JSON" : builder.problem);
    return std::move(builder.root);
}

JsonValue ReadJsonMembers(std::string_view text, std::span<const std::string_view> keys) {
    TreeBuilder builder(keys, true);
    if (!json::sax_parse(text, &builder))
        throw Error(builder.problem.empty() ? "not valid JSON" : builder.problem);
    return std::move(builder.root);
}

std::string JsonParseMessage(const nlohmann::detail::exception& e) {
    std::string what = e.what();
    if (const auto tagEnd = what.find("] "); what.rfind("[json.", 0) == 0 && tagEnd != std::string::npos)
        what.erase(0, tagEnd + 2);
    return what;
}

} // namespace modeshape
