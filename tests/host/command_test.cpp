// grizzlewick-host run as a program: its commands on a third-party module from Debian (skipped
// when absent) and on our probe module, and every kind of bad input, which must end in one
// line on stderr and exit status 1 or 2, never a signal.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "host/fxp.h"
#include "plugin/identity.h"
#include "tests/host/host_run.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace grizzlewick::testing {
namespace {

// Runs grizzlewick-host as a child process and judges it from outside, by exit status, standard
// output, standard error and the files it leaves. Most tests build a command with host, pass it to
// run and read the resulting audio or preset back. The probe module makes the host's work visible
// in its samples, so gain, channel routing and MIDI timing can be compared exactly. Two tables of
// rows cover refused commands and the handling of input files, each row run as a test of its own.
const std::string kDpf = "/usr/lib/vst/MaBitcrush-vst.so";  // 1 in, 2 out, parameter "resolution"
const std::string kDpfEditor = "/usr/lib/vst/MVerb-vst.so";  // has a 456 x 108 editor
// The C maths library is a genuine shared library, so loading it succeeds and the search for an
// entry point is what fails.
const std::string kNoEntry = "/usr/lib/x86_64-linux-gnu/libm.so.6";

using HostCommand = HostTest;

TEST_F(HostCommand, HelpForTheToolAndEveryCommand) {
    const Result top = run(host({"--help"}));
    expectSuccess(top);
    // rfind with start 0 can match at position 0 alone, which makes it a test for how the text
    // begins.
    EXPECT_EQ(top.out.rfind("Usage: grizzlewick-host COMMAND", 0), 0u) << top.out;
    for (const char* command : {"info", "render", "state", "editor", "bench", "curve"}) {
        const Result r = run(host({command, "--help"}));
        expectSuccess(r);
        EXPECT_EQ(r.out.rfind(std::string("Usage: grizzlewick-host ") + command, 0), 0u) << r.out;
        EXPECT_TRUE(r.err.empty());
    }
}

// One version for the product: the host's is the plug-in's.
TEST_F(HostCommand, VersionIsTheOneTheIdentityGives) {
    const Result r = run(host({"--version"}));
    expectSuccess(r);
    EXPECT_EQ(r.out, "grizzlewick-host " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
                         std::to_string(kVersionPatch) + "\n");
    // Version 1.2.3 would give 1203. A minor number of 10 would collide with the next major one:
    // 1.10.0 and 2.0.0 both give 2000.
    EXPECT_EQ(kVersionMajor * 1000 + kVersionMinor * 100 + kVersionPatch, kVendorVersion);
}

TEST_F(HostCommand, InfoOnADebianModuleListsIdentityAndParameters) {
    if (!exists(kDpf)) GTEST_SKIP() << kDpf << " is not installed (dpf-plugins-vst)";
    const Result r = run(host({"info", kDpf}));
    expectSuccess(r);
    for (const char* line : {"(entry point main)", "effect       MaBitcrush", "vendor       DISTRHO",
                             "unique id    'DMbc' (0x444D6263)", "VST version  2400", "CanReplacing",
                             "inputs       1", "outputs      2", "parameters   1"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // index, name, label, value, display of the one parameter
    EXPECT_NE(r.out.find("      0  resolution  bits "), std::string::npos) << r.out;
}

TEST_F(HostCommand, RenderOnADebianModuleKeepsLengthAndRateAndWritesFloat) {
    if (!exists(kDpf)) GTEST_SKIP() << kDpf << " is not installed";
    const std::string out = path("out.wav");
    // The module spells its parameter "resolution"; the capital here checks that names match
    // without regard to case.
    const Result r = run(host({"render", kDpf, mono, out, "--set", "Resolution=0.5"}));
    expectSuccess(r);
    EXPECT_NE(r.out.find("render: 12345 frames"), std::string::npos) << r.out;
    // One newline means the summary is one line and nothing else was printed.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    const Audio a = readAudio(out);
    // The output has the plug-in's 2 channels although the input file is mono.
    EXPECT_EQ(a.channels, 2);
    EXPECT_EQ(a.rate, 48000);
    // 12345 is odd, so with an even block size the last block is a partial one, and its frames
    // must be neither dropped nor padded.
    EXPECT_EQ(a.frames(), 12345u);
    EXPECT_EQ(a.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    float peak = 0;
    for (float v : a.samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);  // the signal went through
}

// Reads the number that follows the first occurrence of key; atof skips the spaces between them
// and stops at the first character that is not part of the number. A missing key gives -1 and text
// that is no number gives 0, so a caller's test for more than 0 catches both.
double firstNumberAfter(const std::string& text, const std::string& key) {
    const auto at = text.find(key);
    if (at == std::string::npos) return -1;
    return std::atof(text.c_str() + at + key.size());
}

TEST_F(HostCommand, BenchPrintsNanosecondsPerFrameAndRatios) {
    if (!exists(kDpf)) GTEST_SKIP() << kDpf << " is not installed";
    const Result r = run(host({"bench", kDpf, kProbe, "--seconds", "0.2", "--block", "256"}));
    expectSuccess(r);
    const double dpf = firstNumberAfter(r.out, kDpf);
    const double probe = firstNumberAfter(r.out, kProbe);
    EXPECT_GT(dpf, 0.0) << r.out;
    EXPECT_GT(probe, 0.0) << r.out;
    // A million nanoseconds is one millisecond per frame, far above a plausible cost, so a result
    // in the wrong unit shows up here.
    EXPECT_LT(dpf, 1e6) << r.out;
    EXPECT_NE(r.out.find("blocks of 256 frames"), std::string::npos) << r.out;
    // Ratios are relative to the first module, whose own ratio is therefore exactly 1.
    EXPECT_NE(r.out.find("   1.000 "), std::string::npos) << "the first module's ratio\n" << r.out;
}

TEST_F(HostCommand, BenchComparesTwoSettingsOfOneModuleInOneRun) {
    // The same module appears twice, each followed by its own --with. The printed name carries the
    // setting, so the search keys below tell the two result lines apart, and the number is read
    // from behind the setting and not out of it.
    const Result r = run(host({"bench", kProbe, "--with", "0=0.25", kProbe, "--with", "Gain=1",
                               "--seconds", "0.1"}));
    expectSuccess(r);
    EXPECT_GT(firstNumberAfter(r.out, kProbe + " 0=0.25"), 0.0) << r.out;
    EXPECT_GT(firstNumberAfter(r.out, kProbe + " Gain=1"), 0.0) << r.out;
}

TEST_F(HostCommand, ParameterProgramOfADebianModuleSavesShowsAndLoads) {
    if (!exists(kDpf)) GTEST_SKIP() << kDpf << " is not installed";
    const std::string fxp = path("dpf.fxp");
    // This module is saved in the parameter form, FxCk, not as an opaque chunk. 0.75 has an exact
    // binary form, so it survives the float in the file and prints unchanged.
    expectSuccess(run(host({"state", "save", kDpf, fxp, "--set", "0=0.75"})));
    const Result show = run(host({"state", "show", fxp}));
    expectSuccess(show);
    EXPECT_NE(show.out.find("FxCk (parameter program)"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("fxID        'DMbc'"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("param   0  0.75"), std::string::npos) << show.out;
    expectSuccess(run(host({"render", kDpf, mono, path("o.wav"), "--state", fxp})));
}

// The probe's output shows the host's work: gain, MIDI markers, lifecycle faults (-7777).
TEST_F(HostCommand, ProbeRenderAppliesParametersAndKeepsEveryFrame) {
    const std::string out = path("p.wav");
    // Spaces around the equals sign and the lower-case name must both be accepted. The probe's
    // factor is twice the parameter, so 0.25 halves the signal; a power of two keeps the float
    // comparison below exact.
    const Result r = run(host({"render", kProbe, stereo, out, "--set", "gain = 0.25", "--block", "64"}));
    expectSuccess(r);
    const Audio in = readAudio(stereo), a = readAudio(out);
    ASSERT_EQ(a.channels, 2);
    ASSERT_EQ(a.frames(), 1000u);  // 15 full blocks and one of 40
    for (std::size_t i = 0; i < a.frames(); ++i)
        for (int c = 0; c < 2; ++c) ASSERT_EQ(a.at(i, c), in.at(i, c) * 0.5f) << "frame " << i << " channel " << c;
}

TEST_F(HostCommand, ProbeGetsAMonoFileOnBothInputs) {
    const std::string out = path("m.wav");
    // Without --set the probe's gain parameter stays at 0.5, which is factor 1, so samples must
    // come out unchanged.
    expectSuccess(run(host({"render", kProbe, mono, out})));
    const Audio in = readAudio(mono), a = readAudio(out);
    ASSERT_EQ(a.frames(), 12345u);
    EXPECT_EQ(a.rate, 48000);
    for (std::size_t i = 0; i < a.frames(); ++i) {
        ASSERT_EQ(a.at(i, 0), in.at(i, 0)) << i;
        // Output 1 is compared with input channel 0 as well: the single channel has to reach both
        // inputs.
        ASSERT_EQ(a.at(i, 1), in.at(i, 0)) << i;
    }
}

TEST_F(HostCommand, MidiControlChangesArriveInTheirBlockAtTheirFrame) {
    const std::string silent = path("silent.wav"), out = path("midi.wav");
    // The input is silent, so a sample other than zero in the output is a marker from the probe.
    writeWav(silent, 2, 44100, 2000, [](std::size_t, int) { return 0.0f; });
    // With blocks of 256 frames these events sit at the first frame, the last frame of block 0,
    // the first frame of block 1 and the file's last frame. Frame 1999 lies in the final short
    // block, which starts at 1792, at offset 207.
    const Result r = run(host({"render", kProbe, silent, out, "--block", "256", "--midi-cc", "1:70:64@0",
                               "--midi-cc", "16:72:127@255", "--midi-cc", "2:71:1@256", "--midi-cc", "5:0:0@1999"}));
    expectSuccess(r);
    EXPECT_NE(r.out.find("4 MIDI events"), std::string::npos) << r.out;
    const Audio a = readAudio(out);
    ASSERT_EQ(a.frames(), 2000u);
    // The left marker is 1000 + channel and the right one 1000 + controller + value / 128. Channel
    // 1, controller 70, value 64 thus gives 1001 and 1070.5. Dividing by 128 keeps the sums exact
    // in a float.
    struct Mark {
        std::size_t frame;
        float left, right;
    } marks[] = {{0, 1001, 1070.5f}, {255, 1016, 1072 + 127 / 128.0f}, {256, 1002, 1071 + 1 / 128.0f}, {1999, 1005, 1000}};
    // Frames without an event must be zero, so a marker that arrives early, late or twice fails as
    // surely as a missing one.
    for (std::size_t i = 0; i < a.frames(); ++i) {
        float left = 0, right = 0;
        for (const Mark& m : marks)
            if (m.frame == i) left = m.left, right = m.right;
        ASSERT_EQ(a.at(i, 0), left) << "frame " << i;
        ASSERT_EQ(a.at(i, 1), right) << "frame " << i;
    }
}

TEST_F(HostCommand, OpaqueChunkSavedShownAndLoadedBeforeSet) {
    const std::string fxp = path("probe.fxp");
    const Result save = run(host({"state", "save", kProbe, fxp, "--set", "0=0.125"}));
    expectSuccess(save);
    EXPECT_NE(save.out.find("FPCh"), std::string::npos) << save.out;

    // The file is the opaque form around exactly the probe's 16 bytes.
    const std::string bytes = slurp(fxp);
    // 60 bytes of preset head, ending with the chunk's size, then the 16 bytes of the chunk
    // itself.
    ASSERT_EQ(bytes.size(), 60u + 16u);
    const auto r = fxp::read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.preset.kind, fxp::Kind::OpaqueProgram);
    EXPECT_EQ(fxp::idText(r.preset.fxID), "GzPb");
    EXPECT_EQ(r.preset.fxVersion, 7);
    EXPECT_EQ(r.preset.count, 3);  // numParams
    EXPECT_EQ(r.preset.name, "Probe");
    ASSERT_EQ(r.preset.chunk.size(), 16u);
    // The chunk starts with the four characters PRB1, followed by the gain as a float at byte 4.
    EXPECT_EQ(std::memcmp(r.preset.chunk.data(), "PRB1", 4), 0);
    float gain = 0;
    // Copied, not read through a cast pointer, since the bytes carry no promise of alignment for a
    // float.
    std::memcpy(&gain, r.preset.chunk.data() + 4, 4);
    EXPECT_EQ(gain, 0.125f);

    const Result show = run(host({"state", "show", fxp}));
    expectSuccess(show);
    // The last text is one row of the word dump: offset 4, the bytes in file order, then the same
    // word as a float and as an integer. 0.125 is 0x3E000000, stored low byte first as 00 00 00
    // 3e, and 1040187392 in decimal.
    for (const char* text : {"FPCh (opaque program)", "fxID        'GzPb' (0x477A5062)", "fxVersion   7",
                             "chunkSize   16", "4 words of 32 bits",
                             "       4  00 00 00 3e            0.125   1040187392"})
        EXPECT_NE(show.out.find(text), std::string::npos) << text << "\n" << show.out;

    const Audio in = readAudio(stereo);
    const std::string quarter = path("q.wav"), unity = path("u.wav");
    // The saved 0.125 gives factor 0.25.
    expectSuccess(run(host({"render", kProbe, stereo, quarter, "--state", fxp})));
    // The preset sets 0.125 first and --set then replaces it with 0.5, factor 1. In the opposite
    // order the preset would win and the output would be a quarter as loud.
    expectSuccess(run(host({"render", kProbe, stereo, unity, "--state", fxp, "--set", "Gain=0.5"})));
    const Audio q = readAudio(quarter), u = readAudio(unity);
    ASSERT_EQ(q.frames(), in.frames());
    ASSERT_EQ(u.frames(), in.frames());
    for (std::size_t i = 0; i < in.frames(); ++i) {
        ASSERT_EQ(q.at(i, 1), in.at(i, 1) * 0.25f) << i;
        ASSERT_EQ(u.at(i, 1), in.at(i, 1)) << "--set after --state, frame " << i;
    }
}

// Our effect's chunk holds no program name: the host hands the preset's name over itself.
TEST_F(HostCommand, StateSaveKeepsThePresetsProgramName) {
    const std::string out = path("again.fxp");
    const Result r = run(host({"state", "save", kEffect, out, "--state", kPresets + "/linear.fxp"}));
    expectSuccess(r);
    EXPECT_NE(r.out.find("program \"Linear\""), std::string::npos) << r.out;
    // Comparing the whole files covers head, program name and chunk together, so a load followed
    // by a save must reproduce the preset byte for byte.
    EXPECT_EQ(slurp(out), slurp(kPresets + "/linear.fxp"));
}

TEST_F(HostCommand, ParameterProgramLoadsIntoTheProbe) {
    fxp::Preset p;
    p.kind = fxp::Kind::ParamProgram;
    p.fxID = 0x477A5062;  // 'GzPb'
    // One value for each of the probe's three parameters. The gain of 0.25 differs from the
    // default 0.5, so the halved output proves that the preset was applied.
    p.params = {0.25f, 0.0f, 0.0f};
    writeBytes(path("params.fxp"), fxp::write(p));
    const std::string out = path("pp.wav");
    expectSuccess(run(host({"render", kProbe, stereo, out, "--state", path("params.fxp")})));
    const Audio in = readAudio(stereo), a = readAudio(out);
    ASSERT_EQ(a.frames(), in.frames());
    for (std::size_t i = 0; i < in.frames(); ++i) ASSERT_EQ(a.at(i, 0), in.at(i, 0) * 0.5f) << i;
}

TEST_F(HostCommand, InfoOnTheProbeUsesVSTPluginMain) {
    const Result r = run(host({"info", kProbe}));
    expectSuccess(r);
    // In the parameter row 0.500000 is the normalised value and 1.000 the plug-in's own display of
    // it, the resulting factor.
    for (const char* text : {"(entry point VSTPluginMain)", "CanReplacing ProgramChunks", "unique id    'GzPb'",
                             "programs     1, current 0 \"Probe\"", "      0  Gain    x      0.500000   1.000"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

// One refused command. In the table, status 2 goes with a mistake in the command line itself, and
// status 1 with a module, file or environment that cannot be used.
struct BadInput {
    // Also the test's name in the suite, so it must be unique and made of letters, digits and
    // underscores.
    const char* what;
    std::vector<std::string> args;  // {probe} {dpf} {stereo} {dir} are replaced
    // Settings as NAME=VALUE, added to the child's environment; the probe reads some of them to
    // misbehave on request.
    std::vector<std::string> env;
    int code;
    // A part of the expected line on standard error; placeholders in it are replaced as in args.
    const char* message;
};

// googletest finds this by its name and uses it to print a row; without it a failure would show
// the struct as raw bytes.
void PrintTo(const BadInput& b, std::ostream* os) { *os << b.what; }

class HostBadInput : public HostCommand, public ::testing::WithParamInterface<BadInput> {};

TEST_P(HostBadInput, GivesOneLineAndExitStatus) {
    const BadInput& b = GetParam();
    // The table is built before a fixture exists, so its rows cannot know the temporary folder and
    // carry placeholders until here.
    const Names names = {{"{probe}", kProbe}, {"{dpf}", kDpf}, {"{noentry}", kNoEntry}, {"{stereo}", stereo},
                         {"{dir}", dir}};
    const std::vector<std::string> args = expand(b.args, names);
    // Skips a row if it uses a system module that is absent; rows that work with the probe alone
    // still run.
    for (const auto& a : args)
        if ((a == kDpf || a == kNoEntry) && !exists(a)) GTEST_SKIP() << a << " is not installed";

    // Fixtures the table refers to.
    std::ofstream(path("text.txt")) << "not a module, not audio\n";
    // Well formed, but with another plug-in's id, so the id is what the host has to object to.
    fxp::Preset foreign;
    foreign.kind = fxp::Kind::OpaqueProgram;
    foreign.fxID = 0x444D6263;  // 'DMbc'
    foreign.chunk = {1, 2, 3, 4};
    writeBytes(path("foreign.fxp"), fxp::write(foreign));
    // Back to the probe's own id: the damaged files below must be refused for their damage, not as
    // foreign.
    foreign.fxID = 0x477A5062;
    auto file = fxp::write(foreign);
    // 50 bytes end inside the 60-byte head, before the chunk size can be read.
    writeBytes(path("truncated.fxp"), std::vector<std::uint8_t>(file.begin(), file.begin() + 50));
    writeBytes(path("empty.fxp"), std::vector<std::uint8_t>{});
    // The size is big-endian in bytes 56 to 59, so this changes its lowest byte from 4 to 200.
    file[59] = 200;  // chunkSize 200 in a file that holds 4
    writeBytes(path("bigchunk.fxp"), file);

    // Taken after the fixtures are written, so that what differs later was left by the host.
    const auto before = listing(dir);
    const Result r = run(host(args), b.env);
    // The message is expanded too, because several of them quote a path in the temporary folder.
    expectOneLineError(r, b.code, expand(b.message, names));
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(listing(dir), before) << "no output, and no temporary file, is left behind a failure";
}

// Still a placeholder here; expand puts each test's own folder in. The file must not exist after
// the refusal.
const std::string kOut = "{dir}/out.wav";

// Several rows sit just past a limit. The stereo file has 1000 frames, so its last is 999 and an
// event at 1000 is too late; the probe has parameters 0 to 2, so index 3 is the first that does
// not exist; nine --out files are one more than allowed. Where two things could go wrong, the
// row's message shows which check has to come first.
INSTANTIATE_TEST_SUITE_P(
    Table, HostBadInput,
    ::testing::Values(
        BadInput{"missing_module", {"info", "{dir}/nonexistent.so"}, {}, 1, "cannot open module"},
        BadInput{"directory_as_module", {"info", "{dir}"}, {}, 1, "is not a regular file"},
        BadInput{"text_file_as_module", {"info", "{dir}/text.txt"}, {}, 1, "cannot load module"},
        BadInput{"library_without_entry", {"info", "{noentry}"}, {}, 1, "exports neither VSTPluginMain nor main"},
        BadInput{"entry_returns_null", {"info", "{probe}"}, {"GRZ_PROBE_REFUSE=1"}, 1, "returned no effect"},
        BadInput{"unknown_parameter_name", {"render", "{probe}", "{stereo}", kOut, "--set", "nosuch=0.5"}, {}, 2,
                 "no parameter named 'nosuch'"},
        BadInput{"unknown_parameter_name_dpf", {"render", "{dpf}", "{stereo}", kOut, "--set", "nosuch=0.5"}, {}, 2,
                 "no parameter named 'nosuch'"},
        BadInput{"ambiguous_parameter_name", {"render", "{probe}", "{stereo}", kOut, "--set", "TWIN=0.5"}, {}, 2,
                 "ambiguous (indices 1, 2)"},
        BadInput{"parameter_index_out_of_range", {"render", "{probe}", "{stereo}", kOut, "--set", "3=0.5"}, {}, 2,
                 "index 3 does not exist"},
        BadInput{"value_not_a_number", {"render", "{probe}", "{stereo}", kOut, "--set", "Gain=loud"}, {}, 2,
                 "'loud' is not a number"},
        BadInput{"value_not_a_number_dpf", {"state", "save", "{dpf}", "{dir}/x.fxp", "--set", "0=1,5"}, {}, 2,
                 "'1,5' is not a number"},
        BadInput{"unreadable_audio", {"render", "{probe}", "{dir}/text.txt", kOut}, {}, 1, "cannot read audio file"},
        BadInput{"missing_audio", {"render", "{probe}", "{dir}/none.wav", kOut}, {}, 1, "cannot read audio file"},
        BadInput{"truncated_fxp", {"render", "{probe}", "{stereo}", kOut, "--state", "{dir}/truncated.fxp"}, {}, 1,
                 "damaged preset"},
        BadInput{"empty_fxp", {"render", "{probe}", "{stereo}", kOut, "--state", "{dir}/empty.fxp"}, {}, 1,
                 "not a VST preset: only 0 bytes"},
        BadInput{"chunk_larger_than_file", {"state", "show", "{dir}/bigchunk.fxp"}, {}, 1,
                 "chunkSize 200 is larger than the 4 bytes"},
        BadInput{"foreign_fxp", {"render", "{probe}", "{stereo}", kOut, "--state", "{dir}/foreign.fxp"}, {}, 1,
                 "preset is for plug-in 'DMbc', module is 'GzPb'"},
        BadInput{"audio_file_as_fxp", {"render", "{probe}", "{stereo}", kOut, "--state", "{stereo}"}, {}, 1,
                 "expected 'CcnK'"},
        BadInput{"midi_beyond_the_end", {"render", "{probe}", "{stereo}", kOut, "--midi-cc", "1:70:1@1000"}, {}, 2,
                 "beyond the end"},
        BadInput{"midi_bad_channel", {"render", "{probe}", "{stereo}", kOut, "--midi-cc", "0:70:1@0"}, {}, 2,
                 "CHANNEL: '0' is outside 1 .. 16"},
        BadInput{"out_unknown_extension", {"render", "{probe}", "{stereo}", "{dir}/out.mp3"}, {}, 2,
                 "OUT '{dir}/out.mp3': cannot write .mp3 files (known: .wav, "},
        BadInput{"out_standard_output", {"render", "{probe}", "{stereo}", "-"}, {}, 2,
                 "OUT '-': the host writes files only"},
        BadInput{"out_is_a_directory", {"render", "{probe}", "{stereo}", "{dir}"}, {}, 1, "it is a directory"},
        BadInput{"out_in_a_missing_folder", {"render", "{probe}", "{stereo}", "{dir}/none/out.wav"}, {}, 1,
                 "cannot write '{dir}/none/out.wav': No such file or directory"},
        BadInput{"state_save_into_a_directory", {"state", "save", "{probe}", "{dir}"}, {}, 1, "it is a directory"},
        // Each output's folder is checked before the work: before the module loads, the X
        // display is opened or the curve is measured, any of which would fail otherwise.
        BadInput{"state_save_in_a_missing_folder", {"state", "save", "{probe}", "{dir}/none/x.fxp"},
                 {"GRZ_PROBE_REFUSE=1"}, 1, "cannot write '{dir}/none/x.fxp': No such file or directory"},
        BadInput{"editor_screenshot_in_a_missing_folder", {"editor", "{probe}", "--screenshot", "{dir}/none/s.png"},
                 {"DISPLAY="}, 1, "cannot write '{dir}/none/s.png': No such file or directory"},
        BadInput{"editor_state_in_a_missing_folder", {"editor", "{probe}", "--save-state", "{dir}/none/s.fxp"},
                 {"DISPLAY="}, 1, "cannot write '{dir}/none/s.fxp': No such file or directory"},
        BadInput{"curve_out_in_a_missing_folder",
                 {"curve", "{probe}", "--out", "{dir}/c.csv", "--out", "{dir}/none/c.png"},
                 {"GRZ_PROBE_NO_REPLACING=1"}, 1, "cannot write '{dir}/none/c.png': No such file or directory"},
        BadInput{"curve_levels_the_wrong_way", {"curve", "{probe}", "--from", "0", "--to", "-10"}, {}, 2,
                 "curve: --from (0 dBFS) must lie below --to (-10 dBFS)"},
        BadInput{"curve_one_point", {"curve", "{probe}", "--points", "1"}, {}, 2, "--points: '1' is outside 2 .. 100000"},
        BadInput{"curve_plot_from_alone", {"curve", "{probe}", "--plot-from", "-72"}, {}, 2,
                 "curve: --plot-from and --plot-to go together"},
        BadInput{"curve_plot_range_the_wrong_way", {"curve", "{probe}", "--plot-from", "0", "--plot-to", "-72"}, {}, 2,
                 "curve: --plot-from (0 dBFS) must lie below --plot-to (-72 dBFS)"},
        BadInput{"curve_unknown_method", {"curve", "{probe}", "--method", "rms"}, {}, 2, "'rms' is neither dc nor sine"},
        BadInput{"curve_frequency_above_nyquist", {"curve", "{probe}", "--method", "sine", "--freq", "24000"}, {}, 2,
                 "must lie below half the sample rate (22050 Hz)"},
        BadInput{"curve_out_neither_csv_nor_png", {"curve", "{probe}", "--out", "{dir}/out.wav"}, {}, 2,
                 "expected a .csv or a .png file"},
        BadInput{"curve_out_nine_files",
                 {"curve", "{probe}", "--out", "{dir}/1.csv", "--out", "{dir}/2.csv", "--out", "{dir}/3.csv", "--out",
                  "{dir}/4.csv", "--out", "{dir}/5.csv", "--out", "{dir}/6.csv", "--out", "{dir}/7.csv", "--out",
                  "{dir}/8.csv", "--out", "{dir}/9.csv"},
                 {}, 2, "curve: at most 8 --out files"},
        BadInput{"curve_out_standard_output", {"curve", "{probe}", "--out", "-"}, {}, 2,
                 "--out '-': the host writes files only"},
        BadInput{"curve_damaged_state", {"curve", "{probe}", "--state", "{dir}/truncated.fxp"}, {}, 1, "damaged preset"},
        BadInput{"curve_no_process_replacing", {"curve", "{probe}"}, {"GRZ_PROBE_NO_REPLACING=1"}, 1,
                 "does not offer processReplacing"},
        BadInput{"block_zero", {"render", "{probe}", "{stereo}", kOut, "--block", "0"}, {}, 2, "--block: '0'"},
        BadInput{"missing_out_argument", {"render", "{probe}", "{stereo}"}, {}, 2, "expected MODULE IN OUT"},
        BadInput{"unknown_option", {"info", "{probe}", "--verbose"}, {}, 2, "unknown option '--verbose'"},
        BadInput{"unknown_command", {"play", "{probe}"}, {}, 2, "unknown command 'play'"},
        BadInput{"no_process_replacing", {"render", "{probe}", "{stereo}", kOut}, {"GRZ_PROBE_NO_REPLACING=1"}, 1,
                 "does not offer processReplacing"},
        BadInput{"editor_without_display", {"editor", "{probe}"}, {"DISPLAY="}, 1, "no X display"},
        BadInput{"bench_without_module", {"bench", "--seconds", "0.1"}, {}, 2, "expected at least one MODULE"},
        BadInput{"bench_with_before_module", {"bench", "--with", "0=1"}, {}, 2, "name a MODULE before it"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.what); });

// What render makes of its input file: one cut short, a sample rate the plug-in may not be
// told, more channels than the plug-in has inputs, and which channels then feed which input.
struct InputCase {
    // Forms the test's name, so the same limits hold as for the names in the table above.
    const char* what;
    // Of the generated IN file, not of what the plug-in is told.
    int channels, rate;
    std::size_t held;                    // frames left in IN of the 1000 its header announces
    std::vector<std::string> options;    // after MODULE IN OUT
    // File passes the path. The other two pass "-": StdinFile connects a regular file, which can
    // be sought in, and StdinPipe sends the same bytes through a pipe, which cannot.
    enum { File, StdinFile, StdinPipe } feed;
    int code;
    const char* message;                 // stderr's one line; for code 0, a part of the summary
    // Counted from 0, while --channels counts from 1: "--channels 3,4" is {2, 3} here. Its size is
    // also the expected number of output channels.
    std::vector<int> sources;            // for code 0: the IN channel of each OUT channel
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.what; }

class HostInputCheck : public HostCommand, public ::testing::WithParamInterface<InputCase> {};

// Writes IN, cuts it if the row asks for that, feeds it in the row's way, and then either expects
// a refusal that leaves no file or compares each output channel with its source.
TEST_P(HostInputCheck, RefusesOrSaysWhatFeedsThePlugin) {
    const InputCase& c = GetParam();
    constexpr std::size_t kAnnounced = 1000;
    const std::string in = path("in.wav"), out = path("out.wav");
    writeWav(in, c.channels, c.rate, kAnnounced, testTone);
    if (c.held < kAnnounced) {  // the data chunk is last: cut frames off its end
        const std::string whole = slurp(in);
        // Samples are 4-byte floats, so keeping 10 of 1000 stereo frames removes 990 * 4 * 2 =
        // 7920 bytes. The header is untouched and still announces 1000.
        writeBytes(in, whole.substr(0, whole.size() - (kAnnounced - c.held) * 4 * static_cast<std::size_t>(c.channels)));
    }
    const std::string inArg = c.feed == InputCase::File ? in : "-";
    std::vector<std::string> args = {"render", kProbe, inArg, out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunOptions options;
    std::vector<std::string> command = host(args);
    if (c.feed == InputCase::StdinFile) options.stdinFile = in;
    if (c.feed == InputCase::StdinPipe) {
        // The host must be the last command of the pipeline, because the shell returns the last
        // one's exit status. Single quotes keep each argument whole, which holds as long as no
        // argument contains a single quote itself.
        std::string line = "cat '" + in + "' |";
        for (const auto& a : command) line += " '" + a + "'";
        command = {"sh", "-c", line};
    }
    const auto before = listing(dir);
    const Result r = run(command, options);
    // Messages name IN as it was given on the command line, so for standard input the placeholder
    // becomes "-" and not the path.
    const std::string message = expand(c.message, {{"{in}", inArg}});
    if (c.code != 0) {
        expectOneLineError(r, c.code, message);
        EXPECT_EQ(listing(dir), before) << "no OUT, and no temporary file, is left behind a refusal";
        // A refused row has no output to compare, and its sources are empty.
        return;
    }
    expectSuccess(r);
    EXPECT_NE(r.out.find(message), std::string::npos) << "wanted: " << message << "\ngot: " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    // The cut file is read back as the reference, so source and result both hold c.held frames.
    const Audio source = readAudio(in), result = readAudio(out);
    ASSERT_EQ(result.channels, static_cast<int>(c.sources.size()));
    // The frames really held count here, not the announced ones: the host must not fill up a short
    // input with silence.
    ASSERT_EQ(result.frames(), c.held);
    for (std::size_t i = 0; i < c.held; ++i)
        for (std::size_t k = 0; k < c.sources.size(); ++k)
            ASSERT_EQ(result.at(i, static_cast<int>(k)), source.at(i, c.sources[k])) << "frame " << i << " output " << k;
}

// The rate limits are tested on both sides: 1000 and 1536000 Hz pass, 200 and 1536001 Hz are
// refused, and --rate lets the 200 Hz file through because the plug-in is told another rate. A row
// has room for one message, so the two parts of the summary for a permitted short file take two
// rows. Distinct channels in sources make a swapped or repeated channel visible.
INSTANTIATE_TEST_SUITE_P(
    Table, HostInputCheck,
    ::testing::Values(
        InputCase{"short_file", 2, 44100, 10, {}, InputCase::File, 1,
                  "IN '{in}' is shorter than its header says: 1000 frames announced, 10 in the file "
                  "(--allow-short renders those)", {}},
        InputCase{"short_file_allowed", 2, 44100, 10, {"--allow-short"}, InputCase::File, 0,
                  "render: 10 frames", {0, 1}},
        InputCase{"short_file_allowed_says_so", 2, 44100, 10, {"--allow-short"}, InputCase::File, 0,
                  ", IN cut short: 1000 frames announced", {0, 1}},
        InputCase{"short_file_on_stdin", 2, 44100, 10, {}, InputCase::StdinFile, 1,
                  "IN '-' is shorter than its header says: 1000 frames announced, 10 in the file", {}},
        InputCase{"short_stream", 2, 44100, 10, {}, InputCase::StdinPipe, 1,
                  "IN '-' is shorter than its header says: 1000 frames announced, 10 in the file", {}},
        InputCase{"whole_stream", 2, 44100, 1000, {}, InputCase::StdinPipe, 0, "render: 1000 frames", {0, 1}},
        InputCase{"rate_too_low", 2, 200, 1000, {}, InputCase::File, 1,
                  "IN '{in}' has a sample rate of 200 Hz, outside 1000 .. 1536000 Hz (--rate HZ tells the plug-in "
                  "another)", {}},
        InputCase{"rate_too_high", 2, 1536001, 1000, {}, InputCase::File, 1,
                  "IN '{in}' has a sample rate of 1536001 Hz, outside 1000 .. 1536000 Hz", {}},
        InputCase{"rate_lowest", 2, 1000, 1000, {}, InputCase::File, 0, "at 1000 Hz, plug-in told 1000 Hz", {0, 1}},
        InputCase{"rate_highest", 2, 1536000, 1000, {}, InputCase::File, 0, "plug-in told 1.536e+06 Hz", {0, 1}},
        InputCase{"rate_too_low_told_another", 2, 200, 1000, {"--rate", "44100"}, InputCase::File, 0,
                  "at 200 Hz, plug-in told 44100 Hz", {0, 1}},
        InputCase{"many_channels", 6, 44100, 1000, {}, InputCase::File, 1,
                  "IN '{in}' has 6 channels, the plug-in 2 inputs: pick 2 with --channels (e.g. --channels 1,2)", {}},
        InputCase{"many_channels_two_picked", 6, 44100, 1000, {"--channels", "3,4"}, InputCase::File, 0,
                  "6 ch in (channels 3,4 feed inputs 1,2), 2 ch out", {2, 3}},
        InputCase{"many_channels_one_picked", 6, 44100, 1000, {"--channels=6"}, InputCase::File, 0,
                  "6 ch in (mono: channel 6 feeds both inputs), 2 ch out", {5, 5}},
        InputCase{"picked_channel_missing", 6, 44100, 1000, {"--channels", "1,7"}, InputCase::File, 2,
                  "--channels: IN '{in}' has no channel 7 (it has 6 channels)", {}},
        InputCase{"more_picked_than_inputs", 6, 44100, 1000, {"--channels", "1,2,3"}, InputCase::File, 2,
                  "--channels 1,2,3: the plug-in has 2 inputs", {}},
        InputCase{"picked_not_a_number", 2, 44100, 1000, {"--channels", "1,x"}, InputCase::File, 2,
                  "--channels: 'x' is not a whole number", {}},
        InputCase{"mono", 1, 44100, 1000, {}, InputCase::File, 0,
                  "1 ch in (mono: channel 1 feeds both inputs), 2 ch out", {0, 0}},
        InputCase{"stereo", 2, 44100, 1000, {}, InputCase::File, 0,
                  "2 ch in (channels 1,2 feed inputs 1,2), 2 ch out", {0, 1}},
        InputCase{"stereo_swapped", 2, 44100, 1000, {"--channels", "2,1"}, InputCase::File, 0,
                  "2 ch in (channels 2,1 feed inputs 1,2), 2 ch out", {1, 0}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.what); });

// The editor in a real X server (Xvfb): a window of the editor's size, its pixels, and a drag
// that turns a knob, which the plug-in reports through audioMasterAutomate.
TEST_F(HostCommand, EditorOfADebianModuleUnderXvfb) {
    if (!exists(kDpfEditor)) GTEST_SKIP() << kDpfEditor << " is not installed";
    // The shell's command -v fails when the program is not found, so the test is skipped instead
    // of failing on a machine without Xvfb.
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    const std::string shot = path("shot.png");
    // The third-party editor and its GL stack leak a few objects of their own: in sanitizer
    // builds, leak reports are about them, not us.
    const Result r = run({"sh", kWithXvfb, kHost, "editor", kDpfEditor, "--screenshot", shot, "--drag", "72,50:72,0",
                          "--seconds", "0.5"},
                         {"LSAN_OPTIONS=detect_leaks=0"});
    expectSuccess(r);
    EXPECT_NE(r.out.find("editor: 456 x 108"), std::string::npos) << r.out;
    // The whole drag must count as one gesture, however many mouse moves it is made of.
    EXPECT_NE(r.out.find("1 begin edit, 1 end edit"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(last: parameter 7 = "), std::string::npos) << r.out;  // the Mix knob
    int w = 0, h = 0, n = 0;
    // The final 3 asks for RGB whatever the file holds, so each pixel is three bytes below; n
    // receives the file's own channel count and is not used.
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no PNG at " << shot;
    EXPECT_EQ(w, 456);
    EXPECT_EQ(h, 108);
    std::size_t differing = 0;
    // Counts the pixels that differ from the top-left one. Of 456 * 108 = 49248 pixels more than
    // 24624 must differ, which a blank or barely painted window would not reach.
    for (int i = 1; i < w * h; ++i) differing += std::memcmp(pixels, pixels + 3 * i, 3) != 0;
    stbi_image_free(pixels);
    EXPECT_GT(differing, static_cast<std::size_t>(w * h / 2)) << "the screenshot is nearly uniform";
}

TEST_F(HostCommand, EditorRefusesAModuleWithoutEditor) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
    // Run with a display on purpose: without one the host would already stop at "no X display" and
    // the missing editor would go untested.
    const Result r = run({"sh", kWithXvfb, kHost, "editor", kProbe});
    // The exit code has a meaning only if the process ended by itself and not by a signal.
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.code, 1);
    // Searched for within standard error, so lines from other programs in the wrapper do not
    // disturb the test.
    EXPECT_NE(r.err.find("grizzlewick-host: the plug-in has no editor"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace grizzlewick::testing
