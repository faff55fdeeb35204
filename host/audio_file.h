// Audio files through libsndfile: any format it reads in; 32-bit float out (24-bit PCM for
// FLAC, which holds no floats), the container chosen by the output file's extension.
// Main thread; read() and write() do not allocate.
#pragma once

#include <cstdint>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace grizzlewick::host {

class AudioReader {
public:
    explicit AudioReader(const std::string& path);  // RunError if unreadable
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    int channels() const { return channelCount; }
    int sampleRate() const { return rate; }
    std::int64_t frames() const { return frameCount; }

    // Up to `frames` interleaved frames; returns how many were read (0 at the end).
    std::size_t read(float* interleaved, std::size_t frames);

private:
    SNDFILE* file = nullptr;
    std::string path;
    int channelCount = 0;
    int rate = 0;
    std::int64_t frameCount = 0;
};

class AudioWriter {
public:
    AudioWriter(const std::string& path, int channels, int sampleRate);  // RunError on failure
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    void write(const float* interleaved, std::size_t frames);  // RunError on a short write
    void close();                                               // RunError if flushing fails
    const char* formatName() const { return formatText; }

private:
    SNDFILE* file = nullptr;
    std::string path;
    const char* formatText = "";
};

}  // namespace grizzlewick::host
