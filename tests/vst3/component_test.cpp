// The component as hosts see it: its faces and counts, buses, parameter list and texts, the
// saved state, and the lifecycle calls a careless host makes.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "plugin/identity.h"
#include "plugin/parameters.h"
#include "tests/vst3/component_fixture.h"

namespace grizzlewick::testing {
namespace {

// The object's FUnknown, through whichever face.
FUnknown* identityOf(FUnknown* face) {
    void* unknown = nullptr;
    EXPECT_EQ(face->queryInterface(FUnknown::iid.data(), &unknown), kResultOk);
    // The reference from queryInterface goes back at once: callers only compare the pointer, and
    // the face they passed in keeps the object alive.
    static_cast<FUnknown*>(unknown)->release();
    return static_cast<FUnknown*>(unknown);
}

// Asks each face for the four interfaces and for FUnknown. By the COM rule, two pointers belong to
// one object exactly when their FUnknown pointers are equal, so that is what is compared, not the
// face pointers themselves, which may differ.
TEST_F(ComponentTest, EveryFaceIsOneObjectWithOneCount) {
    FUnknown* faces[] = {component, processor, controller};
    for (FUnknown* face : faces) {
        EXPECT_EQ(identityOf(face), identityOf(component));
        for (const Uid* iid : {&IComponent::iid, &IAudioProcessor::iid, &IEditController::iid, &IPluginBase::iid}) {
            void* other = nullptr;
            ASSERT_EQ(face->queryInterface(iid->data(), &other), kResultOk);
            static_cast<FUnknown*>(other)->release();
        }
        // Starts as a non-null value, so the check below proves that a refused query writes null
        // into the result instead of leaving it alone.
        void* none = reinterpret_cast<void*>(1);
        EXPECT_EQ(face->queryInterface(IPlugView::iid.data(), &none), kNoInterface);
        EXPECT_EQ(none, nullptr);
    }
    // The fixture holds three references (one per face); a face counts for all of them.
    EXPECT_EQ(controller->addRef(), 4u);
    // Added through one face and released through another: 3 + 1 = 4, then back to 3, which leaves
    // the fixture's three releases in TearDown in balance.
    EXPECT_EQ(processor->release(), 3u);
}

// The factory is the module's: a host that releases it too often changes nothing.
TEST_F(ComponentTest, FactoryOutlivesAHostThatReleasesItTooOften) {
    // addRef returns the new count, so one less is what was held before. With held = 1 the loop
    // releases twice, for this probe and for the held reference, and the count is 0. One release
    // more must stay at 0 rather than wrap, and the addRef after it starts again at 1. That 1 is
    // why the restoring loop at the end begins at i = 1.
    const uint32 held = factory->addRef() - 1;
    for (uint32 i = 0; i <= held; ++i) factory->release();
    EXPECT_EQ(factory->release(), 0u);
    EXPECT_EQ(factory->addRef(), 1u);
    PFactoryInfo info{};
    EXPECT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_EQ(factory->countClasses(), 1);
    for (uint32 i = 1; i < held; ++i) factory->addRef();  // as the fixture and others left it
}

TEST_F(ComponentTest, FactoryNamesOneEffectClass) {
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, kVendorString);
    ASSERT_EQ(factory->countClasses(), 1);
    PClassInfo2 c2{};
    ASSERT_EQ(factory->getClassInfo2(0, &c2), kResultOk);
    EXPECT_TRUE(vst3::kClassId.is(c2.cid));
    EXPECT_STREQ(c2.category, "Audio Module Class");
    EXPECT_STREQ(c2.name, "Grizzlewick");
    EXPECT_STREQ(c2.subCategories, "Fx");
    EXPECT_STREQ(c2.vendor, "Ostrolume");
    EXPECT_STREQ(c2.version, "1.0.0");
    EXPECT_EQ(c2.classFlags, 0u);
    PClassInfoW cw{};
    ASSERT_EQ(factory->getClassInfoUnicode(0, &cw), kResultOk);
    EXPECT_EQ(text8(cw.name), "Grizzlewick");
    EXPECT_EQ(text8(cw.vendor), "Ostrolume");
    // Index 1 is one past the single class; c2 only serves as a buffer to pass.
    EXPECT_EQ(factory->getClassInfo(1, reinterpret_cast<PClassInfo*>(&c2)), kInvalidArgument);

    // Non-null again, to see that a refused createInstance clears it. An unknown class id and a
    // known class asked for an interface it does not have are both refused with kNoInterface.
    void* made = reinterpret_cast<void*>(1);
    const Uid other{1, 2, 3, 4};
    EXPECT_EQ(factory->createInstance(other.data(), IComponent::iid.data(), &made), kNoInterface);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(factory->createInstance(vst3::kClassId.data(), IPlugView::iid.data(), &made), kNoInterface);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(factory->createInstance(vst3::kClassId.data(), IEditController::iid.data(), &made), kResultOk);
    // The created face carries the only reference to the new instance, so releasing it must reach
    // 0; any other count would mean a leaked instance.
    EXPECT_EQ(static_cast<IEditController*>(made)->release(), 0u);
}

TEST_F(ComponentTest, StereoInStereoOutOf32BitSamples) {
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
    for (int32 direction : {kInput, kOutput}) {
        BusInfo bus{};
        ASSERT_EQ(component->getBusInfo(kAudio, direction, 0, bus), kResultOk);
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.direction, direction);
        EXPECT_EQ(bus.busType, kMain);
        EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);
        EXPECT_EQ(component->getBusInfo(kAudio, direction, 1, bus), kInvalidArgument);
        SpeakerArrangement arrangement = 0;
        EXPECT_EQ(processor->getBusArrangement(direction, 0, arrangement), kResultOk);
        EXPECT_EQ(arrangement, kStereo);
    }
    // Only stereo on both sides is accepted. A refused arrangement answers kResultFalse, also when
    // the input bus is missing altogether.
    SpeakerArrangement stereo = kStereo, mono = kMono;
    EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    EXPECT_EQ(processor->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(nullptr, 0, &stereo, 1), kResultFalse);
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
    // The same setup is offered twice with nothing but the sample size changed, so the refusal can
    // only come from the 64-bit samples.
    ProcessSetup setup{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(processor->setupProcessing(setup), kResultFalse);
    setup.symbolicSampleSize = kSample32;
    EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(processor->getLatencySamples(), 0u);
}

// Pins what hosts store and show for each parameter. A step count of 0 means continuous, 1 a
// switch and 3 a list of four positions. The index doubles as the parameter id, and a component
// that has just been made must report its defaults as current values.
TEST_F(ComponentTest, TheNineParametersWithTheirStepsAndDefaults) {
    ASSERT_EQ(controller->getParameterCount(), kNumParams);
    struct Expected {
        const char* title;
        const char* units;
        int32 steps;
        double defaultValue;
        int32 flags;
    } expected[kNumParams] = {
        {"PreGain", "amt", 0, 0.5, 1},  {"PrePan", "amt", 0, 0.5, 1},   {"PostGain", "amt", 0, 0.5, 1},
        {"ShaperSw", " ", 1, 1.0, 1},   {"Wet Dry", " % ", 0, 1.0, 1},  {"Pre FlTy", "", 3, 0.0, 1 | 8},
        {"Pre Cut", "", 0, 0.5, 1},     {"PostFlTy", "", 3, 0.0, 1 | 8}, {"Post Cut", "", 0, 0.5, 1},
    };
    for (int32 i = 0; i < kNumParams; ++i) {
        vst3::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(text8(info.title), expected[i].title);
        EXPECT_EQ(text8(info.shortTitle), expected[i].title);
        EXPECT_EQ(text8(info.units), expected[i].units);
        EXPECT_EQ(info.stepCount, expected[i].steps) << i;
        EXPECT_EQ(info.defaultNormalizedValue, expected[i].defaultValue) << i;
        EXPECT_EQ(info.flags, expected[i].flags) << i;
        EXPECT_EQ(controller->getParamNormalized(static_cast<ParamID>(i)), expected[i].defaultValue) << i;
    }
    vst3::ParameterInfo info{};
    EXPECT_EQ(controller->getParameterInfo(kNumParams, info), kInvalidArgument);
    EXPECT_EQ(controller->getParameterInfo(-1, info), kInvalidArgument);
}

TEST_F(ComponentTest, HostTextsAreTheVstModulesAndReadBack) {
    // The hand-picked values sit at the ends and close to where stepped parameters change: 0.16
    // and 0.17 lie on either side of 1/6, and 0.999 is just short of a switch's on position. The
    // loop adds an even grid of 201 values from 0 to 1.
    std::vector<double> values = {0.0, 1.0, 0.5, 0.57, 1 / 3.0, 2 / 3.0, 1 / 6.0, 0.16, 0.17, 5 / 6.0, 0.999, 0.001};
    for (int i = 0; i <= 200; ++i) values.push_back(i / 200.0);
    for (int32 index = 0; index < kNumParams; ++index) {
        for (double v : values) {
            String128 shown{};
            ASSERT_EQ(controller->getParamStringByValue(static_cast<ParamID>(index), v, shown), kResultOk);
            const std::string text = text8(shown);
            // vstDisplay sets the value on the VST 2.4 instance before it reads the text, so both
            // sides format the same float.
            ASSERT_EQ(text, vstDisplay(index, static_cast<float>(v))) << "parameter " << index << " at " << v;
            ASSERT_LE(text.size(), 8u);
            // The host hands the text back: the value it gets reads the same.
            ParamValue back = -1;
            ASSERT_EQ(controller->getParamValueByString(static_cast<ParamID>(index), shown, back), kResultOk)
                << index << " '" << text << "'";
            // The value read back need not equal v, since a text stands for a whole range of
            // values. It must lie in 0 to 1 and give the same text again; the -1 it starts from
            // fails here if the call reports success without writing.
            ASSERT_GE(back, 0.0);
            ASSERT_LE(back, 1.0);
            String128 again{};
            controller->getParamStringByValue(static_cast<ParamID>(index), back, again);
            ASSERT_EQ(text8(again), text) << index;
        }
    }
    String128 shown{};
    // 0.5 is halfway between steps 1 and 2 (0.5 * 3 = 1.5) and goes up to step 2.
    controller->getParamStringByValue(kPreFilterType, 0.5, shown);
    EXPECT_EQ(text8(shown), "BANDPASS");
    EXPECT_EQ(controller->getParamStringByValue(kNumParams, 0.5, shown), kInvalidArgument);

    // Being a number is not enough: 51, -51, 101 and 20000 are refused as well as words and the
    // empty text. A refusal is kResultFalse, whereas the unknown parameter above gives
    // kInvalidArgument.
    ParamValue value = 0.25;
    for (const char* refused : {"", "abc", "51", "-51", "101", "20000", "on", "1.5"}) {
        const std::u16string t = text16(refused);
        EXPECT_EQ(controller->getParamValueByString(kPreGain, const_cast<char16*>(t.c_str()), value), kResultFalse)
            << refused;
    }
    // Typed text need not be padded the way the display pads it: " 6" is read and then shown
    // right-aligned in seven characters.
    std::u16string typed = text16(" 6");
    ASSERT_EQ(controller->getParamValueByString(kPreGain, const_cast<char16*>(typed.c_str()), value), kResultOk);
    EXPECT_EQ(vstDisplay(kPreGain, static_cast<float>(value)), "      6");
    typed = text16("562");
    ASSERT_EQ(controller->getParamValueByString(kPostCutoff, const_cast<char16*>(typed.c_str()), value), kResultOk);
    EXPECT_EQ(vstDisplay(kPostCutoff, static_cast<float>(value)), "    562");
}

TEST_F(ComponentTest, PlainValuesAreWhatTheEffectReads) {
    // The switch is on only at exactly 1.0, so 0.99 still reads 0. Filter types take the nearest
    // of steps 0 to 3: 0.16 * 3 = 0.48 gives 0, 0.17 * 3 = 0.51 gives 1. Continuous parameters
    // pass through unchanged.
    struct Case {
        ParamID id;
        double normalized, plain;
    } cases[] = {
        {kShaperSw, 1.0, 1.0},       {kShaperSw, 0.99, 0.0},      {kShaperSw, 0.0, 0.0},
        {kPreFilterType, 0.0, 0.0},  {kPreFilterType, 0.16, 0.0}, {kPreFilterType, 0.17, 1.0},
        {kPreFilterType, 0.5, 2.0},  {kPostFilterType, 1.0, 3.0}, {kPreGain, 0.37, 0.37},
    };
    for (const Case& c : cases) EXPECT_EQ(controller->normalizedParamToPlain(c.id, c.normalized), c.plain) << c.id;
}

// A host that hands stepped parameters plain values (Ardour does) gets the nearest step: a
// plain value between two steps rounds, it is not cut down.
TEST_F(ComponentTest, PlainValuesGoToTheNearestStep) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Halves go up: 0.5 becomes step 1 and 2.5 becomes step 3, while 2.49 stays at step 2. Values
    // outside the steps are clamped, 9.0 to the last and -1.0 to the first, and NaN gives 0. A
    // plain 0.6 turns the switch on, unlike a normalized 0.99, because here the host's value is
    // rounded first.
    struct Case {
        ParamID id;
        double plain, normalized;
    } cases[] = {
        {kPreFilterType, 2.0, 2 / 3.0}, {kPreFilterType, 1.4, 1 / 3.0}, {kPreFilterType, 1.6, 2 / 3.0},
        {kPreFilterType, 0.5, 1 / 3.0}, {kPreFilterType, 0.49, 0.0},    {kPostFilterType, 2.5, 1.0},
        {kPostFilterType, 2.6, 1.0},    {kPostFilterType, 2.49, 2 / 3.0}, {kPreFilterType, 9.0, 1.0},
        {kPreFilterType, -1.0, 0.0},    {kPreFilterType, nan, 0.0},     {kShaperSw, 0.6, 1.0},
        {kShaperSw, 0.4, 0.0},          {kShaperSw, 1.0, 1.0},          {kWetDry, 0.3, 0.3},
        {kPreCutoff, 0.6, 0.6},
    };
    // The comparison is exact: the result has to be the very double that step / 3.0 gives, not one
    // close to it.
    for (const Case& c : cases)
        EXPECT_EQ(controller->plainParamToNormalized(c.id, c.plain), c.normalized) << c.id << " plain " << c.plain;
}

// Brings a VST 3 component and a VST 2.4 instance to the same settings and compares their saved
// blocks byte for byte, so a state saved by one format can be loaded by the other. The block then
// goes through a second component to show that loading and saving lose nothing.
TEST_F(ComponentTest, StateIsTheVstModulesBlock) {
    const std::pair<int32, float> settings[] = {{kPreGain, 0.8f}, {kPrePan, 0.3f}, {kWetDry, 0.6f},
                                                {kPreFilterType, 2 / 3.0f}, {kPostCutoff, 0.9f}};
    ParameterChanges changes;
    for (const auto& [index, value] : settings) {
        record->setParameter(record, index, value);
        changes.add(static_cast<ParamID>(index), 0, value);
    }
    // The table as the editor writes it: straight into the effect, not as a parameter.
    EmbeddedEffect& effect = static_cast<vst3::EffectComponent*>(component)->effect();
    // Both effects get the same two calls in the same order, index before value; otherwise the
    // blocks could not be compared.
    effect.setParameter(kTableIndex, 7);
    effect.setParameter(kTableValue, 200);
    record->setParameter(record, kTableIndex, 7);
    record->setParameter(record, kTableValue, 200);
    std::vector<float> l(16), r(16);
    // The parameter changes reach the effect only through process, so this block has to run before
    // the state is saved. The buffers are silent and used in place.
    ASSERT_EQ(process(l, r, l, r, 16, &changes), kResultOk);
    MemoryStream withTable(savedState());
    void* vstBlock = nullptr;
    // The call returns the block's size and points vstBlock at memory that stays the plug-in's, so
    // nothing is freed here.
    ASSERT_EQ(dispatch(vst::effGetChunk, 0, 0, &vstBlock), kStateChunkSize);
    ASSERT_EQ(withTable.bytes.size(), static_cast<std::size_t>(kStateChunkSize));
    EXPECT_EQ(std::memcmp(withTable.bytes.data(), vstBlock, kStateChunkSize), 0);

    // Into a fresh component, one byte per read: the same block, the controller follows.
    void* made = nullptr;
    ASSERT_EQ(factory->createInstance(vst3::kClassId.data(), IComponent::iid.data(), &made), kResultOk);
    auto* other = static_cast<IComponent*>(made);
    // A read that returns fewer bytes than asked is not the end of the stream: setState has to go
    // on until the block is complete. The new component has not been initialized either, and must
    // still load and save.
    withTable.chunk = 1;
    ASSERT_EQ(other->setState(&withTable), kResultOk);
    MemoryStream again;
    ASSERT_EQ(other->getState(&again), kResultOk);
    EXPECT_EQ(again.bytes, std::vector<unsigned char>(static_cast<unsigned char*>(vstBlock),
                                                      static_cast<unsigned char*>(vstBlock) + kStateChunkSize));
    ASSERT_EQ(other->queryInterface(IEditController::iid.data(), &made), kResultOk);
    auto* otherController = static_cast<IEditController*>(made);
    // setState left the stream at its end; the controller reads the same bytes from the start.
    withTable.position = 0;
    EXPECT_EQ(otherController->setComponentState(&withTable), kResultOk);
    // The settings are floats and so are the parameters in the block, so the controller must
    // return them exactly, without a tolerance.
    for (const auto& [index, value] : settings)
        EXPECT_EQ(otherController->getParamNormalized(static_cast<ParamID>(index)), value) << index;
    // The controller's own state is empty both ways.
    MemoryStream controllerState;
    EXPECT_EQ(otherController->getState(&controllerState), kResultOk);
    EXPECT_TRUE(controllerState.bytes.empty());
    EXPECT_EQ(otherController->setState(&controllerState), kResultOk);
    // Two references were taken, one by createInstance and one by queryInterface, and both are
    // given back.
    otherController->release();
    other->release();
}

TEST_F(ComponentTest, AStateIsReadFromTheStreamsPositionAndNoFurther) {
    std::vector<unsigned char> block = savedState();
    const float gain = 0.9f;
    // The block starts with a four-byte version, and PreGain follows at offset 4. Writing 0.9
    // there makes the block differ from the default 0.5, so a load that did nothing would show.
    std::memcpy(block.data() + 4, &gain, 4);
    MemoryStream stream;
    stream.bytes.assign(4 + block.size() + 4, 'x');  // the host's own bytes around the block
    std::memcpy(stream.bytes.data() + 4, block.data(), block.size());
    stream.position = 4;
    ASSERT_EQ(component->setState(&stream), kResultOk);
    // Starting at 4, the load ends at 4 + kStateChunkSize and leaves the last four bytes of the
    // stream to the host.
    EXPECT_EQ(stream.position, 4u + kStateChunkSize);
    // No setComponentState was called: loading through the component face alone already updates
    // what the controller face reports.
    EXPECT_EQ(controller->getParamNormalized(kPreGain), 0.9f);
}

// A damaged or foreign preset file must not cost the user the settings they have.
TEST_F(ComponentTest, ShortForeignOrEmptyStatesAreRefusedAndChangeNothing) {
    const std::vector<unsigned char> good = savedState();
    // The foreign block has the full size, so it must be refused for its content and not its
    // length. Its bytes begin 7, 158, 53, 204, as each value wraps at 256.
    std::vector<unsigned char> foreign(kStateChunkSize);
    for (std::size_t i = 0; i < foreign.size(); ++i) foreign[i] = static_cast<unsigned char>(i * 151 + 7);
    // A good block in all but its first four bytes, so only the version can be the reason to
    // refuse it.
    std::vector<unsigned char> otherVersion = good;
    const float version = 2.0f;
    std::memcpy(otherVersion.data(), &version, 4);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool failing;
    } cases[] = {
        {"empty", {}, false},
        {"short", std::vector<unsigned char>(good.begin(), good.begin() + 100), false},
        {"one word short", std::vector<unsigned char>(good.begin(), good.end() - 4), false},
        {"foreign bytes", foreign, false},
        {"version 2.0", otherVersion, false},
        {"unreadable", good, true},
    };
    // Both values are away from their defaults of 0.5 and 0.0, so a refused load that fell back to
    // the defaults would be noticed, not just one that took over foreign values.
    ParameterChanges changes;
    changes.add(kPreGain, 0, 0.9);
    changes.add(kPostFilterType, 0, 1.0);
    std::vector<float> l(8), r(8);
    process(l, r, l, r, 8, &changes);
    // As a host does: the controller shows what the processor was sent.
    controller->setParamNormalized(kPreGain, 0.9);
    controller->setParamNormalized(kPostFilterType, 1.0);
    const std::vector<unsigned char> before = savedState();
    for (const Case& c : cases) {
        MemoryStream stream(c.bytes);
        stream.failing = c.failing;
        EXPECT_EQ(component->setState(&stream), kResultFalse) << c.what;
        // Handed on to the controller, as hosts do: refused there too, so the host knows.
        stream.position = 0;
        EXPECT_EQ(controller->setComponentState(&stream), kResultFalse) << c.what;
        EXPECT_EQ(controller->getParamNormalized(kPreGain), 0.9) << c.what;
        EXPECT_EQ(controller->getParamNormalized(kPostFilterType), 1.0) << c.what;
        // This one was never set, so it must still show its default.
        EXPECT_EQ(controller->getParamNormalized(kWetDry), 1.0) << c.what;
        EXPECT_EQ(savedState(), before) << c.what << ": the effect's state as it was";
    }
    // A missing stream is a wrong argument, whereas a stream that cannot be read or written is an
    // ordinary failure with kResultFalse.
    EXPECT_EQ(component->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(component->getState(nullptr), kInvalidArgument);
    MemoryStream full;
    full.failing = true;
    EXPECT_EQ(component->getState(&full), kResultFalse);
}

TEST_F(ComponentTest, RepeatedAndMisorderedLifecycleCalls) {
    // Initialized once by the fixture; a host may initialize the controller face again.
    EXPECT_EQ(controller->initialize(&context), kResultOk);
    EXPECT_EQ(context.references, 1);  // the context is held once
    // Ends only the controller's own second initialize: the component is still initialized and
    // keeps its one reference to the context until its own terminate below.
    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(context.references, 1);
    EXPECT_EQ(component->setActive(0), kResultOk);  // never activated
    EXPECT_EQ(processor->setProcessing(0), kResultOk);
    EXPECT_EQ(component->setActive(1), kResultOk);
    EXPECT_EQ(component->setActive(1), kResultOk);
    EXPECT_EQ(component->setActive(0), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(context.references, 0);
    EXPECT_EQ(component->terminate(), kResultFalse);  // not initialized any more
    // A terminated component can be initialized again, even without a host context. It also gives
    // the terminate in TearDown something to end.
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    // Still working.
    std::vector<float> l(64, 0.25f), r(64, 0.25f), outL(64), outR(64);
    // The last setActive call was 0, so this block comes from a host that processes without
    // activating first. It must still give sound, not silence or an error.
    EXPECT_EQ(process(l, r, outL, outR, 64), kResultOk);
    EXPECT_NE(outL[10], 0.0f);
}

TEST_F(ComponentTest, TheControllerRecordsHostValuesAndTheEffectWaitsForProcess) {
    EXPECT_EQ(controller->setParamNormalized(kPreGain, 0.25), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(kPreGain), 0.25);
    // An id past the last parameter is refused when set and reads as 0.0.
    EXPECT_EQ(controller->setParamNormalized(kNumParams, 0.25), kInvalidArgument);
    EXPECT_EQ(controller->getParamNormalized(kNumParams), 0.0);
    // The processor hears of it only through the parameter changes of a block.
    std::vector<float> l(4), r(4);
    process(l, r, l, r, 4);
    // The VST 2.4 instance was not touched in this test, so its block is the default state.
    // Equality shows that the 0.25 given to the controller has not leaked into the effect, even
    // after a block was processed.
    EXPECT_EQ(savedState(), [&] {
        void* block = nullptr;
        dispatch(vst::effGetChunk, 0, 0, &block);
        return std::vector<unsigned char>(static_cast<unsigned char*>(block),
                                          static_cast<unsigned char*>(block) + kStateChunkSize);
    }());
    ParameterChanges changes;
    changes.add(kPreGain, 0, 0.25);
    process(l, r, l, r, 4, &changes);
    std::vector<unsigned char> block = savedState();
    float gain = 0;
    std::memcpy(&gain, block.data() + 4, 4);
    // PreGain is read back from offset 4 of the block. 0.25 is exact as a float and as a double,
    // so the comparison needs no tolerance.
    EXPECT_EQ(gain, 0.25f);
}

}  // namespace
}  // namespace grizzlewick::testing
