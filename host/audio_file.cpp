#include "host/audio_file.h"

#include <sndfile.h>

#include <cctype>

#include "host/errors.h"

namespace grizzlewick::host {

namespace {

struct OutputFormat {
    const char* extension;
    int format;
    const char* name;
};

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

const OutputFormat& formatFor(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string ext = path.substr(dot + 1);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& f : kOutputFormats)
            if (ext == f.extension) return f;
    }
    return kOutputFormats[0];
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
    if (channelCount <= 0 || rate <= 0 || frameCount < 0) {
        sf_close(file);
        file = nullptr;
        throw RunError("audio file '" + path + "' has no usable audio (" + std::to_string(channelCount) +
                       " channels, " + std::to_string(rate) + " Hz)");
    }
}

AudioReader::~AudioReader() {
    if (file) sf_close(file);
}

std::size_t AudioReader::read(float* interleaved, std::size_t frames) {
    const sf_count_t n = sf_readf_float(file, interleaved, static_cast<sf_count_t>(frames));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

AudioWriter::AudioWriter(const std::string& path, int channels, int sampleRate) : path(path) {
    const OutputFormat& f = formatFor(path);
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = f.format;
    formatText = f.name;
    file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        throw RunError("cannot write audio file '" + path + "' (" + f.name + ", " +
                       std::to_string(channels) + " channels, " + std::to_string(sampleRate) +
                       " Hz): " + sf_strerror(nullptr));
    if ((f.format & SF_FORMAT_SUBMASK) != SF_FORMAT_FLOAT)
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioWriter::~AudioWriter() {
    if (file) sf_close(file);
}

void AudioWriter::write(const float* interleaved, std::size_t frames) {
    const sf_count_t n = sf_writef_float(file, interleaved, static_cast<sf_count_t>(frames));
    if (n != static_cast<sf_count_t>(frames))
        throw RunError("cannot write audio file '" + path + "': " + sf_strerror(file));
}

void AudioWriter::close() {
    if (file == nullptr) return;
    const int rc = sf_close(file);
    file = nullptr;
    if (rc != 0) throw RunError("cannot finish audio file '" + path + "': " + sf_error_number(rc));
}

}  // namespace grizzlewick::host
