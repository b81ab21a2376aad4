#include "numeric/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace modeshape {
namespace {

struct SeparatorCase {
    const char* locale;
    char separator;
};

TEST(LocaleTest, SeparatorsOfCommonLocales) {
    const SeparatorCase cases[] = {
        // Decimal comma: most of continental Europe, Russia, Turkey, the Caucasus and Central Asia,
        // Indonesia and Vietnam, Brazil, most of South America.
        {"de_DE.UTF-8", ','},
        {"de_AT.UTF-8", ','},
        {"fr_FR.UTF-8", ','},
        {"fr_CA.UTF-8", ','},
        {"fr_CH.UTF-8", ','},
        {"fr_BE", ','},
        {"it_IT.UTF-8", ','},
        {"es_ES.UTF-8", ','},
        {"es_AR", ','},
        {"es_CL", ','},
        {"es_CO", ','},
        {"pt_BR.UTF-8", ','},
        {"pt_PT", ','},
        {"nl_NL", ','},
        {"nl_BE", ','},
        {"ru_RU.UTF-8", ','},
        {"uk_UA", ','},
        {"be_BY", ','},
        {"pl_PL", ','},
        {"cs_CZ", ','},
        {"sk_SK", ','},
        {"sl_SI", ','},
        {"hr_HR", ','},
        {"sr_RS", ','},
        {"bs_BA", ','},
        {"bg_BG", ','},
        {"mk_MK", ','},
        {"sq_AL", ','},
        {"ro_RO", ','},
        {"hu_HU", ','},
        {"el_GR", ','},
        {"tr_TR", ','},
        {"fi_FI", ','},
        {"sv_SE", ','},
        {"da_DK", ','},
        {"nb_NO", ','},
        {"nn_NO", ','},
        {"is_IS", ','},
        {"et_EE", ','},
        {"lv_LV", ','},
        {"lt_LT", ','},
        {"ca_ES", ','},
        {"gl_ES", ','},
        {"eu_ES", ','},
        {"az_AZ", ','},
        {"ka_GE", ','},
        {"hy_AM", ','},
        {"kk_KZ", ','},
        {"ky_KG", ','},
        {"uz_UZ", ','},
        {"id_ID", ','},
        {"vi_VN", ','},
        {"af_ZA", ','},
        // Decimal point.
        {"en_US.UTF-8", '.'},
        {"en_GB.UTF-8", '.'},
        {"en_AU", '.'},
        {"en_CA", '.'},
        {"en_IN", '.'},
        {"en_IE", '.'},
        {"ja_JP.UTF-8", '.'},
        {"zh_CN.UTF-8", '.'},
        {"zh_TW", '.'},
        {"ko_KR", '.'},
        {"hi_IN", '.'},
        {"th_TH", '.'},
        {"he_IL", '.'},
        {"ms_MY", '.'},
        {"mn_MN", '.'},
        {"sw_KE", '.'},
        {"ga_IE", '.'},
        {"cy_GB", '.'},
        {"mt_MT", '.'},
        // Territories that differ from their language.
        {"de_CH.UTF-8", '.'},
        {"de_LI", '.'},
        {"it_CH.UTF-8", '.'},
        {"es_MX.UTF-8", '.'},
        {"es_US", '.'},
        {"es_PR", '.'},
        {"es_GT", '.'},
        {"es_419", '.'},
        {"en_ZA.UTF-8", ','},
        {"en_DK.UTF-8", ','},
        {"en_SE", ','},
        {"en_NL", ','},
        {"ar_MA", ','},
        {"ar_DZ", ','},
        {"ar_TN", ','},
        // The Arabic decimal separator is not ASCII: a full stop, as the window has always taken it.
        {"ar_EG.UTF-8", '.'},
        {"ar_SA", '.'},
        {"fa_IR", '.'},
        {"uz_AF", '.'},
        // No locale data, or no language at all.
        {"C", '.'},
        {"POSIX", '.'},
        {"C.UTF-8", '.'},
        {"C.utf8", '.'},
        {"", '.'},
        {"german", '.'},
        {"xx_YY", '.'},
        {"_DE", '.'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalSeparatorOf(c.locale), c.separator) << c.locale;
}

TEST(LocaleTest, NamesAreReadAsTheEnvironmentWritesThem) {
    const SeparatorCase cases[] = {
        {"de_DE", ','},
        {"de", ','},
        {"de_", ','},
        {"de-CH", '.'},
        {"DE_ch", '.'},
        {"de_CH@euro", '.'},
        {"de_CH.ISO-8859-1", '.'},
        {"de_CH.utf8@euro", '.'},
        {"sr_RS@latin", ','},
        {"ca_ES@valencia", ','},
        {"sr_Latn_RS", ','},

        // A territory without data of its own takes its language's separator.
        {"de_US", ','},
        {"de_XX", ','},
        {"en_FR", '.'},
        {"es_JP", ','},
        // Retired language codes.
        {"no_NO", ','},
        {"iw_IL", '.'},
        {"in_ID", ','},
        {"mo_MD", ','},
        {"sh_RS", ','},
        {"tl_PH", '.'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalSeparatorOf(c.locale), c.separator) << c.locale;
}

// Sets the locale variables for one test and puts back what was there.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i)
            if (const char* value = std::getenv(kNames[i]))
                saved_[i] = value;
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i)
            Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

    static void Set(const char* name, const char* value) {
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};

private:
    std::optional<std::string> saved_[3];
};

struct EnvironmentCase {
    const char* all;
    const char* numeric;
    const char* lang;
    const char* name;
    char separator;
};

TEST(LocaleTest, LcAllThenLcNumericThenLang) {
    const EnvironmentCase cases[] = {
        {nullptr, nullptr, nullptr, "C", '.'},
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8", ','},
        {nullptr, "de_CH.UTF-8", "de_DE.UTF-8", "de_CH.UTF-8", '.'},
        {"fr_FR.UTF-8", "en_US.UTF-8", "en_GB.UTF-8", "fr_FR.UTF-8", ','},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", "C", '.'},
        // Set but empty counts as not set.
        {"", "", "ru_RU.UTF-8", "ru_RU.UTF-8", ','},
        {"", nullptr, "", "C", '.'},
    };
    const LocaleEnvironment environment;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleEnvironment::Set("LC_ALL", c.all);
        LocaleEnvironment::Set("LC_NUMERIC", c.numeric);
        LocaleEnvironment::Set("LANG", c.lang);
        EXPECT_EQ(NumericLocaleName(), c.name);
        EXPECT_EQ(UserDecimalSeparator(), c.separator);
    }
}

} // namespace
} // namespace modeshape
