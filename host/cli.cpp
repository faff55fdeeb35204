/*
 * Turns argument strings into checked values. positionalArguments offers each argument to the
 * command's option callback first and collects what it declines; takeOption follows the same index
 * convention, so a callback can be built on it. The compound parsers cut their text with split and
 * trim and check its shape, then leave conversion and ranges to parseInteger and parseNumber.
 * Those two accept a field only if all of it is a number.
 */
#include "host/cli.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/errors.h"

namespace grizzlewick::host {

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Empty parts are kept, so n separators always give n + 1 parts: "1,,2" gives "1", "" and "2", and
// an empty text gives one empty part. The callers rely on this to count fields and to refuse empty
// ones.
std::vector<std::string> split(const std::string& text, const char* separators) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (std::strchr(separators, c) != nullptr) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

}  // namespace

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool takeOption(const Args& args, std::size_t& i, const char* name, std::string& value) {
    const std::string& arg = args[i];
    const std::size_t n = std::strlen(name);
    if (arg == name) {
        if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
        // Leaves i on the value, so that the caller's own increment steps past it. The value is
        // taken as it stands, even if it begins with a dash.
        value = args[++i];
        return true;
    }
    // The '=' must follow the name directly, so "--rates=1" does not match "--rate". "--rate="
    // matches with an empty value, which is left to the value's parser to refuse.
    if (arg.size() > n && arg.compare(0, n, name) == 0 && arg[n] == '=') {
        value = arg.substr(n + 1);
        return true;
    }
    return false;
}

bool isHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

bool helpAsked(const Args& args, const char* help) {
    for (const auto& a : args)
        if (isHelp(a)) {
            std::fputs(help, stdout);
            return true;
        }
    return false;
}

void rejectUnknownOption(const std::string& arg, const char* command) {
    // A lone "-" passes as a positional argument, since it can stand for standard input. Anything
    // longer that starts with a dash, such as "-5", is taken for an option.
    if (arg.size() > 1 && arg[0] == '-')
        throw UsageError(std::string(command) + ": unknown option " + quoted(arg) +
                         " (see --help)");
}

std::vector<std::string> positionalArguments(const Args& args, const char* command, std::size_t count,
                                             const char* names, const OptionTaker& option) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The callback may move i on to an option's value. It is tested first because the default
        // argument is an empty function, and calling that would throw.
        if (option && option(i)) continue;
        rejectUnknownOption(args[i], command);
        positional.push_back(args[i]);
    }
    if (positional.size() != count)
        throw UsageError(std::string(command) + ": expected " + names + " (see " + command + " --help)");
    return positional;
}

long long parseInteger(const std::string& text, const char* what, long long min, long long max) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise be mistaken for a new one.
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    // strtoll skips leading blanks and stops at the first character it cannot use. Both ends are
    // therefore checked: " 12", "12x" and an empty text are all refused.
    if (text.empty() || *end != '\0' || end == begin || std::isspace(static_cast<unsigned char>(*begin)))
        throw UsageError(std::string(what) + ": " + quoted(text) + " is not a whole number");
    // On overflow strtoll returns the nearest limit, which can lie inside the range when max is
    // itself the largest value, as for the MIDI frame. Only errno tells the two apart.
    if (errno == ERANGE || v < min || v > max)
        throw UsageError(std::string(what) + ": " + quoted(text) + " is outside " +
                         std::to_string(min) + " .. " + std::to_string(max));
    return v;
}

double parseNumber(const std::string& text, const char* what) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(begin, &end);
    if (text.empty() || *end != '\0' || end == begin || std::isspace(static_cast<unsigned char>(*begin)))
        throw UsageError(std::string(what) + ": " + quoted(text) + " is not a number");
    // strtod also reads "inf" and "nan". Both must stop here, because a NaN would pass the range
    // test in parseNumberIn, where its comparisons are false.
    if (!std::isfinite(v) || errno == ERANGE)
        throw UsageError(std::string(what) + ": " + quoted(text) + " is not a finite number");
    return v;
}

double parseNumberIn(const std::string& text, const char* what, double min, double max, const char* unit) {
    const double v = parseNumber(text, what);
    if (v < min || v > max) {
        char range[96];
        std::snprintf(range, sizeof range, "%.10g .. %.10g%s", min, max, unit);
        throw UsageError(std::string(what) + ": " + quoted(text) + " is outside " + range);
    }
    return v;
}

int parseBlock(const std::string& text) { return static_cast<int>(parseInteger(text, "--block", 1, kMaxBlockSize)); }
double parseRate(const std::string& text) {
    return parseNumberIn(text, "--rate", kMinSampleRate, kMaxSampleRate, " Hz");
}
double parseSeconds(const std::string& text) { return parseNumberIn(text, "--seconds", 0.0, 3600.0); }

std::vector<int> parseChannels(const std::string& text) {
    std::vector<int> channels;
    // Trimming allows "1, 2", while the empty field in "1,,2" fails in parseInteger. Whether the
    // file has these channels is checked later, in mapChannels.
    for (const std::string& field : split(text, ","))
        channels.push_back(static_cast<int>(parseInteger(trim(field), "--channels", 1, 1024)));
    return channels;
}

ParamAssignment parseParamAssignment(const std::string& text) {
    // "a=b=0.5" therefore sets the parameter "a=b" to 0.5.
    const auto eq = text.rfind('=');
    if (eq == std::string::npos)
        throw UsageError("--set: " + quoted(text) + " is not INDEX_OR_NAME=VALUE");
    ParamAssignment a;
    a.key = trim(text.substr(0, eq));
    if (a.key.empty()) throw UsageError("--set: " + quoted(text) + " names no parameter");
    const std::string valueText = trim(text.substr(eq + 1));
    // The joined name is a temporary that lives until the end of this statement, which is long
    // enough for the call.
    const double v = parseNumber(valueText, ("--set " + a.key).c_str());
    // Checked before the conversion, because a double beyond the range of float has no defined
    // result there; the limit lies a little below the largest float.
    if (std::fabs(v) > 3.0e38) throw UsageError("--set " + a.key + ": " + quoted(valueText) + " is too large");
    a.value = static_cast<float>(v);
    return a;
}

MidiCc parseMidiCc(const std::string& text) {
    const auto at = text.find('@');
    const std::string form = "--midi-cc: " + quoted(text) + " is not CHANNEL:CC:VALUE@FRAME";
    if (at == std::string::npos) throw UsageError(form);
    // "1:7:100@48000" gives channel 1, controller 7, value 100 and frame 48000. The fields are not
    // trimmed, so blanks around a number are an error here.
    const auto fields = split(text.substr(0, at), ":");
    if (fields.size() != 3) throw UsageError(form);
    MidiCc cc;
    cc.channel = static_cast<int>(parseInteger(fields[0], "--midi-cc CHANNEL", 1, 16));
    cc.controller = static_cast<int>(parseInteger(fields[1], "--midi-cc CC", 0, 127));
    cc.value = static_cast<int>(parseInteger(fields[2], "--midi-cc VALUE", 0, 127));
    cc.frame = parseInteger(text.substr(at + 1), "--midi-cc FRAME", 0, INT64_MAX);
    return cc;
}

Drag parseDrag(const std::string& text) {
    const std::string form = "--drag: " + quoted(text) + " is not X1,Y1:X2,Y2";
    // The shape is checked from the outside in, two points and then two numbers in each, so the
    // indexing below stays in bounds. "10,20:30,40" drags from (10,20) to (30,40).
    const auto points = split(text, ":");
    if (points.size() != 2) throw UsageError(form);
    const auto p1 = split(points[0], ",");
    const auto p2 = split(points[1], ",");
    if (p1.size() != 2 || p2.size() != 2) throw UsageError(form);
    Drag d;
    // All four coordinates are held to the range of a signed 16-bit number.
    d.x1 = static_cast<int>(parseInteger(p1[0], "--drag X1", -32768, 32767));
    d.y1 = static_cast<int>(parseInteger(p1[1], "--drag Y1", -32768, 32767));
    d.x2 = static_cast<int>(parseInteger(p2[0], "--drag X2", -32768, 32767));
    d.y2 = static_cast<int>(parseInteger(p2[1], "--drag Y2", -32768, 32767));
    return d;
}

DragButtons parseButtons(const std::string& text) {
    DragButtons b;
    bool buttonNamed = false;
    for (const std::string& raw : split(text, ",+")) {
        const std::string word = trim(raw);
        if (word == "left" || word == "middle" || word == "right") {
            // Naming the same button twice is refused as well, whereas a repeated modifier just
            // sets its flag again.
            if (buttonNamed) throw UsageError("--buttons: " + quoted(text) + " names two buttons");
            buttonNamed = true;
            b.button = word == "left" ? 1 : word == "middle" ? 2 : 3;
        } else if (word == "shift") {
            b.shift = true;
        } else if (word == "alt") {
            b.alt = true;
        } else if (word == "ctrl") {
            b.ctrl = true;
        } else {
            // An empty field, as in "left,,shift", also ends here.
            throw UsageError("--buttons: " + quoted(word) +
                             " is none of left, middle, right, shift, alt, ctrl");
        }
    }
    return b;
}

}  // namespace grizzlewick::host
