// Value texts for any value and their inverse: every text a parameter can show in 0 … 1 reads
// back as a value with that same text, and nothing else is accepted.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "plugin/parameter_text.h"
#include "plugin/parameters.h"
#include "plugin/zorblin.h"

namespace grizzlewick::testing {
namespace {

class ParameterTextTest : public ::testing::Test {
protected:
    std::string text(vst::int32 index, float value) {
        char t[kValueTextSize] = "";
        if (!parameterValueText(index, value, mapper, t)) return "<none>";
        return t;
    }
    // The value that `shown` reads back as, whose own text must be `shown` again.
    void expectReadsBack(vst::int32 index, const std::string& shown) {
        // -1 lies outside the range checked below, so a call that reports success without storing
        // a value is caught.
        float value = -1.0f;
        ASSERT_TRUE(parameterValueFromText(index, shown.c_str(), mapper, value)) << index << " '" << shown << "'";
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
        // Texts are compared, not values, because many values show as the same whole number.
        EXPECT_EQ(text(index, value), shown) << index;
    }

    Mossgate::Utility::CExpMapper mapper{kCutoffMinimumHz, kCutoffMaximumHz, 0.5f};
};

TEST_F(ParameterTextTest, EveryLevelAndPercentReadsBack) {
    char t[16];
    for (int n = -50; n <= 50; ++n) {
        // Numbers are shown right-aligned in seven places, and the round trip compares the leading
        // blanks too.
        std::snprintf(t, sizeof t, "%7d", n);
        for (vst::int32 index : {kPreGain, kPrePan, kPostGain}) expectReadsBack(index, t);
    }
    for (int n = 0; n <= 100; ++n) {
        std::snprintf(t, sizeof t, "%7d", n);
        expectReadsBack(kWetDry, t);
    }
}

TEST_F(ParameterTextTest, EveryWholeHertzOfTheCutoffsReadsBack) {
    char t[16];
    // Hertz are cut, not rounded: the lowest cutoff, about 21.53, shows as 21, which is why the
    // loop starts there.
    for (int hz = 21; hz <= 14700; ++hz) {
        std::snprintf(t, sizeof t, "%7d", hz);
        expectReadsBack(kPreCutoff, t);
    }
    float value = 0;
    EXPECT_TRUE(parameterValueFromText(kPostCutoff, "562", mapper, value));
    EXPECT_EQ(text(kPostCutoff, value), "    562");
    EXPECT_EQ(text(kPostCutoff, 0.5f), "    562");
}

TEST_F(ParameterTextTest, SwitchAndListsReadBackAsTheirSteps) {
    // The blank in front of a list text is optional, as " HIPASS" and "HIPASS" both give 1.0. The
    // four filter responses lie a third apart.
    struct Case {
        vst::int32 index;
        const char* shown;
        float value;
    } cases[] = {
        {kShaperSw, "on", 1.0f},       {kShaperSw, "off", 0.0f},       {kPreFilterType, " off", 0.0f},
        {kPreFilterType, " LOWPASS", 1 / 3.0f}, {kPostFilterType, "BANDPASS", 2 / 3.0f},
        {kPostFilterType, " HIPASS", 1.0f},     {kPreFilterType, "HIPASS", 1.0f},
    };
    for (const Case& c : cases) {
        float value = -1;
        ASSERT_TRUE(parameterValueFromText(c.index, c.shown, mapper, value)) << c.shown;
        EXPECT_EQ(value, c.value) << c.shown;
    }
}

TEST_F(ParameterTextTest, TextsNoValueReadsAsAreRefused) {
    // Several numbers lie one step outside their range, such as 51, 101, 20 and 14701. Others fail
    // on form, like "1.5" or "On" with a capital, and the indices 9 and -1 have no text to read.
    struct Case {
        vst::int32 index;
        const char* shown;
    } cases[] = {
        {kPreGain, "51"},     {kPreGain, "-51"},  {kPreGain, "1.5"},  {kPreGain, "x"},  {kPreGain, ""},
        {kPreGain, "Huge!"},  {kPreGain, "- 5"},  {kWetDry, "101"},   {kWetDry, "-1"},  {kShaperSw, "On"},
        {kShaperSw, "1"},     {kPreFilterType, "NOTCH"}, {kPreCutoff, "20"}, {kPreCutoff, "14701"},
        {kPreCutoff, "-0"},   {kPostCutoff, "99999999999"}, {9, "0"}, {-1, "0"},
    };
    for (const Case& c : cases) {
        // A refused text must leave the caller's variable as it was.
        float value = 0.25f;
        EXPECT_FALSE(parameterValueFromText(c.index, c.shown, mapper, value)) << c.index << " '" << c.shown << "'";
        EXPECT_EQ(value, 0.25f);
    }
    float value = 0;
    EXPECT_FALSE(parameterValueFromText(kPreGain, nullptr, mapper, value));
}

TEST_F(ParameterTextTest, TextsOfAnyValueAreTheDisplayedOnes) {
    // The display request reads the stored value through the same function; beyond 0 … 1
    // and for responses past high-pass it writes what the module always wrote.
    EXPECT_EQ(text(kPostGain, 2.0f), "    150");
    // 1.2 comes out as step 4 and -0.5 as step -1, both outside the responses 0 to 3.
    EXPECT_EQ(text(kPreFilterType, 1.2f), "<none>");
    EXPECT_EQ(text(kPreFilterType, -0.5f), "<none>");
    EXPECT_EQ(text(9, 0.5f), "<none>");
    EXPECT_EQ(text(kShaperSw, 0.99f), "off");
}

}  // namespace
}  // namespace grizzlewick::testing
