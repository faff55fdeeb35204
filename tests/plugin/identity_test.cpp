// What a host sees right after loading: the record, names, capabilities, pins, lifecycle.
#include <cstring>

#include "plugin/zorblin_edit.h"
#include "tests/support/effect_fixture.h"

// Checks what a host can read from a new effect: the fields of its record, the answers to its
// requests, the pins and the first table, and then what resuming or a new sample rate changes. The
// EffectTest cases send requests to the fixture's instance through dispatch. The EntryPoint cases
// call VSTPluginMain themselves, with a RecordingHost as the callback. That host logs the calls
// made to it, so tests can count what the effect asks for as well as read what it answers.
extern "C" grizzlewick::vst::AEffect* VSTPluginMain(grizzlewick::vst::audioMasterCallback);

namespace grizzlewick::testing {
namespace {

TEST_F(EffectTest, RecordAfterConstruction) {
    EXPECT_EQ(record->magic, vst::kEffectMagic);
    EXPECT_EQ(record->numInputs, 2);
    EXPECT_EQ(record->numOutputs, 2);
    EXPECT_EQ(record->numParams, 9);
    EXPECT_EQ(record->numPrograms, 1);
    EXPECT_EQ(record->uniqueID, 0x5178546D);  // "QxTm"
    EXPECT_EQ(record->version, 1);
    EXPECT_EQ(record->initialDelay, 0);
    const bool hasEditor = effect->getEditor() != nullptr;
    // Bit 0 tells the host whether there is an editor; the other bits, 0x30, are the same either
    // way.
    EXPECT_EQ(record->flags, hasEditor ? 0x31 : 0x30);
    EXPECT_EQ(dispatch(vst::effGetVendorVersion), 1000);
    EXPECT_EQ(dispatch(vst::effGetPlugCategory), 1);
    EXPECT_EQ(dispatch(vst::effGetVstVersion), 2400);
    EXPECT_EQ(dispatch(vst::effGetProgram), 0);
    // The constructor asks for MIDI once.
    EXPECT_EQ(host.count(vst::audioMasterWantMidi), 1);
}

TEST_F(EffectTest, NamesAndVendor) {
    struct Case { vst::int32 opcode; const char* text; } cases[] = {
        {vst::effGetEffectName, "Grizzlewick"},
        {vst::effGetProductString, "Grizzlewick"},
        {vst::effGetVendorString, "Ostrolume"},
    };
    for (const Case& c : cases) {
        char buffer[80];
        // The fill leaves no zero byte in the buffer, so the comparison succeeds only if the
        // effect writes the terminator too.
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(dispatch(c.opcode, 0, 0, buffer), 1);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST_F(EffectTest, CanDo) {
    struct Case { const char* text; vst::intptr answer; } cases[] = {
        {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"plugAsChannelInsert", 1},
        {"2in2out", 1},          {"1in2out", 1},             {"2In2Out", -1},
        {"", -1},                {"sendVstMidiEvent", -1},   {"2in2out ", -1},
    };
    for (const Case& c : cases) {
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(dispatch(vst::effCanDo, 0, 0, text), c.answer) << c.text;
    }
}

TEST_F(EffectTest, OutputPins) {
    for (int pin = 0; pin < 2; ++pin) {
        vst::VstPinProperties p;
        // The 0x5A fill reveals which fields were left alone: shortLabel for the two existing
        // pins, and even label for pin 2, which does not exist.
        std::memset(&p, 0x5A, sizeof(p));
        EXPECT_EQ(dispatch(vst::effGetOutputProperties, pin, 0, &p), 1);
        EXPECT_STREQ(p.label, pin == 0 ? "Vstx 1" : "Vstx 2");
        EXPECT_EQ(p.flags, 3);
        EXPECT_EQ(static_cast<unsigned char>(p.shortLabel[0]), 0x5A) << "not written";
    }
    vst::VstPinProperties p;
    std::memset(&p, 0x5A, sizeof(p));
    EXPECT_EQ(dispatch(vst::effGetOutputProperties, 2, 0, &p), 0);
    EXPECT_EQ(static_cast<unsigned char>(p.label[0]), 0x5A);
    EXPECT_EQ(dispatch(vst::effGetInputProperties, 0, 0, &p), 0);
}

TEST_F(EffectTest, TableAndCursorAfterConstruction) {
    // The table falls in steps of one, from 128 at entry 0 to 1 at entry 127.
    for (int i = 0; i < 128; ++i) EXPECT_EQ(effect->table[i], 128 - i);
    EXPECT_EQ(effect->tableIndex, 0);
}

TEST_F(EffectTest, ResumeAsksForMidiAgainAndKeepsFilterState) {
    effect->setParameter(kPreFilterType, 1.0f);
    for (int i = 0; i < 64; ++i) processFrame(0.3f, -0.2f);
    const float low = effect->preFilterL.low, band = effect->preFilterL.band;
    const int before = host.count(vst::audioMasterWantMidi);
    // Value 1 resumes and 0 suspends. Two resumes therefore add two MIDI requests, and the suspend
    // between them adds none.
    dispatch(vst::effMainsChanged, 0, 1);
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(host.count(vst::audioMasterWantMidi), before + 2);
    EXPECT_EQ(effect->preFilterL.low, low);
    EXPECT_EQ(effect->preFilterL.band, band);
}

TEST_F(EffectTest, HostSampleRateNeverReachesTheFilters) {
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->setParameter(kPreCutoff, 0.75f);
    processFrame(0.0f, 0.0f);  // the audio thread picks the new coefficients up
    // The expected coefficients come from a separate filter given the effect's own cutoff in
    // hertz, so the comparison turns on the rate: 44100 and not the 48000 the host announced.
    const CStateVariableFilter::Coefficients at44k =
        CStateVariableFilter().compute(effect->preCutoffHz, 0.15f, 44100.0f);
    EXPECT_EQ(effect->workSampleRate, 44100.0f);
    EXPECT_EQ(effect->preFilterL.freq, at44k.freq);
    EXPECT_EQ(effect->preFilterR.damp, at44k.damp);
}

TEST(EntryPoint, HostWithoutVersionGetsNothing) {
    RecordingHost host;
    // A host that answers the version request with 0 gets no instance, and neither does a null
    // callback.
    host.version = 0;
    EXPECT_EQ(VSTPluginMain(&RecordingHost::callback), nullptr);
    EXPECT_EQ(VSTPluginMain(nullptr), nullptr);
}

TEST(EntryPoint, CreatesAndClosesCleanly) {
    RecordingHost host;
    vst::AEffect* e = VSTPluginMain(&RecordingHost::callback);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(host.calls.front().opcode, vst::audioMasterVersion);
    // Closing ends the instance, so e must not be used after this call.
    EXPECT_EQ(e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f), 1);
}

}  // namespace
}  // namespace grizzlewick::testing
