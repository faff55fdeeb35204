// Command-line parsing shared by the subcommands: option values and the small value syntaxes
// (INDEX_OR_NAME=VALUE, CHANNEL:CC:VALUE@FRAME, X1,Y1:X2,Y2). Every parser throws UsageError
// with a message that names the option and quotes the offending text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace grizzlewick::host {

using Args = std::vector<std::string>;

// True if args[i] is the option `name`, either as "--name VALUE" (then i moves to the value)
// or as "--name=VALUE". A missing value is a UsageError.
bool takeOption(const Args& args, std::size_t& i, const char* name, std::string& value);

bool isHelp(const std::string& arg);

// Throws UsageError for an argument that looks like an option but is none of the command's.
void rejectUnknownOption(const std::string& arg, const char* command);

// Whole numbers in [min, max]; `what` names the value in the message (e.g. "--block").
long long parseInteger(const std::string& text, const char* what, long long min, long long max);

// A finite decimal number.
double parseNumber(const std::string& text, const char* what);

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
