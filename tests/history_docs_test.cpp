// The figures docs/analyses.md gives for the example record on the built-in 12-storey example are what
// the program computes, rounded to the decimals shown.
#include "analysis/Analyze.h"
#include "analysis/HistoryValues.h"
#include "files/GroundMotionFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace modeshape {
namespace {

std::string Fixed(Real value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

TEST(HistoryDocs, ExampleRecordFiguresAreThePrograms) {
    std::ifstream file(MODESHAPE_SOURCE_DIR "/docs/analyses.md");
    std::stringstream page;
    page << file.rdbuf();
    const std::string text = page.str();
    const std::size_t section = text.find("### The example record on the built-in example");
    ASSERT_NE(section, std::string::npos);
    // Rows "| `key` (unit) | value | time s |" up to the next heading.
    const std::string body = text.substr(section, text.find("\n#", section + 1) - section);
    std::map<std::string, std::pair<std::string, std::string>> shown;
    const std::regex row(R"(\| `([a-z_]+)`[^|]* \| ([-0-9.]+) \| ([0-9.]+) s \|)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), row); it != std::sregex_iterator(); ++it)
        shown[(*it)[1]] = {(*it)[2], (*it)[3]};

    HistoryRequest request;
    request.Records.push_back(ReadGroundMotion(MODESHAPE_SOURCE_DIR "/docs/examples/artificial.at2", {},
                                               UnitSystem::TonneKilonewtonMetre));
    AnalysisRequest r;
    r.History = &request;
    const AnalysisResult result = Analyze(ReadBuilding(DefaultModel, '.'), r);
    const HistoryValues values = ListHistoryValues(result.History().at(0));
    // The decimals the page shows each quantity with.
    const std::map<std::string, int> decimals{{"ground_acceleration", 4},
                                              {"base_shear", 2},
                                              {"roof_displacement", 6},
                                              {"roof_acceleration", 4},
                                              {"drift", 6}};
    std::string expected;
    for (std::size_t p = 0; p + 1 < values.Peak.size(); p += 2) {
        const std::string key(values.Peak[p].first);
        const std::string value = Fixed(values.Peak[p].second, decimals.at(key));
        const std::string time = Fixed(values.Peak[p + 1].second, 2);
        expected += "| `" + key + "` | " + value + " | " + time + " s |\n";
        const auto found = shown.find(key);
        if (found == shown.end()) {
            ADD_FAILURE() << key << " is missing";
            continue;
        }
        EXPECT_EQ(found->second.first, value) << key;
        EXPECT_EQ(found->second.second, time) << key;
    }
    EXPECT_EQ(shown.size(), values.Peak.size() / 2) << "the rows the program gives:\n" << expected;
}

} // namespace
} // namespace modeshape
