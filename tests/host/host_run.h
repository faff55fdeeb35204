// Running grizzlewick-host as a program from tests, and the files its tests feed it: audio
// written and read back through libsndfile, a fresh folder per test.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace grizzlewick::testing {

extern const std::string kHost;      // the grizzlewick-host program
extern const std::string kProbe;     // tests/host/probe_module.cpp, built
extern const std::string kSyncProbe; // tests/host/sync_probe.cpp, built: preloaded, it records fsync and rename
extern const std::string kWithXvfb;  // tests/support/with_xvfb.sh
extern const std::string kEffect;    // our own Linux module, dist/Grizzlewick.so
extern const std::string kPresets;   // the factory presets' folder
// For runs that draw a plot under LeakSanitizer: the plotting libraries' own leaks ignored.
extern const std::string kPlotLeaks;

bool exists(const std::string& path);
std::string slurp(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

struct Result {
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string out, err;
};

struct RunOptions {
    std::vector<std::string> env;  // NAME=VALUE added; NAME= (empty value) removes NAME
    std::string stdinFile;         // standard input from this file (default: /dev/null)
};

// Runs argv to its end with stdout and stderr in files.
Result run(const std::vector<std::string>& argv, const RunOptions& options = {});
Result run(const std::vector<std::string>& argv, const std::vector<std::string>& env);

// Starts argv with the default disposition of every signal; output goes to /dev/null.
pid_t start(const std::vector<std::string>& argv);

// {kHost, args...}
std::vector<std::string> host(std::vector<std::string> args);

// {sh with_xvfb.sh kHost args...}: the host on an X server of its own.
std::vector<std::string> hostOnXvfb(std::vector<std::string> args);
bool haveXvfb();

void expectSuccess(const Result& r);
// Exit status `code`, stderr exactly one line "grizzlewick-host: ..." holding `message`.
void expectOneLineError(const Result& r, int code, const std::string& message);

// Placeholders such as {dir} in test tables, and what they stand for.
using Names = std::vector<std::pair<std::string, std::string>>;
std::string expand(std::string text, const Names& names);
std::vector<std::string> expand(const std::vector<std::string>& texts, const Names& names);

struct Audio {
    int channels = 0, rate = 0, format = 0;
    std::vector<float> samples;  // interleaved
    std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    float at(std::size_t frame, int c) const {
        return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
    }
};

void writeWav(const std::string& path, int channels, int rate, std::size_t frames,
              const std::function<float(std::size_t, int)>& sample);
Audio readAudio(const std::string& path);
float testTone(std::size_t i, int c);

// A fresh folder per test, removed afterwards, with a stereo and a mono test file in it.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Names in the folder (without . and ..), sorted.
    std::vector<std::string> listing(const std::string& folder) const;
    std::string dir, stereo, mono;
};

}  // namespace grizzlewick::testing
