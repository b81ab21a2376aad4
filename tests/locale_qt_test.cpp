// The decimal separator of the core against Qt's locale data, which the window used before: for every
// language and territory Qt knows, for the names the environment gives them, and for the environment's
// order of precedence.
#include "numeric/Locale.h"

#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace modeshape {
namespace {

// The separator as the window took it from Qt: the first character, the full stop when it is not ASCII.
char QtSeparator(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    const char16_t c = point.isEmpty() ? u'.' : point.front().unicode();
    return c > 0 && c < 0x80 ? static_cast<char>(c) : '.';
}

char QtSeparator(const QString& name) { return QtSeparator(QLocale(name)); }

TEST(LocaleQtTest, EveryLanguageAndTerritoryAgrees) {
    const auto all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    std::set<QString> languages, territories;
    for (const QLocale& locale : all) {
        languages.insert(QLocale::languageToCode(locale.language()));
        territories.insert(QLocale::territoryToCode(locale.territory()));
    }
    ASSERT_GT(languages.size(), 200u);
    ASSERT_GT(territories.size(), 200u);
    int compared = 0;
    for (const QString& language : languages)
        for (const QString& territory : territories) {
            const QString name = language + u'_' + territory;
            ASSERT_EQ(DecimalSeparatorOf(name.toStdString()), QtSeparator(name)) << name.toStdString();
            ++compared;
        }
    EXPECT_GT(compared, 40000);
}

TEST(LocaleQtTest, EveryLocaleAgreesUnderTheNamesTheEnvironmentGivesIt) {
    const auto all =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale& locale : all) {
        const QString name = locale.name();
        for (const QString& variant :
             {name, name + QStringLiteral(".UTF-8"), name + QStringLiteral(".utf8@euro"),
              name + QStringLiteral("@latin"), name.toLower(), name.toUpper(),
              QString(name).replace(u'_', u'-'), QLocale::languageToCode(locale.language())})
            EXPECT_EQ(DecimalSeparatorOf(variant.toStdString()), QtSeparator(variant))
                << variant.toStdString();
    }
    for (const char* odd :
         {"C",          "POSIX",      "C.UTF-8",    "",         "german",  "xx_YY",  "_DE",    "de_",
          "no_NO",      "iw_IL",      "in_ID",      "ji",       "mo_MD",   "sh_RS",  "tl_PH",  "jw_ID",
          "sr_Latn_RS", "es_MX:es",   "de_DE ",     "de_CH ",   "de_CH\t", "de__CH", "de_-CH", "de.CH",
          "de@CH",      "de_Latn_CH", "de_latn_CH", "de.UTF-8", "de@euro", "12_DE",  "xx_DE",  "de_CHE",
          "de_756",     "es_4190",    "d_CH",       "fr-ch"})
        EXPECT_EQ(DecimalSeparatorOf(odd), QtSeparator(QString::fromLatin1(odd))) << odd;
}

// The separator Qt's system locale has in a process started with `environment`, and the core's there.
std::pair<QString, QString> SeparatorsIn(const QProcessEnvironment& environment) {
    QProcess probe;
    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("MODESHAPE_LOCALE_PROBE"), QStringLiteral("1"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral("/proc/self/exe"), {});
    if (!probe.waitForFinished(30000))
        return {QStringLiteral("no answer"), QString()};
    const QStringList answer = QString::fromLatin1(probe.readAllStandardOutput()).split(u' ');
    return answer.size() == 2 ? std::pair{answer[0], answer[1]}
                              : std::pair{QStringLiteral("bad answer"), QString()};
}

TEST(LocaleQtTest, TheEnvironmentIsReadInTheSameOrder) {
    struct Case {
        const char* all;
        const char* numeric;
        const char* lang;
        const char* messages;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, "de_DE.UTF-8", nullptr},
        {nullptr, "de_CH.UTF-8", "de_DE.UTF-8", nullptr},
        {"fr_FR.UTF-8", "en_US.UTF-8", "en_GB.UTF-8", nullptr},
        {"C", "de_DE.UTF-8", "de_DE.UTF-8", nullptr},
        {"", "", "ru_RU.UTF-8", nullptr},
        {nullptr, nullptr, "en_US.UTF-8", "de_DE.UTF-8"},
        {nullptr, "pt_BR", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        const auto set = [&](const char* name, const char* value) {
            if (value != nullptr)
                env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        };
        set("LC_ALL", c.all);
        set("LC_NUMERIC", c.numeric);
        set("LANG", c.lang);
        set("LC_MESSAGES", c.messages);
        const auto [qt, core] = SeparatorsIn(env);
        EXPECT_EQ(qt.toStdString().size(), 1u) << qt.toStdString();
        EXPECT_EQ(core, qt) << "LC_ALL=" << (c.all ? c.all : "(unset)")
                            << " LC_NUMERIC=" << (c.numeric ? c.numeric : "(unset)")
                            << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
}

} // namespace
} // namespace modeshape

int main(int argc, char** argv) {
    if (std::getenv("MODESHAPE_LOCALE_PROBE") != nullptr) {
        const char core = modeshape::UserDecimalSeparator();
        std::printf("%c %c", modeshape::QtSeparator(QLocale::system()), core);
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
