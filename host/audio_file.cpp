/*
 * Reads audio through libsndfile and writes it through callbacks that put each byte on an
 * OutputFile. The reader opens the file and checks its shape in the constructor, so read() works
 * on a handle already known to have channels and a rate. The writer takes its format from a table
 * keyed by extension, and Sink remembers the first system error behind libsndfile's back. write()
 * and close() consult that error as well as libsndfile's own result, and close() is the one place
 * that commits the output.
 */
#include "host/audio_file.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "host/audio_header.h"
#include "host/errors.h"
#include "host/output_file.h"

namespace grizzlewick::host {

namespace {

struct OutputFormat {
    const char* extension;
    int format;
    const char* name;
};

// The first entry doubles as the default for names without an extension. Extensions must be in
// lower case here, since formatFor compares them with text that extensionOf has already lowered.
const OutputFormat kOutputFormats[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "32-bit float WAV"},
    {"w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, "32-bit float W64"},
    {"rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, "32-bit float RF64"},
    {"aif", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "32-bit float AIFF"},
    {"aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "32-bit float AIFF"},
    {"caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, "32-bit float CAF"},
    {"au", SF_FORMAT_AU | SF_FORMAT_FLOAT, "32-bit float AU"},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "24-bit FLAC"},
};

// The extension after the last dot of the file name, in lower case; empty if there is none.
std::string extensionOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "a.b/out" has no extension, while
    // "a.b/out.WAV" gives "wav". A name that ends in a dot also comes out empty.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char holds for non-ASCII bytes;
    // hence the cast to unsigned char first.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Bytes of one sample in the formats that store every sample in the same few bytes; 0 for
// the others (compressed ones).
int sampleBytes(int format) {
    // The mask drops the container bits, so 16-bit PCM answers 2 whether it sits in a WAV or an
    // AIFF.
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
    }
}

// The result points into the static table and must not be freed; nullptr means the extension is
// not in it.
const OutputFormat* formatFor(const std::string& path) {
    const std::string ext = extensionOf(path);
    if (ext.empty()) return &kOutputFormats[0];
    for (const auto& f : kOutputFormats)
        if (ext == f.extension) return &f;
    return nullptr;
}

}  // namespace

AudioReader::AudioReader(const std::string& path) : path(path) {
    SF_INFO info{};
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        throw RunError("cannot read audio file '" + path + "': " + sf_strerror(nullptr));
    channelCount = info.channels;
    rate = info.samplerate;
    frameCount = info.frames;
    // The destructor does not run when a constructor throws, so the handle has to be closed here
    // before the error leaves.
    if (channelCount <= 0 || rate <= 0 || frameCount < 0) {
        sf_close(file);
        file = nullptr;
        throw RunError("audio file '" + path + "' has no usable audio (" + std::to_string(channelCount) +
                       " channels, " + std::to_string(rate) + " Hz)");
    }
    // 24-bit stereo gives 3 * 2 = 6 bytes per frame. A compressed format gives 0, for which a
    // length derived from a byte count is unknown (-1), and the frame count from libsndfile is
    // used instead. A header that announces 0 frames still counts as an answer.
    const std::int64_t header = headerFrames(path, sampleBytes(info.format) * channelCount);
    announced = header >= 0 ? header : frameCount;
}

AudioReader::~AudioReader() {
    if (file) sf_close(file);
}

std::size_t AudioReader::read(float* interleaved, std::size_t frames) {
    // The count is in frames, not samples, so the buffer must have room for frames * channels
    // floats.
    const sf_count_t n = sf_readf_float(file, interleaved, static_cast<sf_count_t>(frames));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void requireAudioExtension(const std::string& path, const char* role) {
    if (formatFor(path) != nullptr) return;
    std::string known;
    for (const auto& f : kOutputFormats) known += std::string(known.empty() ? "." : ", .") + f.extension;
    throw UsageError(std::string(role) + " '" + path + "': cannot write ." + extensionOf(path) + " files (known: " +
                     known + ")");
}

// libsndfile writes through these calls rather than on the descriptor itself: it does not
// report every failed write (a FLAC encoder's last frames go out in sf_close, which answers
// success anyway), and a file it could not finish must never replace the target.
struct AudioWriter::Sink {
    explicit Sink(const std::string& path) : out(path) {}
    OutputFile out;
    int error = 0;  // errno of the first failed write or seek

    // libsndfile hands back the pointer given to sf_open_virtual, which is the Sink itself.
    static Sink& of(void* user) { return *static_cast<Sink*>(user); }
    static sf_count_t length(void* user) {
        struct stat st {};
        return ::fstat(of(user).out.fd(), &st) == 0 ? static_cast<sf_count_t>(st.st_size) : -1;
    }
    static sf_count_t seek(sf_count_t offset, int whence, void* user) {
        const off_t at = ::lseek(of(user).out.fd(), static_cast<off_t>(offset), whence);
        // Only the first failure is kept, so that the message names the cause and not a later
        // consequence.
        if (at < 0 && of(user).error == 0) of(user).error = errno;
        return at;
    }
    static sf_count_t read(void* ptr, sf_count_t count, void* user) {
        const ssize_t n = ::read(of(user).out.fd(), ptr, static_cast<std::size_t>(count));
        return n > 0 ? n : 0;
    }
    static sf_count_t write(const void* ptr, sf_count_t count, void* user) {
        Sink& s = of(user);
        const auto* p = static_cast<const char*>(ptr);
        sf_count_t done = 0;
        // One call may take only part of the data: if 600 of 1000 bytes go out, the next round
        // starts at p + 600 with 400 left. An interrupted call wrote nothing and is simply
        // repeated.
        while (done < count) {
            const ssize_t n = ::write(s.out.fd(), p + done, static_cast<std::size_t>(count - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A write that returns 0 sets no errno, so ENOSPC stands in for it; error must be
                // non-zero for write() and close() to notice.
                if (s.error == 0) s.error = n < 0 ? errno : ENOSPC;
                break;
            }
            done += n;
        }
        return done;
    }
    static sf_count_t tell(void* user) { return ::lseek(of(user).out.fd(), 0, SEEK_CUR); }
};

AudioWriter::AudioWriter(const std::string& path, int channels, int sampleRate) {
    // This comes before the Sink is made, so an unknown extension throws before any output file is
    // set up. It also guarantees that formatFor below does not return nullptr.
    requireAudioExtension(path, "OUT");
    const OutputFormat& f = *formatFor(path);
    formatText = f.name;
    // libsndfile keeps the raw pointer to this object, so the Sink must stay alive and in place
    // until sf_close has returned.
    sink = std::make_unique<Sink>(path);
    // One table serves all writers, because the state of each file travels in the user pointer.
    static SF_VIRTUAL_IO io = {Sink::length, Sink::seek, Sink::read, Sink::write, Sink::tell};
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = f.format;
    file = sf_open_virtual(&io, SFM_WRITE, &info, sink.get());
    if (file == nullptr)
        throw RunError("cannot write audio file '" + path + "' (" + f.name + ", " + std::to_string(channels) +
                       " channels, " + std::to_string(sampleRate) + " Hz): " +
                       (sink->error ? std::strerror(sink->error) : sf_strerror(nullptr)));
    // Samples beyond full scale would wrap round when converted to integers, so they are clipped
    // instead. Float formats can hold them and need no clipping.
    if ((f.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT)
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The PEAK chunk holds the time of writing: without it, one render always gives one file.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

AudioWriter::~AudioWriter() {
    // sf_close may still write through the Sink. That works because members are destroyed only
    // after this body has run. Nothing is committed on this path.
    if (file) sf_close(file);
}

void AudioWriter::write(const float* interleaved, std::size_t frames) {
    const sf_count_t n = sf_writef_float(file, interleaved, static_cast<sf_count_t>(frames));
    // The error in the Sink is never cleared, so after one failed write every later call throws
    // too, even if libsndfile reports the full count.
    if (n != static_cast<sf_count_t>(frames) || sink->error != 0)
        throw RunError("cannot write audio file '" + sink->out.path() + "': " +
                       (sink->error ? std::strerror(sink->error) : sf_strerror(file)));
}

void AudioWriter::close() {
    if (file == nullptr) return;
    // sf_close flushes the last data through Sink::write, so the Sink's error can be judged only
    // afterwards. The handle is cleared before anything can throw, or the destructor would close
    // it a second time. The commit comes last, once both checks have passed.
    const int rc = sf_close(file);
    file = nullptr;
    if (sink->error != 0)
        throw RunError("cannot write audio file '" + sink->out.path() + "': " + std::strerror(sink->error));
    if (rc != 0) throw RunError("cannot finish audio file '" + sink->out.path() + "': " + sf_error_number(rc));
    sink->out.commit();
}

}  // namespace grizzlewick::host
