// Audio files through libsndfile: any format it reads in ("-" is standard input); 32-bit float
// out (24-bit PCM for FLAC, which holds no floats), the container chosen by the output file's
// extension, written whole or not at all (output_file.h). Main thread; read() and write() do
// not allocate.
#pragma once

#include <cstdint>
#include <memory>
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
    std::int64_t frames() const { return frameCount; }  // what libsndfile finds in the file
    // What the file's header announces (audio_header.h); frames() where it names no length.
    std::int64_t announcedFrames() const { return announced; }

    // Up to `frames` interleaved frames; returns how many were read (0 at the end).
    std::size_t read(float* interleaved, std::size_t frames);

private:
    SNDFILE* file = nullptr;
    std::string path;
    int channelCount = 0;
    int rate = 0;
    std::int64_t frameCount = 0;
    std::int64_t announced = 0;
};

// The output formats by extension; a name without one is WAV. UsageError for any other
// extension, naming the known ones.
void requireAudioExtension(const std::string& path, const char* role);

class AudioWriter {
public:
    AudioWriter(const std::string& path, int channels, int sampleRate);  // RunError on failure
    ~AudioWriter();  // without close(): the target is left as it was
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    void write(const float* interleaved, std::size_t frames);  // RunError on a short write
    void close();  // RunError if finishing fails; only then does the file replace the target
    const char* formatName() const { return formatText; }

    struct Sink;  // the output file as libsndfile sees it, with the first write error

private:
    std::unique_ptr<Sink> sink;
    SNDFILE* file = nullptr;
    const char* formatText = "";
};

}  // namespace grizzlewick::host
