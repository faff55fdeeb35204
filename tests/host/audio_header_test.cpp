// The length a file's header announces, in every container the host reads it from: whole
// files, files cut short (libsndfile then reports only what they hold), and headers that name
// no length.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/audio_file.h"
#include "host/audio_header.h"

namespace grizzlewick::host {
namespace {

// Writes small sound files with libsndfile and compares two frame counts: the one the header
// announces and the one the file holds. The fixture gives each test a temporary folder of its own
// and removes it afterwards. A test writes a file, may then cut or patch it behind the header's
// back, and asks headerFrames or an AudioReader again. Where no length can be told, headerFrames
// answers -1, while AudioReader falls back to the frames it finds.
constexpr int kChannels = 3;
constexpr sf_count_t kFrames = 1000;
// 1000 - 600 leaves 400 frames, so the announced and the held count cannot be confused.
constexpr sf_count_t kCut = 600;  // frames cut off the end

class AudioHeader : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char folder[] = "/tmp/grz-header-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // kFrames frames in this format; its size in bytes.
    long write(const std::string& path, int format, int channels = kChannels) {
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = 44100;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
        // The ASSERT macros need a void function, so failure is reported as size 0, which the
        // caller can assert on.
        if (f == nullptr) return 0;
        std::vector<float> samples(static_cast<std::size_t>(kFrames * channels), 0.25f);
        sf_writef_float(f, samples.data(), kFrames);
        sf_close(f);
        // Measured after sf_close, which completes the header and flushes the data.
        return sizeOf(path);
    }
    static long sizeOf(const std::string& path) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) return -1;
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fclose(f);
        return size;
    }
    static void patch(const std::string& path, long offset, const std::vector<unsigned char>& bytes) {
        // "r+b" overwrites bytes in place and keeps the rest of the file; "wb" would empty it.
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, offset, SEEK_SET);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string dir;
};

TEST_F(AudioHeader, EveryContainerAnnouncesItsLengthAlsoWhenCutShort) {
    struct Row {
        const char* what;
        int format;
        int sampleBytes;
    } rows[] = {
        {"riff_float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4},
        {"riff_pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2},
        {"rifx_pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24 | SF_ENDIAN_BIG, 3},
        {"wavex_float", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 4},
        {"rf64_pcm32", SF_FORMAT_RF64 | SF_FORMAT_PCM_32, 4},
        {"w64_double", SF_FORMAT_W64 | SF_FORMAT_DOUBLE, 8},
        {"aiff_pcm16", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2},
        {"aifc_float", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 4},
        {"au_pcm32", SF_FORMAT_AU | SF_FORMAT_PCM_32, 4},
        {"au_ulaw", SF_FORMAT_AU | SF_FORMAT_ULAW, 1},
    };
    for (const Row& r : rows) {
        const std::string path = dir + "/" + r.what;
        const long size = write(path, r.format);
        ASSERT_GT(size, 0) << r.what;
        // Bytes as stored, not as read: rifx_pcm24 has 3 * 3 = 9 per frame, so the cut below takes
        // off 600 * 9 = 5400 bytes.
        const int bytesPerFrame = r.sampleBytes * kChannels;
        EXPECT_EQ(headerFrames(path, bytesPerFrame), kFrames) << r.what << ", whole";
        {
            AudioReader whole(path);
            EXPECT_EQ(whole.frames(), kFrames) << r.what;
            EXPECT_EQ(whole.announcedFrames(), kFrames) << r.what;
        }
        ASSERT_EQ(truncate(path.c_str(), size - kCut * bytesPerFrame), 0) << r.what;
        EXPECT_EQ(headerFrames(path, bytesPerFrame), kFrames) << r.what << ", cut";
        AudioReader cut(path);
        EXPECT_EQ(cut.frames(), kFrames - kCut) << r.what << ": what libsndfile finds";
        EXPECT_EQ(cut.announcedFrames(), kFrames) << r.what;
    }
}

TEST_F(AudioHeader, NoLengthWhereTheHeaderNamesNoneOrCannotBeRead) {
    const std::string au = dir + "/unknown.au", riff = dir + "/loop.wav", text = dir + "/text.txt";
    write(au, SF_FORMAT_AU | SF_FORMAT_PCM_16);
    patch(au, 8, {0xFF, 0xFF, 0xFF, 0xFF});  // AU's "size not known"
    write(riff, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Little-endian 0x7FFFFFF0. Added to the chunk's data offset 20 it gives 2147483652, more than
    // a signed 32-bit integer holds.
    patch(riff, 16, {0xF0, 0xFF, 0xFF, 0x7F});  // the fmt chunk's size points far past the end
    std::FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("RIFF\n", f);
    std::fclose(f);
    struct Row {
        std::string path;
        int bytesPerFrame;
    } rows[] = {
        {au, 2 * kChannels},
        {riff, 2 * kChannels},
        {text, 4},
        {dir + "/missing.wav", 4},
        {dir, 4},
    };
    // The folder itself is a row too: on Linux opening it for reading can succeed, and the failure
    // comes with the first read.
    for (const Row& r : rows) EXPECT_EQ(headerFrames(r.path, r.bytesPerFrame), -1) << r.path;
}

// ADPCM packs frames into blocks: no length from the data's bytes, and none made up.
TEST_F(AudioHeader, NoLengthForFormatsWithoutAFixedFrameSize) {
    const std::string adpcm = dir + "/adpcm.wav";
    write(adpcm, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2);
    // Zero bytes per frame stands for a format without a fixed frame size and must not end in a
    // division.
    EXPECT_EQ(headerFrames(adpcm, 0), -1);
    AudioReader reader(adpcm);
    EXPECT_EQ(reader.announcedFrames(), reader.frames());
}

}  // namespace
}  // namespace grizzlewick::host
