// JSON read with its numbers kept as written.
#include "files/JsonRead.h"
#include "numeric/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace modeshape::test {
namespace {

using Kind = JsonValue::Kind;

TEST(JsonReadTest, NumbersKeepTheTextTheyWereWrittenAs) {
    const JsonValue value = ReadJson(R"([1.10, 1E+06, -0, 0, -7, 12345678901234567890123, 2.50e-3])");
    ASSERT_EQ(value.kind, Kind::Array);
    std::vector<std::string> texts;
    for (const JsonValue& element : value.elements) {
        EXPECT_EQ(element.kind, Kind::Number);
        texts.push_back(element.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1.10", "1E+06", "-0", "0", "-7", "12345678901234567890123",
                                               "2.50e-3"}));
}

TEST(JsonReadTest, ObjectsKeepTheirMembersInOrder) {
    const JsonValue value = ReadJson(R"({"b": "x", "a": [null, true, {"c": false}]})");
    ASSERT_EQ(value.kind, Kind::Object);
    ASSERT_EQ(value.members.size(), 2u);
    EXPECT_EQ(value.members[0].first, "b");
    EXPECT_EQ(value.Member("b")->kind, Kind::Text);
    EXPECT_EQ(value.Member("b")->text, "x");
    EXPECT_EQ(value.Member("z"), nullptr);
    const JsonValue& a = *value.Member("a");
    ASSERT_EQ(a.elements.size(), 3u);
    EXPECT_EQ(a.elements[0].kind, Kind::Null);
    EXPECT_TRUE(a.elements[1].boolean);
    EXPECT_EQ(a.elements[2].Member("c")->kind, Kind::Boolean);
    EXPECT_FALSE(a.elements[2].Member("c")->boolean);
}

struct Refusal {
    const char* json;
    std::string message;
};

TEST(JsonReadTest, RefusesWithAMessageSayingWhy) {
    const Refusal refusals[] = {
        {"{\"a\": 1,\n \"a\": 2}", "\"a\" is given twice"},
        {"{\"a\": [{\"b\": 1, \"b\": 2}]}", "\"b\" is given twice"},
        {"{\"a\": 1,\n x}",
         "not valid JSON: parse error at line 2, column 2: syntax error while parsing object "
         "key - invalid literal; last read: '1,<U+000A> x'; expected string literal"},
        {"", "not valid JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected "
             "end of input; expected '[', '{', or a literal"},
        {"[1] 2", "not valid JSON: parse error at line 1, column 5: syntax error while parsing value - "
                  "unexpected number literal; expected end of input"},
    };
    for (const Refusal& refusal : refusals) {
        try {
            ReadJson(refusal.json);
            ADD_FAILURE() << refusal.json;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), refusal.message);
        }
    }
}

TEST(JsonReadTest, NestingIsLimited) {
    const std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_NO_THROW(ReadJson(deepest));
    const std::string deeper = "[" + deepest + "]";
    try {
        ReadJson(deeper);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "the JSON nests arrays and objects more than 32 deep");
    }
}

} // namespace
} // namespace modeshape::test
