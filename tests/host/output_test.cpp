// Files grizzlewick-host writes: never one of its inputs, and whole or not at all: a full disk,
// a device that refuses the bytes, or a signal in the middle leave no file behind and an
// existing target as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "host/fxp.h"
#include "tests/host/host_run.h"

namespace grizzlewick::testing {
namespace {

// A preset the probe takes, and links to it and to the stereo file under other names.
class OutputFiles : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        fxp::Preset p;
        p.kind = fxp::Kind::OpaqueProgram;
        p.fxID = 0x477A5062;  // 'GzPb'
        p.chunk = {'P', 'R', 'B', '1', 0, 0, 0, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0};
        writeBytes(path("state.fxp"), fxp::write(p));
        ASSERT_EQ(symlink("stereo.wav", path("sym.wav").c_str()), 0);
        ASSERT_EQ(link(stereo.c_str(), path("hard.wav").c_str()), 0);
        ASSERT_EQ(symlink(path("state.fxp").c_str(), path("sym.fxp").c_str()), 0);
        ASSERT_EQ(link(path("state.fxp").c_str(), path("hard.fxp").c_str()), 0);
        writeBytes(path("probe.so"), slurp(kProbe));
        names = {{"{probe}", kProbe}, {"{stereo}", stereo}, {"{dir}", dir}};
    }
    Names names;
};

struct SameFile {
    const char* what;
    std::vector<std::string> args;
    const char* victim;     // the input that must keep its bytes
    bool stdinFromVictim;   // IN is "-", standard input comes from the victim
    const char* message;
};

void PrintTo(const SameFile& s, std::ostream* os) { *os << s.what; }

class HostRefusesToOverwriteAnInput : public OutputFiles, public ::testing::WithParamInterface<SameFile> {};

TEST_P(HostRefusesToOverwriteAnInput, NamingBothPaths) {
    const SameFile& s = GetParam();
    const std::string victim = expand(s.victim, names);
    const std::string before = slurp(victim);
    const auto files = listing(dir);
    RunOptions options;
    if (s.stdinFromVictim) options.stdinFile = victim;
    const Result r = run(host(expand(s.args, names)), options);
    expectOneLineError(r, 2, expand(s.message, names));
    EXPECT_EQ(slurp(victim), before) << victim << " changed";
    EXPECT_EQ(listing(dir), files);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostRefusesToOverwriteAnInput,
    ::testing::Values(
        SameFile{"render_out_is_in", {"render", "{probe}", "{stereo}", "{stereo}"}, "{stereo}", false,
                 "render: OUT '{stereo}' and IN '{stereo}' are the same file"},
        SameFile{"render_out_is_a_symbolic_link_to_in", {"render", "{probe}", "{stereo}", "{dir}/sym.wav"}, "{stereo}",
                 false, "render: OUT '{dir}/sym.wav' and IN '{stereo}' are the same file"},
        SameFile{"render_out_is_a_hard_link_to_in", {"render", "{probe}", "{stereo}", "{dir}/hard.wav"}, "{stereo}",
                 false, "render: OUT '{dir}/hard.wav' and IN '{stereo}' are the same file"},
        SameFile{"render_out_is_standard_input", {"render", "{probe}", "-", "{dir}/sym.wav"}, "{stereo}", true,
                 "render: OUT '{dir}/sym.wav' and IN '-' are the same file"},
        SameFile{"render_out_is_the_state",
                 {"render", "{probe}", "{stereo}", "{dir}/sym.fxp", "--state", "{dir}/state.fxp"}, "{dir}/state.fxp",
                 false, "render: OUT '{dir}/sym.fxp' and --state '{dir}/state.fxp' are the same file"},
        SameFile{"render_out_is_the_module", {"render", "{dir}/probe.so", "{stereo}", "{dir}/probe.so"},
                 "{dir}/probe.so", false, "render: OUT '{dir}/probe.so' and MODULE '{dir}/probe.so' are the same file"},
        SameFile{"state_save_over_its_state",
                 {"state", "save", "{probe}", "{dir}/state.fxp", "--state", "{dir}/state.fxp"}, "{dir}/state.fxp",
                 false, "state save: FILE '{dir}/state.fxp' and --state '{dir}/state.fxp' are the same file"},
        SameFile{"state_save_over_a_hard_link_to_its_state",
                 {"state", "save", "{probe}", "{dir}/hard.fxp", "--state", "{dir}/state.fxp"}, "{dir}/state.fxp",
                 false, "state save: FILE '{dir}/hard.fxp' and --state '{dir}/state.fxp' are the same file"},
        SameFile{"editor_saves_over_its_state",
                 {"editor", "{probe}", "--state", "{dir}/state.fxp", "--save-state", "{dir}/sym.fxp"},
                 "{dir}/state.fxp", false,
                 "editor: --save-state '{dir}/sym.fxp' and --state '{dir}/state.fxp' are the same file"},
        SameFile{"editor_screenshot_over_its_state",
                 {"editor", "{probe}", "--state", "{dir}/state.fxp", "--screenshot", "{dir}/state.fxp"},
                 "{dir}/state.fxp", false,
                 "editor: --screenshot '{dir}/state.fxp' and --state '{dir}/state.fxp' are the same file"}),
    [](const ::testing::TestParamInfo<SameFile>& info) { return std::string(info.param.what); });

TEST_F(OutputFiles, TwoOutputsOfOneCommandMayNotBeOneFile) {
    const Result r = run(host({"editor", kProbe, "--screenshot", path("x.png"), "--save-state", path("x.png")}));
    expectOneLineError(r, 2, "editor: --save-state '" + path("x.png") + "' and --screenshot '" + path("x.png") +
                                 "' are the same file");
}

// Replacing keeps what the name stood for: the old file's mode, a symbolic link (written
// through), a new file's mode from the umask. A hard-linked target is replaced under the
// name given; its other names keep the old bytes.
TEST_F(OutputFiles, ReplacedTargetsKeepTheirModeAndLinks) {
    const std::string out = path("o.wav"), real = path("real.wav"), via = path("via.wav"), other = path("other.wav");
    writeBytes(out, "old");
    chmod(out.c_str(), 0640);
    writeBytes(real, "old");
    ASSERT_EQ(symlink("real.wav", via.c_str()), 0);
    ASSERT_EQ(link(out.c_str(), other.c_str()), 0);
    for (const std::string& target : {out, via, path("new.wav")})
        expectSuccess(run(host({"render", kProbe, stereo, target})));
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readAudio(out).frames(), 1000u);
    EXPECT_EQ(slurp(other), "old");
    ASSERT_EQ(lstat(via.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(readAudio(real).frames(), 1000u);
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(stat(path("new.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

struct FullTarget {
    const char* what;
    std::vector<std::string> args;  // {out} is the target
    const char* target;             // its name
    bool existing;                  // the target holds old bytes before the run
    bool needsX;
};

void PrintTo(const FullTarget& f, std::ostream* os) { *os << f.what; }

const std::vector<FullTarget> kTargets = {
    {"render_wav", {"render", "{probe}", "{noise}", "{out}"}, "o.wav", true, false},
    {"render_new_wav", {"render", "{probe}", "{noise}", "{out}"}, "o.wav", false, false},
    {"render_flac", {"render", "{probe}", "{noise}", "{out}"}, "o.flac", true, false},
    {"render_aiff", {"render", "{probe}", "{noise}", "{out}", "--block", "100"}, "o.aiff", true, false},
    {"state_save", {"state", "save", "{probe}", "{out}"}, "s.fxp", true, false},
    {"curve_csv", {"curve", "{effect}", "--points", "400", "--settle", "0.01", "--out", "{out}"}, "c.csv", true, false},
    {"curve_png", {"curve", "{effect}", "--points", "40", "--settle", "0.01", "--out", "{out}"}, "c.png", true, false},
    {"editor_save_state", {"editor", "{effect}", "--seconds", "0.2", "--save-state", "{out}"}, "s.fxp", true, true},
    {"editor_screenshot", {"editor", "{effect}", "--seconds", "0.2", "--screenshot", "{out}"}, "shot.png", true, true},
};

// The commands above, their target given, on an input large enough to fill a small disk.
class TargetCommand : public OutputFiles, public ::testing::WithParamInterface<FullTarget> {
protected:
    void SetUp() override {
        OutputFiles::SetUp();
        if (GetParam().needsX && !haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
        writeWav(path("noise.wav"), 2, 44100, 44100, [](std::size_t i, int c) {
            return static_cast<float>((i * 2654435761u + static_cast<unsigned>(c) * 40503u) % 65536) / 65536.0f - 0.5f;
        });
        names.push_back({"{noise}", path("noise.wav")});
        names.push_back({"{effect}", kEffect});
    }
    std::vector<std::string> command(const std::string& out) {
        const auto& f = GetParam();
        Names withOut = names;
        withOut.push_back({"{out}", out});
        const auto args = expand(f.args, withOut);
        return f.needsX ? hostOnXvfb(args) : host(args);
    }
};

// A tmpfs of its own, mounted for the test (which needs root); skipped where that is refused.
class HostOnAFullDisk : public TargetCommand {
protected:
    void SetUp() override {
        TargetCommand::SetUp();
        if (IsSkipped()) return;
        disk = path("disk");
        mkdir(disk.c_str(), 0755);
        const Result m = run({"mount", "-t", "tmpfs", "-o", "size=16m", "tmpfs", disk});
        if (!m.exited || m.code != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN): " << m.err;
        mounted = true;
    }
    void TearDown() override {
        if (mounted) run({"umount", disk});
        TargetCommand::TearDown();
    }
    std::string disk;
    bool mounted = false;
};

// The disk is filled to within a page of what the file needs: the write fails at its very end.
TEST_P(HostOnAFullDisk, FailsLeavingNoFileAndTheOldTarget) {
    const FullTarget& f = GetParam();
    const std::string scratch = path(std::string("scratch-") + f.target);
    expectSuccess(run(command(scratch), {kPlotLeaks}));
    struct stat st {};
    ASSERT_EQ(stat(scratch.c_str(), &st), 0);
    const auto neededPages = (static_cast<std::size_t>(st.st_size) + 4095) / 4096;

    const std::string target = disk + "/" + f.target;
    if (f.existing) writeBytes(target, "old bytes");
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(disk.c_str(), &vfs), 0);
    const std::size_t freePages = static_cast<std::size_t>(vfs.f_bavail) * vfs.f_frsize / 4096;
    ASSERT_GT(freePages, neededPages);
    writeBytes(disk + "/filler", std::string((freePages - (neededPages - 1)) * 4096, 'x'));
    const auto before = listing(disk);

    const Result r = run(command(target), {kPlotLeaks});
    expectOneLineError(r, 1, "No space left on device");
    EXPECT_EQ(listing(disk), before) << "a temporary file was left behind";
    if (f.existing) {
        EXPECT_EQ(slurp(target), "old bytes");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostOnAFullDisk, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FullTarget>& info) { return std::string(info.param.what); });

// The order that makes a replacement survive a crash: the temporary file on disk before the
// rename, the folder (which holds the rename) after it. An fsync that fails with EIO fails the
// command: no temporary file stays and the old target keeps its bytes.
class HostSyncingItsOutput : public TargetCommand {
protected:
    // The probe preloaded, logging into `log`, failing the fsync of paths that hold `fail`.
    Result runSynced(const std::string& target, const std::string& log, const std::string& fail) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return run(command(target), {"LD_PRELOAD=" + kSyncProbe, "GRZ_SYNC_LOG=" + log, "GRZ_SYNC_FAIL=" + fail,
                                     // a preloaded library comes before the sanitizer's runtime
                                     std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0",
                                     kPlotLeaks});
    }
    // The log's lines about files in the test's folder.
    std::vector<std::string> logged(const std::string& log) {
        std::vector<std::string> lines;
        std::istringstream in(slurp(log));
        for (std::string line; std::getline(in, line);)
            if (line.find(dir) != std::string::npos) lines.push_back(line);
        return lines;
    }
};

TEST_P(HostSyncingItsOutput, SyncsTheFileBeforeTheRenameAndTheFolderAfterIt) {
    const std::string target = path(GetParam().target), log = path("sync.log");
    writeBytes(target, "old bytes");
    expectSuccess(runSynced(target, log, ""));
    const std::vector<std::string> lines = logged(log);
    const std::string temporary = dir + "/." + GetParam().target + ".";
    ASSERT_EQ(lines.size(), 3u) << slurp(log);
    EXPECT_EQ(lines[0].rfind("fsync " + temporary, 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("rename " + temporary, 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - target.size() - 1), " " + target) << lines[1];
    EXPECT_EQ(lines[2], "fsync " + dir) << "the folder, after the rename";
    EXPECT_NE(slurp(target), "old bytes");
}

TEST_P(HostSyncingItsOutput, FailsWhenTheFileCannotReachTheDisk) {
    const std::string target = path(GetParam().target), log = path("sync.log");
    writeBytes(target, "old bytes");
    writeBytes(log, "");
    const auto before = listing(dir);
    const Result r = runSynced(target, log, "/." + std::string(GetParam().target) + ".");
    expectOneLineError(r, 1, "cannot write '" + target + "': Input/output error");
    EXPECT_EQ(listing(dir), before) << "a temporary file was left behind";
    EXPECT_EQ(slurp(target), "old bytes");
    EXPECT_EQ(logged(log).size(), 1u) << "no rename after the failed fsync:\n" << slurp(log);
}

INSTANTIATE_TEST_SUITE_P(Table, HostSyncingItsOutput, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FullTarget>& info) { return std::string(info.param.what); });

// A device cannot be replaced by a rename: it is written directly, and its refusal reported.
using HostWritingToADevice = TargetCommand;

TEST_P(HostWritingToADevice, ThatRefusesEveryByte) {
    if (!exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const auto before = listing("/dev");
    const Result r = run(command("/dev/full"));
    expectOneLineError(r, 1, "'/dev/full'");
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(listing("/dev"), before);
}

INSTANTIATE_TEST_SUITE_P(Table, HostWritingToADevice,
                         ::testing::Values(kTargets[0], kTargets[2], kTargets[4], kTargets[8]),
                         [](const ::testing::TestParamInfo<FullTarget>& info) { return std::string(info.param.what); });

// Ctrl-C, SIGTERM or a closed terminal in the middle of a long render: the process ends by the
// signal, and the folder holds what it held before.
class HostInterrupted : public HostTest, public ::testing::WithParamInterface<int> {};

TEST_P(HostInterrupted, LeavesNoFile) {
    const int signal = GetParam();
    const std::string in = path("long.wav"), out = path("o.wav");
    writeWav(in, 1, 8000, 8000 * 120, testTone);
    writeBytes(out, "old bytes");
    const auto before = listing(dir);
    const pid_t pid = start(host({"render", kProbe, in, out, "--block", "1"}));
    // The temporary file shows that the render has begun.
    bool begun = false;
    for (int i = 0; i < 20000 && !begun; ++i) {
        for (const auto& name : listing(dir)) begun = begun || name.rfind(".o.wav.", 0) == 0;
        if (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the render ended before it could be interrupted";
    ASSERT_TRUE(begun) << "no temporary file appeared";
    kill(pid, signal);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(listing(dir), before);
    EXPECT_EQ(slurp(out), "old bytes");
}

INSTANTIATE_TEST_SUITE_P(Signals, HostInterrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "SIGINT" : info.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });

}  // namespace
}  // namespace grizzlewick::testing
