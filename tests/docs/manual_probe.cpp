// Answers questions about a built VST 2.4 module that the manual's figures rest on, one
// question a line on stdin, one answer a line on stdout, each from a fresh instance driven
// through the entry point and dispatcher only, as a host does:
//
//   display [FILE.fxp] [INDEX=VALUE]... INDEX    name, label and display text, tab-separated
//   gain [INDEX=VALUE]...                        left and right output over a held input, dB
//   cc CONTROLLER VALUE                          the parameter a control change moves: index,
//                                                name and display text (or "none")
//   tone [FILE.fxp] [INDEX=VALUE]... RATE FREQ PEAK AT...
//                                                a sine of PEAK and FREQ at RATE through the
//                                                effect; the left output's level at each
//                                                frequency AT, in dBFS
//   latency                                      the initial delay, in samples
//   version                                      the vendor version
//
// A preset is loaded first, then the INDEX=VALUE settings. Silence is "-inf". A line that
// cannot be answered prints "error: ..." and the program exits 1 at the end.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/fxp.h"
#include "tools/control_change.h"
#include "tools/module_loader.h"
#include "tools/quiet_host.h"

namespace grizzlewick::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Failure {
    std::string what;
};

class Instance {
public:
    explicit Instance(tools::EntryProc entry) : e(entry(tools::quietHost)) {
        if (!e) throw Failure{"the entry point gives no effect"};
    }
    ~Instance() { e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    vst::intptr dispatch(vst::int32 op, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f) {
        return e->dispatcher(e, op, index, value, ptr, opt);
    }
    std::string text(vst::int32 op, vst::int32 index) {
        char buffer[256] = {};
        dispatch(op, index, 0, buffer);
        return buffer;
    }
    void start(float rate) {
        dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(vst::effSetBlockSize, 0, kBlock);
        dispatch(vst::effMainsChanged, 0, 1);
    }
    // Left and right outputs of the inputs, in blocks of kBlock.
    void process(const std::vector<float>& in, std::vector<float>& left, std::vector<float>& right) {
        left.assign(in.size(), 0.0f);
        right.assign(in.size(), 0.0f);
        for (std::size_t done = 0; done < in.size(); done += kBlock) {
            const std::size_t n = std::min<std::size_t>(kBlock, in.size() - done);
            float* ins[2] = {const_cast<float*>(&in[done]), const_cast<float*>(&in[done])};
            float* outs[2] = {&left[done], &right[done]};
            e->processReplacing(e, ins, outs, static_cast<vst::int32>(n));
        }
    }

    static constexpr int kBlock = 512;
    vst::AEffect* e;
};

std::string dbText(double linear) {
    if (!(std::fabs(linear) > 0.0)) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", 20.0 * std::log10(std::fabs(linear)));
    return text;
}

double number(const std::string& word) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0') throw Failure{"not a number: " + word};
    return v;
}

std::vector<unsigned char> readFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw Failure{"cannot open " + path};
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return bytes;
}

// The setup words at the front of a question: a preset file, then INDEX=VALUE settings;
// removes them from `words`.
void applySetup(Instance& fx, std::vector<std::string>& words) {
    std::size_t used = 0;
    if (used < words.size() && words[used].size() > 4 && words[used].compare(words[used].size() - 4, 4, ".fxp") == 0) {
        const std::vector<unsigned char> file = readFile(words[used]);
        const fxp::ReadResult r = fxp::read(file.data(), file.size());
        if (!r.ok) throw Failure{words[used] + ": " + r.error};
        if (r.preset.kind != fxp::Kind::OpaqueProgram) throw Failure{words[used] + ": not an opaque program"};
        std::vector<unsigned char> chunk(r.preset.chunk.begin(), r.preset.chunk.end());
        fx.dispatch(vst::effSetChunk, 1, static_cast<vst::intptr>(chunk.size()), chunk.data());
        ++used;
    }
    for (; used < words.size(); ++used) {
        const std::size_t eq = words[used].find('=');
        if (eq == std::string::npos) break;
        fx.e->setParameter(fx.e, static_cast<vst::int32>(number(words[used].substr(0, eq))),
                           static_cast<float>(number(words[used].substr(eq + 1))));
    }
    words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(used));
}

std::string display(Instance& fx, vst::int32 index) {
    return fx.text(vst::effGetParamName, index) + "\t" + fx.text(vst::effGetParamLabel, index) + "\t" +
           fx.text(vst::effGetParamDisplay, index);
}

// A held input of 0.01 (well inside the clip at the highest gain): the chain's gains.
std::string gain(Instance& fx) {
    constexpr float kLevel = 0.01f;
    fx.start(44100.0f);
    std::vector<float> left, right;
    fx.process(std::vector<float>(64, kLevel), left, right);
    return dbText(left.back() / kLevel) + "\t" + dbText(right.back() / kLevel);
}

std::string controlChange(Instance& fx, int controller, int value) {
    const vst::int32 count = fx.e->numParams;
    std::vector<float> before;
    for (vst::int32 i = 0; i < count; ++i) before.push_back(fx.e->getParameter(fx.e, i));
    tools::ControlChange change(0xB0, static_cast<unsigned char>(controller), static_cast<unsigned char>(value));
    fx.dispatch(vst::effProcessEvents, 0, 0, &change.list);
    std::string moved;
    for (vst::int32 i = 0; i < count; ++i)
        if (fx.e->getParameter(fx.e, i) != before[static_cast<std::size_t>(i)])
            moved += (moved.empty() ? "" : " ") + std::to_string(i) + "\t" + display(fx, i);
    return moved.empty() ? "none" : moved;
}

// The sine's first 0.1 s let the filters settle; the next 0.5 s are measured, each frequency
// by its own Hann-windowed sum.
std::string tone(Instance& fx, const std::vector<std::string>& words) {
    if (words.size() < 4) throw Failure{"tone needs RATE FREQ PEAK AT..."};
    const double rate = number(words[0]), freq = number(words[1]), peak = number(words[2]);
    fx.start(static_cast<float>(rate));
    const auto settle = static_cast<std::size_t>(0.1 * rate), measured = static_cast<std::size_t>(0.5 * rate);
    std::vector<float> in(settle + measured);
    for (std::size_t n = 0; n < in.size(); ++n)
        in[n] = static_cast<float>(peak * std::sin(2.0 * kPi * freq * static_cast<double>(n) / rate));
    std::vector<float> left, right;
    fx.process(in, left, right);
    std::string answer;
    for (std::size_t k = 3; k < words.size(); ++k) {
        const double at = number(words[k]);
        double re = 0.0, im = 0.0, weights = 0.0;
        for (std::size_t n = 0; n < measured; ++n) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(n) / static_cast<double>(measured));
            const double phase = 2.0 * kPi * at * static_cast<double>(n) / rate;
            re += w * left[settle + n] * std::cos(phase);
            im += w * left[settle + n] * std::sin(phase);
            weights += w;
        }
        answer += (answer.empty() ? "" : "\t") + dbText(2.0 * std::hypot(re, im) / weights);
    }
    return answer;
}

std::string answer(tools::EntryProc entry, const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    Instance fx(entry);
    if (command == "latency") return std::to_string(fx.e->initialDelay);
    if (command == "version") return std::to_string(static_cast<long long>(fx.dispatch(vst::effGetVendorVersion)));
    if (command == "cc" && words.size() == 2)
        return controlChange(fx, static_cast<int>(number(words[0])), static_cast<int>(number(words[1])));
    applySetup(fx, words);
    if (command == "display" && words.size() == 1) return display(fx, static_cast<vst::int32>(number(words[0])));
    if (command == "gain" && words.empty()) return gain(fx);
    if (command == "tone") return tone(fx, words);
    throw Failure{"cannot answer: " + line};
}

int run(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: manual_probe MODULE < QUESTIONS\n");
        return 2;
    }
    tools::LoadedModule module = tools::loadModule(argv[1]);
    tools::EntryProc entry = module.vstPluginMain ? module.vstPluginMain : module.main;
    if (!entry) {
        std::fprintf(stderr, "manual_probe: %s: %s\n", argv[1], module.error.c_str());
        return 1;
    }
    int failures = 0;
    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty()) continue;
        try {
            std::printf("%s\n", answer(entry, line).c_str());
        } catch (const Failure& f) {
            std::printf("error: %s\n", f.what.c_str());
            ++failures;
        }
        std::fflush(stdout);
    }
    tools::unloadModule(module);
    return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::run(argc, argv); }
