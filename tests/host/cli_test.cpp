// Command-line value syntaxes and the per-block MIDI schedule.
#include <gtest/gtest.h>

#include "host/cli.h"
#include "host/errors.h"
#include "host/midi_schedule.h"

namespace grizzlewick::host {
namespace {

// Feeds text to the command-line parsers and checks the values they return, then checks how
// MidiSchedule deals its events out to blocks. The parser tests pair accepted spellings with
// rejected ones, which must throw UsageError. The schedule is asked for consecutive blocks in
// rising order, as a render would do.
TEST(Cli, ParamAssignmentSplitsAtTheLastEqualsAndTrims) {
    struct Row {
        const char* text;
        const char* key;
        float value;
    } rows[] = {
        {"0=0.5", "0", 0.5f},
        {"  Pre Gain =1", "Pre Gain", 1.0f},
        {"a=b=0.25", "a=b", 0.25f},
        {"mix=1e-3", "mix", 0.001f},
        {"x=-0", "x", 0.0f},
    };
    for (const Row& r : rows) {
        const ParamAssignment a = parseParamAssignment(r.text);
        EXPECT_EQ(a.key, r.key) << r.text;
        // Exact comparison works here: "-0" may give negative zero, which equals 0.0f, and 1e-3
        // has to round to the same float as the literal.
        EXPECT_EQ(a.value, r.value) << r.text;
    }
}

TEST(Cli, BadValuesAreUsageErrorsThatQuoteTheText) {
    struct Row {
        const char* text;
        const char* message;
    } rows[] = {
        {"mix", "is not INDEX_OR_NAME=VALUE"},
        {"=0.5", "names no parameter"},
        {"mix=", "'' is not a number"},
        {"mix=abc", "'abc' is not a number"},
        {"mix=0.5x", "'0.5x' is not a number"},
        {"mix=nan", "is not a finite number"},
        {"mix=inf", "is not a finite number"},
        {"mix=1e300", "is too large"},
    };
    for (const Row& r : rows) {
        try {
            parseParamAssignment(r.text);
            // Reached when nothing was thrown; an exception of another type also fails the test,
            // since it is not caught here.
            ADD_FAILURE() << r.text << " was accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << r.text << ": " << e.what();
        }
    }
}

TEST(Cli, MidiCcFieldsAndTheirRanges) {
    const MidiCc cc = parseMidiCc("16:127:0@44100");
    EXPECT_EQ(cc.channel, 16);
    EXPECT_EQ(cc.controller, 127);
    EXPECT_EQ(cc.value, 0);
    EXPECT_EQ(cc.frame, 44100);
    // Each text breaks one rule: channel 1 to 16, controller and value 0 to 127, frame not
    // negative, or the number and form of the fields.
    for (const char* bad : {"0:70:1@0", "17:70:1@0", "1:128:1@0", "1:70:128@0", "1:70:1@-1", "1:70:1", "1:70@5",
                            "1:70:1:2@5", "a:70:1@0", "1:70:1@"})
        EXPECT_THROW(parseMidiCc(bad), UsageError) << bad;
}

TEST(Cli, DragAndButtons) {
    // Negative coordinates are accepted, so a drag may end outside the window; 99999 below is out
    // of range.
    const Drag d = parseDrag("10,20:-5,300");
    EXPECT_EQ(d.x1, 10);
    EXPECT_EQ(d.y1, 20);
    EXPECT_EQ(d.x2, -5);
    EXPECT_EQ(d.y2, 300);
    for (const char* bad : {"10,20", "10,20:30", "1,2:3,4:5,6", "a,2:3,4", "1,2:3,99999"})
        EXPECT_THROW(parseDrag(bad), UsageError) << bad;

    // With no button named, button 1 is taken.
    const DragButtons shiftOnly = parseButtons("shift");
    EXPECT_EQ(shiftOnly.button, 1);
    EXPECT_TRUE(shiftOnly.shift);
    EXPECT_FALSE(shiftOnly.alt);
    // Plus and comma both separate the words, even mixed in one text.
    const DragButtons rightAlt = parseButtons("right+alt,ctrl");
    EXPECT_EQ(rightAlt.button, 3);
    EXPECT_TRUE(rightAlt.alt);
    EXPECT_TRUE(rightAlt.ctrl);
    EXPECT_FALSE(rightAlt.shift);
    EXPECT_THROW(parseButtons("left,right"), UsageError);
    EXPECT_THROW(parseButtons("super"), UsageError);
}

TEST(Cli, IntegersRejectJunkAndRange) {
    EXPECT_EQ(parseInteger("512", "--block", 1, 65536), 512);
    for (const char* bad : {"", " 5", "5 ", "0x10", "1.5", "0", "65537", "99999999999999999999"})
        EXPECT_THROW(parseInteger(bad, "--block", 1, 65536), UsageError) << "'" << bad << "'";
}

TEST(Cli, OptionValueInBothSpellings) {
    const Args args = {"--block", "64", "--rate=48000", "--set"};
    std::size_t i = 0;
    std::string v;
    ASSERT_TRUE(takeOption(args, i, "--block", v));
    EXPECT_EQ(v, "64");
    // The index now stands on the consumed value, so a caller's loop that steps by one goes on
    // with the next argument.
    EXPECT_EQ(i, 1u);
    i = 2;
    ASSERT_TRUE(takeOption(args, i, "--rate", v));
    EXPECT_EQ(v, "48000");
    // The name must match up to the equals sign; a shared beginning such as --rate is not enough.
    EXPECT_FALSE(takeOption(args, i, "--ratex", v));
    i = 3;
    EXPECT_THROW(takeOption(args, i, "--set", v), UsageError);  // no value left
}

// Events reach the block that holds their frame, sorted, with deltaFrames relative to it.
TEST(MidiScheduleTest, EventsLandInTheirBlockWithRelativeOffsets) {
    // The fields are channel, controller, value and frame, given out of order on purpose. Frames
    // 511 and 512 fall on either side of the first block's end.
    MidiSchedule s({{2, 71, 9, 1000}, {1, 70, 5, 0}, {1, 72, 7, 511}, {3, 70, 1, 512}, {1, 70, 6, 1000}});
    EXPECT_EQ(s.lastFrame(), 1000);

    vst::VstEvents* b0 = s.forBlock(0, 512);
    ASSERT_NE(b0, nullptr);
    ASSERT_EQ(b0->numEvents, 2);
    auto midi = [](vst::VstEvents* e, int k) { return reinterpret_cast<vst::VstMidiEvent*>(e->events[k]); };
    EXPECT_EQ(midi(b0, 0)->deltaFrames, 0);
    // The status byte is 0xB0 plus channel - 1. Without the cast a signed char would compare as a
    // negative number.
    EXPECT_EQ(static_cast<unsigned char>(midi(b0, 0)->midiData[0]), 0xB0);
    EXPECT_EQ(midi(b0, 0)->midiData[1], 70);
    EXPECT_EQ(midi(b0, 0)->midiData[2], 5);
    EXPECT_EQ(midi(b0, 1)->deltaFrames, 511);
    EXPECT_EQ(midi(b0, 1)->byteSize, static_cast<int>(sizeof(vst::VstMidiEvent)));
    EXPECT_EQ(midi(b0, 1)->type, vst::kVstMidiType);

    vst::VstEvents* b1 = s.forBlock(512, 488);  // frames 512 .. 999
    ASSERT_NE(b1, nullptr);
    ASSERT_EQ(b1->numEvents, 1);
    EXPECT_EQ(midi(b1, 0)->deltaFrames, 0);
    EXPECT_EQ(static_cast<unsigned char>(midi(b1, 0)->midiData[0]), 0xB2);  // channel 3

    vst::VstEvents* b2 = s.forBlock(1000, 10);
    ASSERT_NE(b2, nullptr);
    ASSERT_EQ(b2->numEvents, 2);
    EXPECT_EQ(static_cast<unsigned char>(midi(b2, 0)->midiData[0]), 0xB1);  // same frame: given order
    EXPECT_EQ(midi(b2, 0)->midiData[1], 71);
    EXPECT_EQ(midi(b2, 1)->midiData[2], 6);
    // A block without events gives null, not an empty list.
    EXPECT_EQ(s.forBlock(1010, 512), nullptr);
}

}  // namespace
}  // namespace grizzlewick::host
