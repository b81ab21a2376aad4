// The record files: each format, each unit and the scale factor, and every fault named with its line.
#include "files/GroundMotionFile.h"
#include "numeric/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace modeshape {
namespace {

GroundMotion Parse(const std::string& text, RecordOptions options = {}) {
    return ParseGroundMotion(text, options, UnitSystem::TonneKilonewtonMetre, "r.txt");
}

std::string MessageOf(const std::string& text, RecordOptions options = {}) {
    try {
        Parse(text, options);
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

const std::string kHeader =
    "PEER NGA STRONG MOTION DATABASE RECORD\nSOME EARTHQUAKE, 1/1/2000, STATION, 090\n"
    "ACCELERATION TIME SERIES IN UNITS OF G\n";

TEST(GroundMotionFile, ReadsBothAt2HeaderFormsWithSeveralValuesALine) {
    for (const std::string fourth : {"NPTS=    5, DT=   .0050 SEC", "    5    0.0050    NPTS, DT"}) {
        const GroundMotion g =
            Parse(kHeader + fourth + "\n  .1000E+00 -.2000E+00  .3000E-01\n  0.0 -1.5E-02\n");
        EXPECT_EQ(g.Step, 0.005);
        EXPECT_EQ(g.Acceleration,
                  (std::vector<Real>{0.1 * 9.81, -0.2 * 9.81, 0.03 * 9.81, 0.0, -0.015 * 9.81}));
        EXPECT_EQ(g.Name, "r.txt");
    }
}

TEST(GroundMotionFile, ReadsTwoColumnsAtAnEvenStepAndOneColumnAtTheGivenStep) {
    RecordOptions metric;
    metric.Unit = AccelerationUnit::MetrePerSecond2;
    const GroundMotion two =
        Parse("# time, acceleration\n0.00, 0.0\n0.01, 0.5\r\n\n0.02; -0.25\n0.03 1\n", metric);
    EXPECT_DOUBLE_EQ(two.Step, 0.01);
    EXPECT_EQ(two.Acceleration, (std::vector<Real>{0.0, 0.5, -0.25, 1.0}));
    metric.Step = 0.02;
    const GroundMotion one = Parse("0.0\n0.5\n-0.25 1\n", metric);
    EXPECT_EQ(one.Step, 0.02);
    EXPECT_EQ(one.Acceleration, two.Acceleration);
}

TEST(GroundMotionFile, ConvertsEachUnitToTheModelsLengthPerSecondSquared) {
    const struct {
        AccelerationUnit unit;
        UnitSystem units;
        Real factor;
    } cases[] = {
        {AccelerationUnit::G, UnitSystem::TonneKilonewtonMetre, 9.81},
        {AccelerationUnit::G, UnitSystem::KipInch, 386.1},
        {AccelerationUnit::G, UnitSystem::KipFoot, 32.17},
        {AccelerationUnit::MetrePerSecond2, UnitSystem::KilogramNewtonMetre, 1.0},
        {AccelerationUnit::CentimetrePerSecond2, UnitSystem::TonneKilonewtonMetre, 0.01},
        {AccelerationUnit::MetrePerSecond2, UnitSystem::KipInch, 1.0 / 0.0254},
        {AccelerationUnit::InchPerSecond2, UnitSystem::KipInch, 1.0},
        {AccelerationUnit::FootPerSecond2, UnitSystem::KipInch, 12.0},
        {AccelerationUnit::InchPerSecond2, UnitSystem::KipFoot, 1.0 / 12.0},
        {AccelerationUnit::FootPerSecond2, UnitSystem::TonneKilonewtonMetre, 0.3048},
    };
    for (const auto& c : cases) {
        RecordOptions options;
        options.Unit = c.unit;
        options.Scale = 2.0;
        options.Step = 0.01;
        const GroundMotion g = ParseGroundMotion("1\n-3\n", options, c.units, "r");
        EXPECT_NEAR(g.Acceleration[1], -6.0 * c.factor, 1e-12 * c.factor) << AccelerationUnitName(c.unit);
        EXPECT_EQ(ParseAccelerationUnit(std::string(AccelerationUnitName(c.unit))), c.unit);
    }
    EXPECT_EQ(ParseAccelerationUnit("CM/S2"), AccelerationUnit::CentimetrePerSecond2);
}

TEST(GroundMotionFile, NamesTheLineOfEachFault) {
    RecordOptions withStep;
    withStep.Step = 0.01;
    RecordOptions noStep;
    noStep.Format = RecordFormat::Acceleration;
    RecordOptions at2;
    at2.Format = RecordFormat::At2;
    const struct {
        std::string text;
        RecordOptions options;
        std::string message;
    } cases[] = {
        {kHeader + "NPTS= 3, DT= .01 SEC\n0.1 0.2 x\n", {}, "r.txt, line 5: 'x' is not a number"},
        {kHeader + "NPTS= 3, DT= .01 SEC\n0.1 0.2\n\n",
         {},
         "r.txt, line 6: the record ends after 2 of the 3 values the header gives"},
        {kHeader + "NPTS= 2, DT= .01 SEC\n0.1\n0.2 0.3\n",
         {},
         "r.txt, line 6: more values than the 2 the header gives"},
        {kHeader + "NPTS= 2, DT= 0 SEC\n0.1 0.2\n",
         {},
         "r.txt, line 4: the time step must be greater than 0, not 0"},
        {kHeader + "NPTS= 2.5, DT= .01 SEC\n",
         {},
         "r.txt, line 4: the number of points must be a whole number of at least 2, not 2.5"},
        {kHeader + "5590 points at 0.005 s\n", at2,
         "r.txt, line 4: expected the number of points and the time step, as in \"NPTS= 5590, DT= .0050 "
         "SEC\" or "
         "\"4096 0.0100 NPTS, DT\", not '5590 points at 0.005 s'"},
        {"a\nb\n", at2, "r.txt, line 2: an AT2 file starts with four header lines"},
        {"0 0\n0.01 1\n0.02 2 3\n", {}, "r.txt, line 3: expected a time and an acceleration, not '0.02 2 3'"},
        {"0 0\n0.01 1\n0.01 2\n", {}, "r.txt, line 3: the times must increase, not go from 0.01 to 0.01"},
        {"0 0\n# a comment\n0.01 1\n0.025 2\n0.03 2\n",
         {},
         "r.txt, line 4: the time 0.025 is off the even step of 0.01 s (0.02 expected)"},
        {"0 0\n", {}, "r.txt: a record takes at least two samples, not 1"},
        {"0.1\n0.2\n", noStep, "r.txt: a record of accelerations only takes its time step"},
        {"0.1\n0.2e\n", withStep, "r.txt, line 2: '0.2e' is not a number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf(c.text, c.options), c.message);
    try {
        ParseAccelerationUnit("gal");
        ADD_FAILURE() << "gal";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "'gal' is not an acceleration unit; the units are g, m/s2, cm/s2, in/s2, ft/s2");
    }
}

TEST(GroundMotionFile, ReadsARecordOfAHundredThousandSteps) {
    std::string text = kHeader + "NPTS= 100000, DT= .0050 SEC\n";
    for (int k = 0; k < 100000; ++k)
        text += (k % 2 ? "-1.0E-01" : " 2.0E-01") + std::string(k % 5 == 4 ? "\n" : " ");
    const GroundMotion g = Parse(text);
    ASSERT_EQ(g.Acceleration.size(), 100000u);
    EXPECT_EQ(g.Acceleration[99999], -0.1 * 9.81);
}

TEST(GroundMotionFile, ReadsTheExampleRecord) {
    const GroundMotion g = ReadGroundMotion(MODESHAPE_SOURCE_DIR "/docs/examples/artificial.at2", {},
                                            UnitSystem::TonneKilonewtonMetre);
    EXPECT_EQ(g.Name, "artificial.at2");
    EXPECT_EQ(g.Step, 0.01);
    ASSERT_EQ(g.Acceleration.size(), 2000u);
    EXPECT_EQ(g.Acceleration[0], 0.0);
    Real peak = 0.0;
    for (const Real a : g.Acceleration)
        peak = std::max(peak, std::abs(a));
    EXPECT_NEAR(peak, 0.1 * 9.81, 1e-7 * 9.81); // scaled to 0.1 g, written to 8 digits
}

} // namespace
} // namespace modeshape
