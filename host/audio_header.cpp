/*
 * Finds the length a header announces by walking the file's chunks directly. headerFrames reads
 * the first 16 bytes, recognises the container by its marks and passes the file to the walker for
 * that layout; AU needs no walk, as its size sits in those first bytes. The walkers step from
 * chunk to chunk until they meet the one that holds the length. They all read through HeaderBytes
 * at absolute offsets, so they share no file position, and a failed read ends the search with
 * kUnknown.
 */
#include "host/audio_header.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace grizzlewick::host {

namespace {

// Negative so that it differs from 0, which is a valid length for an empty data chunk.
constexpr std::int64_t kUnknown = -1;
constexpr std::uint32_t kNoSize = 0xFFFFFFFFu;  // "length not known" in AU and RF64 headers
constexpr int kMaxChunks = 4096;                // a header's walk ends here, whatever it holds

// Gives positioned reads on a regular file. For anything else, or if opening fails, fd stays -1
// and every read answers false, so callers need no separate check after construction.
class HeaderBytes {
public:
    // "-" is standard input, read with pread so that its offset stays where libsndfile left it.
    explicit HeaderBytes(const std::string& path) : owned(path != "-") {
        struct stat st {};
        if (!owned) {
            if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) fd = STDIN_FILENO;
            return;
        }
        // The type is checked before opening, because opening a named pipe for reading could block
        // until a writer appears.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    ~HeaderBytes() {
        // Standard input is only borrowed and stays open for its other users.
        if (owned && fd >= 0) ::close(fd);
    }
    HeaderBytes(const HeaderBytes&) = delete;
    HeaderBytes& operator=(const HeaderBytes&) = delete;

    // Exactly `size` bytes at `offset`, or false.
    bool read(std::int64_t offset, void* into, std::size_t size) const {
        if (fd < 0 || offset < 0) return false;
        auto* p = static_cast<unsigned char*>(into);
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped.
        // Reaching the end of the file gives 0 and so false, with the buffer perhaps partly
        // filled.
        while (size > 0) {
            const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
            if (n <= 0) return false;
            p += n;
            offset += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    bool owned;
    int fd = -1;
};

std::uint64_t littleEndian(const unsigned char* b, int bytes) {
    std::uint64_t v = 0;
    // Starts at the last byte, the most significant one: the bytes 0x10 0x02 give 0x0210, which is
    // 528.
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[i];
    return v;
}

std::uint64_t bigEndian(const unsigned char* b, int bytes) {
    std::uint64_t v = 0;
    // Starts at the first byte: the same 0x10 0x02 gives 0x1002, which is 4098.
    for (int i = 0; i < bytes; ++i) v = v << 8 | b[i];
    return v;
}

// A trailing partial frame is dropped: 1000 bytes at 6 per frame give 166 frames.
std::int64_t framesOf(std::uint64_t dataBytes, int bytesPerFrame) {
    if (bytesPerFrame <= 0) return kUnknown;
    return static_cast<std::int64_t>(dataBytes / static_cast<std::uint64_t>(bytesPerFrame));
}

// RIFF (little-endian), RIFX (big-endian), RF64 (the data size in its ds64 chunk).
std::int64_t waveFrames(const HeaderBytes& file, bool bigEndianSizes, bool rf64, int bytesPerFrame) {
    // kNoSize also marks that no ds64 chunk has been met; one counts only if it comes before the
    // data chunk.
    std::uint64_t ds64DataSize = kNoSize;
    // The first chunk follows the 4-byte id, the 4-byte size and the "WAVE" mark.
    std::int64_t at = 12;
    for (int n = 0; n < kMaxChunks; ++n) {
        unsigned char chunk[8];
        if (!file.read(at, chunk, sizeof chunk)) return kUnknown;
        const std::uint32_t size =
            static_cast<std::uint32_t>(bigEndianSizes ? bigEndian(chunk + 4, 4) : littleEndian(chunk + 4, 4));
        if (rf64 && std::memcmp(chunk, "ds64", 4) == 0) {
            unsigned char sizes[16];  // the RIFF's size, then the data chunk's
            if (!file.read(at + 8, sizes, sizeof sizes)) return kUnknown;
            ds64DataSize = littleEndian(sizes + 8, 8);
        }
        if (std::memcmp(chunk, "data", 4) == 0) {
            // A real 32-bit size wins even in RF64; the ds64 value is used only where this field
            // holds the placeholder.
            if (size != kNoSize) return framesOf(size, bytesPerFrame);
            return rf64 && ds64DataSize != kNoSize ? framesOf(ds64DataSize, bytesPerFrame) : kUnknown;
        }
        // Chunks start at even offsets, but the padding byte is not part of the size: a 5-byte
        // chunk at 12 is followed by one at 12 + 8 + 5 + 1 = 26.
        at += 8 + static_cast<std::int64_t>(size) + (size & 1);
    }
    return kUnknown;
}

// Sony Wave64: 16-byte chunk ids, 64-bit sizes that count the 24-byte chunk header, chunks
// aligned to 8 bytes.
std::int64_t wave64Frames(const HeaderBytes& file, int bytesPerFrame) {
    static const unsigned char kData[16] = {'d', 'a', 't', 'a', 0xF3, 0xAC, 0xD3, 0x11,
                                            0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};
    std::int64_t at = 40;
    for (int n = 0; n < kMaxChunks; ++n) {
        unsigned char chunk[24];
        if (!file.read(at, chunk, sizeof chunk)) return kUnknown;
        const std::uint64_t size = littleEndian(chunk + 16, 8);
        // A size below 24 would make the subtraction below wrap round, and a size of 0 would keep
        // the walk in place. The upper limit keeps the step within a signed 64-bit offset.
        if (size < 24 || size > (std::uint64_t{1} << 62)) return kUnknown;
        if (std::memcmp(chunk, kData, sizeof kData) == 0) return framesOf(size - 24, bytesPerFrame);
        // Rounds up to a multiple of 8, so a size of 30 moves the walk on by 32.
        at += static_cast<std::int64_t>((size + 7) & ~std::uint64_t{7});
    }
    return kUnknown;
}

// AIFF and AIFC: the COMM chunk counts the frames itself.
std::int64_t aiffFrames(const HeaderBytes& file) {
    std::int64_t at = 12;
    for (int n = 0; n < kMaxChunks; ++n) {
        unsigned char chunk[14];  // id, size, then COMM's channel count and frame count
        if (!file.read(at, chunk, 8)) return kUnknown;
        const std::uint32_t size = static_cast<std::uint32_t>(bigEndian(chunk + 4, 4));
        if (std::memcmp(chunk, "COMM", 4) == 0) {
            // The other 6 bytes are read only for COMM: two of channel count, then the four of
            // frame count that start at chunk + 10.
            if (!file.read(at + 8, chunk + 8, 6)) return kUnknown;
            return static_cast<std::int64_t>(bigEndian(chunk + 10, 4));
        }
        at += 8 + static_cast<std::int64_t>(size) + (size & 1);
    }
    return kUnknown;
}

}  // namespace

std::int64_t headerFrames(const std::string& path, int bytesPerFrame) {
    const HeaderBytes file(path);
    // All the marks tested below and the AU size field lie within these 16 bytes; a file shorter
    // than that has no answer.
    unsigned char head[16];
    if (!file.read(0, head, sizeof head)) return kUnknown;
    const bool wave = std::memcmp(head + 8, "WAVE", 4) == 0;
    if (wave && std::memcmp(head, "RIFF", 4) == 0) return waveFrames(file, false, false, bytesPerFrame);
    if (wave && std::memcmp(head, "RIFX", 4) == 0) return waveFrames(file, true, false, bytesPerFrame);
    if (wave && std::memcmp(head, "RF64", 4) == 0) return waveFrames(file, false, true, bytesPerFrame);
    // The comparison is case-sensitive, so the lower-case mark of Wave64 is not confused with
    // "RIFF".
    if (std::memcmp(head, "riff", 4) == 0) return wave64Frames(file, bytesPerFrame);
    if (std::memcmp(head, "FORM", 4) == 0 &&
        (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0))
        return aiffFrames(file);
    if (std::memcmp(head, ".snd", 4) == 0) {
        const std::uint32_t size = static_cast<std::uint32_t>(bigEndian(head + 8, 4));
        return size == kNoSize ? kUnknown : framesOf(size, bytesPerFrame);
    }
    return kUnknown;
}

}  // namespace grizzlewick::host
