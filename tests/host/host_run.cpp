/*
 * Runs programs as child processes for the tests, collects what they print, and makes the files
 * they work on. run() prepares the environment, forks, lets execute() set up the child, waits, and
 * then reads the output back from temporary files. start() returns while the child is still
 * running, so its caller has to wait for the pid. The expect helpers judge a Result, and HostTest
 * provides a folder with two tone files that is deleted after the test.
 */
#include "tests/host/host_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace grizzlewick::testing {

const std::string kHost = GRZ_HOST_EXE;
const std::string kProbe = GRZ_PROBE_MODULE;
const std::string kSyncProbe = GRZ_SYNC_PROBE;
const std::string kWithXvfb = GRZ_WITH_XVFB;
const std::string kEffect = GRZ_EFFECT_MODULE;
const std::string kPresets = GRZ_PRESETS_DIR;
// One NAME=VALUE entry for the env of a run, joined from adjacent string literals. Only the first
// '=' separates the name, so those inside the value do no harm. Turning the fast unwinder off
// gives fuller stacks for the suppressions to match.
const std::string kPlotLeaks = "LSAN_OPTIONS=suppressions=" GRZ_PLOT_LEAKS ":fast_unwind_on_malloc=0:print_suppressions=0";

// access() follows symbolic links, so a link whose target is gone counts as missing.
bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

namespace {

// Builds the child's environment without touching that of the test process. With A=0, B=2 and C=3
// inherited, the changes A=1 and B= give C=3 and A=1.
std::vector<std::string> environment(const std::vector<std::string>& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& x : changes) replaced = replaced || x.substr(0, x.find('=')) == name;
        if (!replaced) out.push_back(entry);
    }
    for (const auto& x : changes)
        if (x.back() != '=') out.push_back(x);
    return out;
}

// In the child: signals as a fresh process has them, the given descriptors, then exec.
[[noreturn]] void execute(const std::vector<std::string>& argv, const std::vector<std::string>& env, int in,
                          int out, int err) {
    // Ignored and blocked signals survive exec. Without this reset, tests started under nohup
    // would pass on an ignored SIGHUP, and the child would not die from it.
    for (int s = 1; s < NSIG; ++s) std::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // These arrays only borrow the characters of argv and env, which stay alive until exec. Each
    // must end in a null pointer.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Looks up plain names such as "sh" or "mount" in PATH, and returns only if it fails.
    execvpe(args[0], args.data(), envp.data());
    // _exit rather than exit: the child must not run the exit handlers of the test process or
    // flush its copied stdio buffers. 127 is also the shell's status for a command not found.
    _exit(127);
}

}  // namespace

Result run(const std::vector<std::string>& argv, const RunOptions& options) {
    // mkstemp writes the final name into these arrays, so they cannot be string constants. With
    // files instead of pipes, a child with much output cannot block while the parent sits in
    // waitpid.
    char outName[] = "/tmp/grz-host-out-XXXXXX";
    char errName[] = "/tmp/grz-host-err-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    const int inFd = open(options.stdinFile.empty() ? "/dev/null" : options.stdinFile.c_str(), O_RDONLY);
    const auto env = environment(options.env);
    const pid_t pid = fork();
    if (pid == 0) execute(argv, env, inFd, outFd, errFd);
    int status = 0;
    waitpid(pid, &status, 0);
    close(inFd);
    close(outFd);
    close(errFd);
    Result r;
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // Opened again by name, because outFd shares its file offset with the child and stands where
    // the child stopped writing.
    r.out = slurp(outName);
    r.err = slurp(errName);
    unlink(outName);
    unlink(errName);
    return r;
}

Result run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    RunOptions options;
    options.env = env;
    return run(argv, options);
}

pid_t start(const std::vector<std::string>& argv) {
    // Opened for reading and writing, so one descriptor can serve as all three standard streams.
    const int null = open("/dev/null", O_RDWR);
    const auto env = environment({});
    const pid_t pid = fork();
    if (pid == 0) execute(argv, env, null, null, null);
    close(null);
    return pid;
}

std::vector<std::string> host(std::vector<std::string> args) {
    args.insert(args.begin(), kHost);
    return args;
}

std::vector<std::string> hostOnXvfb(std::vector<std::string> args) {
    args.insert(args.begin(), {"sh", kWithXvfb, kHost});
    return args;
}

bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

void expectSuccess(const Result& r) {
    EXPECT_TRUE(r.exited) << "signal " << r.signal;
    EXPECT_EQ(r.code, 0) << r.err;
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void expectOneLineError(const Result& r, int code, const std::string& message) {
    ASSERT_TRUE(r.exited) << "killed by signal " << r.signal << "\n" << r.err;
    EXPECT_EQ(r.code, code) << r.err;
    EXPECT_EQ(r.err.rfind("grizzlewick-host: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << "wanted: " << message << "\ngot: " << r.err;
}

// Pairs are applied in order, so a later key is also found inside a value inserted earlier. The
// search resumes behind each inserted value, so a value containing its own key cannot loop. Keys
// must not be empty, since an empty one matches everywhere.
std::string expand(std::string text, const Names& names) {
    for (const auto& [key, value] : names)
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

std::vector<std::string> expand(const std::vector<std::string>& texts, const Names& names) {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(expand(t, names));
    return out;
}

void writeWav(const std::string& path, int channels, int rate, std::size_t frames,
              const std::function<float(std::size_t, int)>& sample) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(frames * static_cast<std::size_t>(channels));
    // Samples are interleaved: frame 3, channel 1 of a stereo file lands at 3 * 2 + 1 = 7.
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = sample(i, c);
    // Counts frames, not samples: 1000 stereo frames take 2000 floats.
    sf_writef_float(f, data.data(), static_cast<sf_count_t>(frames));
    sf_close(f);
}

Audio readAudio(const std::string& path) {
    Audio a;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // The caller then gets zero channels and no samples, for which frames() returns 0.
    if (f == nullptr) return a;
    a.channels = info.channels;
    a.rate = info.samplerate;
    a.format = info.format;
    a.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    sf_readf_float(f, a.samples.data(), info.frames);
    sf_close(f);
    return a;
}

// Channel 1 runs at twice the frequency of channel 0, so swapped or merged channels show up.
float testTone(std::size_t i, int c) {
    return 0.5f * std::sin(0.01f * static_cast<float>(i) * static_cast<float>(c + 1));
}

void HostTest::SetUp() {
    char tmpl[] = "/tmp/grz-host-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    // Must come before the calls to path(), which builds on dir.
    dir = tmpl;
    stereo = path("stereo.wav");
    mono = path("mono.wav");
    writeWav(stereo, 2, 44100, 1000, testTone);
    writeWav(mono, 1, 48000, 12345, testTone);
}

// rm removes symbolic links themselves and does not follow them, so files they point to outside
// the folder stay.
void HostTest::TearDown() { std::system(("rm -rf '" + dir + "'").c_str()); }

// Names starting with a dot are included, so hidden temporary files show up. readdir gives no
// fixed order; sorting lets two listings be compared with ==. A folder that cannot be opened gives
// an empty list.
std::vector<std::string> HostTest::listing(const std::string& folder) const {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace grizzlewick::testing
