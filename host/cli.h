// Command-line parsing shared by the subcommands: option values and the small value syntaxes
// (INDEX_OR_NAME=VALUE, CHANNEL:CC:VALUE@FRAME, X1,Y1:X2,Y2). Every parser throws UsageError
// with a message that names the option and quotes the offending text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace grizzlewick::host {

using Args = std::vector<std::string>;

// True if args[i] is the option `name`, either as "--name VALUE" (then i moves to the value)
// or as "--name=VALUE". A missing value is a UsageError.
bool takeOption(const Args& args, std::size_t& i, const char* name, std::string& value);

bool isHelp(const std::string& arg);

// True, after printing `help` to stdout, if any argument is --help or -h.
bool helpAsked(const Args& args, const char* help);

// Throws UsageError for an argument that looks like an option but is none of the command's.
void rejectUnknownOption(const std::string& arg, const char* command);

// Offered each argument in turn (args[i]); takes it, and its value, and answers true if it is
// one of the command's options.
using OptionTaker = std::function<bool(std::size_t& i)>;

// The command's positional arguments: those `option` does not take. UsageError for an
// unknown option and unless there are exactly `count`, which `names` names ("MODULE IN OUT").
std::vector<std::string> positionalArguments(const Args& args, const char* command, std::size_t count,
                                             const char* names, const OptionTaker& option = {});

// Whole numbers in [min, max]; `what` names the value in the message (e.g. "--block").
long long parseInteger(const std::string& text, const char* what, long long min, long long max);

// A finite decimal number.
double parseNumber(const std::string& text, const char* what);

// A finite number in [min, max]; `unit` follows the range in the message (" Hz").
double parseNumberIn(const std::string& text, const char* what, double min, double max, const char* unit = "");

// The options several commands share, with their ranges.
constexpr int kMaxBlockSize = 65536;
// The sample rates a plug-in is told, from --rate or from an input file.
constexpr double kMinSampleRate = 1000.0;
constexpr double kMaxSampleRate = 1536000.0;
int parseBlock(const std::string& text);       // --block N: 1 .. kMaxBlockSize frames
double parseRate(const std::string& text);     // --rate HZ: kMinSampleRate .. kMaxSampleRate
double parseSeconds(const std::string& text);  // --seconds S: 0 .. 3600

// --channels LIST: channels of an input file, counted from 1, joined by ',' ("1,2").
std::vector<int> parseChannels(const std::string& text);

// --set INDEX_OR_NAME=VALUE. The split is at the last '=' (names may hold one, numbers never).
struct ParamAssignment {
    std::string key;   // trimmed; an index if all digits, else a parameter name
    float value = 0;   // normalised value, passed to setParameter unchanged
};
ParamAssignment parseParamAssignment(const std::string& text);

// --midi-cc CHANNEL:CC:VALUE@FRAME with CHANNEL 1..16, CC and VALUE 0..127, FRAME >= 0.
struct MidiCc {
    int channel = 1;
    int controller = 0;
    int value = 0;
    std::int64_t frame = 0;
};
MidiCc parseMidiCc(const std::string& text);

// --drag X1,Y1:X2,Y2 in window pixels.
struct Drag {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
Drag parseDrag(const std::string& text);

// --buttons: a list of left, middle, right, shift, alt, ctrl joined by ',' or '+'. A list of
// modifiers alone means the left button with those modifiers.
struct DragButtons {
    int button = 1;  // X11 button number: 1 left, 2 middle, 3 right
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};
DragButtons parseButtons(const std::string& text);

std::string trim(const std::string& text);

}  // namespace grizzlewick::host
