// Reading the user's decimal separator from the environment's locale variables.
#include "Locale.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

namespace modeshape {

namespace {

// The languages (ISO 639 codes) whose locales write a decimal comma, as CLDR 42 has them; sorted.
constexpr std::array<std::string_view, 99> kCommaLanguages = {
    "af",  "agq", "ast", "az",  "bas", "be",  "bg",  "br",  "bs",  "ca", "cs",  "da",  "de",  "dsb", "dua",
    "dyo", "el",  "eo",  "es",  "et",  "eu",  "ewo", "ff",  "fi",  "fo", "fr",  "fur", "fy",  "gl",  "hr",
    "hsb", "hu",  "hy",  "ia",  "id",  "is",  "it",  "jgo", "jv",  "ka", "kab", "kea", "kgp", "kk",  "kkj",
    "kl",  "km",  "ksf", "ksh", "ku",  "ky",  "lb",  "ln",  "lo",  "lt", "lu",  "lv",  "mgh", "mk",  "mua",
    "nb",  "nds", "nl",  "nmg", "nn",  "nnh", "os",  "pl",  "pt",  "rn", "ro",  "ru",  "rw",  "sah", "sc",
    "se",  "seh", "sg",  "shi", "sk",  "sl",  "smn", "sq",  "sr",  "su", "sv",  "tg",  "tk",  "tr",  "tt",
    "tzm", "uk",  "uz",  "vi",  "wae", "wo",  "yav", "yrl", "zgh",
};

// Locales whose separator differs from their language's; sorted. Spanish of the Americas north of the
// equator, the German and Italian of Switzerland and Liechtenstein write a full stop; English in much
// of Europe and South Africa, and the Arabic of the Maghreb (in Latin digits), a comma. The Arabic
// script's separator of Afghan Uzbek counts as a full stop (see DecimalSeparatorOf).
constexpr std::array<std::pair<std::string_view, char>, 36> kExceptions = {{
    {"ar_DZ", ','}, {"ar_LY", ','}, {"ar_MA", ','}, {"ar_TN", ','}, {"az_IR", '.'},  {"de_CH", '.'},
    {"de_LI", '.'}, {"en_AT", ','}, {"en_BE", ','}, {"en_DE", ','}, {"en_DK", ','},  {"en_FI", ','},
    {"en_NL", ','}, {"en_SE", ','}, {"en_SI", ','}, {"en_ZA", ','}, {"es_419", '.'}, {"es_BR", '.'},
    {"es_BZ", '.'}, {"es_CU", '.'}, {"es_DO", '.'}, {"es_GT", '.'}, {"es_HN", '.'},  {"es_MX", '.'},
    {"es_NI", '.'}, {"es_PA", '.'}, {"es_PE", '.'}, {"es_PR", '.'}, {"es_SV", '.'},  {"es_US", '.'},
    {"it_CH", '.'}, {"ms_BN", ','}, {"ms_ID", ','}, {"qu_BO", ','}, {"sw_CD", ','},  {"uz_AF", '.'},
}};

static_assert(std::is_sorted(kCommaLanguages.begin(), kCommaLanguages.end()));
static_assert(std::is_sorted(kExceptions.begin(), kExceptions.end()));

// Retired language codes that locale names still use.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kAliases = {{
    {"in", "id"},
    {"iw", "he"},
    {"ji", "yi"},
    {"mo", "ro"},
    {"no", "nb"},
    {"sh", "sr"},
    {"tl", "fil"},
}};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The language and the territory of "language[_Script][_TERRITORY]" followed by anything, read as the
// window's locale support reads a name: its parts are separated by any of "_-.@", and reading stops at
// the first part that is empty or holds anything but letters and digits ("de_CH " names German). A
// language has two or three letters; a territory, two letters or three digits. Both come back empty
// where the name has none.
std::pair<std::string, std::string> LanguageAndTerritory(std::string_view name) {
    const auto next = [&name]() -> std::optional<std::string_view> {
        if (name.empty())
            return std::nullopt;
        const std::size_t end = name.find_first_of("_-.@");
        const std::string_view part = name.substr(0, end);
        if (part.empty() || !std::all_of(part.begin(), part.end(),
                                         [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }))
            return std::nullopt;
        name.remove_prefix(std::min(name.size(), part.size() + 1));
        return part;
    };
    const auto language = next();
    if (!language || language->size() < 2 || language->size() > 3)
        return {};
    std::string lower;
    for (const char c : *language)
        lower.push_back(Lower(c));
    auto part = next();
    // A script (Latn, Cyrl): capital, then small letters.
    if (part && part->size() == 4 && (*part)[0] >= 'A' && (*part)[0] <= 'Z' &&
        std::all_of(part->begin() + 1, part->end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        part = next();
    std::string territory;
    const bool letters = part && part->size() == 2 && std::all_of(part->begin(), part->end(), IsAsciiLetter);
    const bool digits = part && part->size() == 3 && std::all_of(part->begin(), part->end(), IsAsciiDigit);
    if (letters || digits)
        for (const char c : *part)
            territory.push_back(Upper(c));
    return {lower, territory};
}

} // namespace

std::string NumericLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && value[0] != '\0')
            return value;
    return "C";
}

char DecimalSeparatorOf(std::string_view localeName) {
    auto [language, territory] = LanguageAndTerritory(localeName);
    for (const auto& [old, current] : kAliases)
        if (language == old)
            language = current;
    const std::string locale = language + "_" + territory;
    const auto exception =
        std::lower_bound(kExceptions.begin(), kExceptions.end(), locale,
                         [](const auto& entry, const std::string& name) { return entry.first < name; });
    if (exception != kExceptions.end() && exception->first == locale)
        return exception->second;
    return std::binary_search(kCommaLanguages.begin(), kCommaLanguages.end(), language) ? ',' : '.';
}

char UserDecimalSeparator() { return DecimalSeparatorOf(NumericLocaleName()); }

} // namespace modeshape
