// The preset file library: exact big-endian layout, round trips, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "host/fxp.h"

namespace grizzlewick::testing {
namespace {

using fxp::Kind;
using fxp::Preset;
using Bytes = std::vector<std::uint8_t>;

// The sample most tests here start from. Its fields are spelled out byte by byte in the first
// layout test, so changing a value here means changing the expected bytes there. The chunk begins
// at offset 60: 28 bytes of header fields, 28 of name, 4 of chunkSize.
Preset opaqueProgram(Bytes chunk, std::string name = "Init 1") {
    Preset p;
    p.kind = Kind::OpaqueProgram;
    p.fxID = 0x5178546D;  // 'QxTm'
    p.fxVersion = 1000;
    p.count = 9;
    p.name = std::move(name);
    p.chunk = std::move(chunk);
    return p;
}

fxp::ReadResult readBytes(const Bytes& b) { return fxp::read(b.data(), b.size()); }

// Overwrites four bytes in place, most significant first, and never grows the buffer, so at + 3
// must lie inside it. With v = 69 the bytes become 00 00 00 45 in hex.
void putBE(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 24);
    b[at + 1] = static_cast<std::uint8_t>(v >> 16);
    b[at + 2] = static_cast<std::uint8_t>(v >> 8);
    b[at + 3] = static_cast<std::uint8_t>(v);
}

TEST(FxpLayout, OpaqueProgramIsBigEndianByteForByte) {
    // Three chunk bytes make a file of 60 + 3 = 63 bytes. byteSize leaves out the magic and
    // itself, 8 bytes together, hence 55.
    const Bytes file = fxp::write(opaqueProgram({0xDE, 0xAD, 0xBE}));
    Bytes expected = {
        'C', 'c', 'n', 'K',       // chunkMagic
        0x00, 0x00, 0x00, 55,     // byteSize: 63 bytes in all - 8
        'F', 'P', 'C', 'h',       // fxMagic
        0x00, 0x00, 0x00, 0x01,   // version
        'Q', 'x', 'T', 'm',       // fxID
        0x00, 0x00, 0x03, 0xE8,   // fxVersion 1000
        0x00, 0x00, 0x00, 0x09,   // numParams
        'I', 'n', 'i', 't', ' ', '1'};
    // The literal above holds 34 bytes, 28 of header and 6 of name, so the resize appends 22
    // zeros.
    expected.resize(56, 0);  // prgName zero-padded to 28 bytes
    for (std::uint8_t b : {0x00, 0x00, 0x00, 0x03, 0xDE, 0xAD, 0xBE}) expected.push_back(b);  // chunkSize, chunk
    EXPECT_EQ(file, expected);
}

TEST(FxpLayout, ParamProgramStoresBigEndianFloats) {
    Preset p;
    p.kind = Kind::ParamProgram;
    p.fxID = 0x44334551;  // 'D3EQ'
    p.fxVersion = 256;
    p.name = "A";
    p.params = {0.5f, 1.0f, -2.0f};
    const Bytes file = fxp::write(p);
    // A parameter program has no chunkSize field: its floats follow the name directly at offset
    // 56, four bytes for each of the three.
    ASSERT_EQ(file.size(), 56u + 12u);
    EXPECT_EQ(std::memcmp(file.data() + 8, "FxCk", 4), 0);
    const Bytes count(file.begin() + 24, file.begin() + 28);
    EXPECT_EQ(count, (Bytes{0, 0, 0, 3}));  // numParams follows params.size()
    const Bytes values(file.begin() + 56, file.end());
    // The IEEE 754 single-precision patterns are 0x3F000000 for 0.5, 0x3F800000 for 1.0 and
    // 0xC0000000 for -2.0.
    EXPECT_EQ(values, (Bytes{0x3F, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00}));
    EXPECT_EQ(file[4] << 24 | file[5] << 16 | file[6] << 8 | file[7], 60);
}

TEST(FxpLayout, OpaqueBankHeader) {
    Preset p;
    p.kind = Kind::OpaqueBank;
    p.fxID = 0x5178546D;
    p.count = 4;
    p.currentProgram = 2;
    p.chunk = {1, 2};
    const Bytes file = fxp::write(p);
    // In a bank, 32 bytes of fields and 124 zero bytes come before chunkSize at 156, so the chunk
    // starts at 160.
    ASSERT_EQ(file.size(), 160u + 2u);
    EXPECT_EQ(std::memcmp(file.data() + 8, "FBCh", 4), 0);
    // This and the next check look at the last byte of a big-endian field, which holds the whole
    // value when it is below 256.
    EXPECT_EQ(file[27], 4);   // numPrograms
    EXPECT_EQ(file[31], 2);   // currentProgram
    for (std::size_t i = 32; i < 156; ++i) EXPECT_EQ(file[i], 0) << "future byte " << i;
    EXPECT_EQ(file[159], 2);  // chunkSize
}

TEST(FxpLayout, LongNameIsCutTo27CharactersAndTerminated) {
    const Bytes file = fxp::write(opaqueProgram({}, std::string(40, 'n')));
    // The name field starts at 28: index 26 is the 27th character, and index 27 must stay zero to
    // end the string.
    EXPECT_EQ(file[28 + 26], 'n');
    EXPECT_EQ(file[28 + 27], 0);
    EXPECT_EQ(readBytes(file).preset.name, std::string(27, 'n'));
}

// Takes the written preset as a and the one read back as b, and compares just what the layout of
// that kind carries: a bank stores no name, a program no currentProgram.
void expectSame(const Preset& a, const Preset& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.fxID, b.fxID);
    EXPECT_EQ(a.fxVersion, b.fxVersion);
    // The file's count comes from params.size(), so the random a.count is left out of the
    // comparison.
    if (a.kind == Kind::ParamProgram) {
        EXPECT_EQ(static_cast<std::size_t>(b.count), a.params.size());
        // Has to stop the helper on a mismatch, since the loop below indexes both vectors by the
        // size of a.
        ASSERT_EQ(a.params.size(), b.params.size());
        // Memory is compared because == fails for a NaN even against itself and takes -0.0 for
        // 0.0.
        for (std::size_t i = 0; i < a.params.size(); ++i)
            EXPECT_EQ(std::memcmp(&a.params[i], &b.params[i], 4), 0) << "param " << i;  // bit for bit
    } else {
        EXPECT_EQ(a.count, b.count);
        EXPECT_EQ(a.chunk, b.chunk);
    }
    if (a.kind == Kind::OpaqueBank) EXPECT_EQ(a.currentProgram, b.currentProgram);
    else EXPECT_EQ(a.name, b.name);
}

TEST(FxpRoundTrip, RandomPresetsOfEveryKindReadBackUnchanged) {
    // A fixed seed gives the same presets on each run, so a failing trial number can be
    // reproduced.
    std::mt19937 rng(1234);
    for (int trial = 0; trial < 300; ++trial) {
        Preset p;
        // Cycles through the kinds, which relies on the enumerators having the values 0, 1 and 2.
        p.kind = static_cast<Kind>(trial % 3);
        // The full 32 bits are used, so about half of these values are negative and the sign bit
        // is tested too.
        p.version = static_cast<std::int32_t>(rng());
        p.fxID = static_cast<std::int32_t>(rng());
        p.fxVersion = static_cast<std::int32_t>(rng());
        p.count = static_cast<std::int32_t>(rng() % 1000);
        p.currentProgram = static_cast<std::int32_t>(rng() % 100);
        // Gives 0 to 27 characters, the most the field keeps; a longer name would be cut and fail
        // the comparison.
        const std::size_t nameLength = rng() % 28;
        for (std::size_t i = 0; i < nameLength; ++i) p.name += static_cast<char>('a' + rng() % 26);
        // Trials 0, 1 and 2 give each kind one empty payload. Later sizes reach 1999 bytes, or
        // 1999 / 4 = 499 floats.
        const std::size_t size = trial < 3 ? 0 : rng() % 2000;  // empty chunks included
        if (p.kind == Kind::ParamProgram) {
            for (std::size_t i = 0; i < size / 4; ++i) {
                const std::uint32_t bits = static_cast<std::uint32_t>(rng());
                float f;
                std::memcpy(&f, &bits, 4);  // any bit pattern, NaNs included
                p.params.push_back(f);
            }
        } else {
            for (std::size_t i = 0; i < size; ++i) p.chunk.push_back(static_cast<std::uint8_t>(rng()));
        }
        const auto r = readBytes(fxp::write(p));
        ASSERT_TRUE(r.ok) << r.error;
        SCOPED_TRACE(trial);
        expectSame(p, r.preset);
    }
}

TEST(FxpRoundTrip, TheStateBlockOfOurEffectSurvivesExactly) {
    Bytes block(564);
    // As 7 is odd, the pattern runs through all 256 byte values before it repeats, so a shifted or
    // altered chunk shows. Index 36 gives 255, and index 37 wraps to 6.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const auto r = readBytes(fxp::write(opaqueProgram(block)));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.preset.chunk, block);
}

TEST(FxpRoundTrip, BytesAfterByteSizeAreIgnored) {
    Bytes file = fxp::write(opaqueProgram({9, 8, 7}));
    // byteSize still says 55, so the reader has to stop after 63 bytes and leave these five alone.
    file.insert(file.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    const auto r = readBytes(file);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.preset.chunk, (Bytes{9, 8, 7}));
}

// Every proper prefix of a valid file is rejected. Each prefix is copied into a buffer of
// exactly its size, so that a read past the end is caught by the sanitizer builds.
TEST(FxpDamaged, TruncatedAtEveryLengthIsRejected) {
    Preset param;
    param.kind = Kind::ParamProgram;
    param.params = {0.1f, 0.2f, 0.3f};
    Preset bank;
    bank.kind = Kind::OpaqueBank;
    bank.chunk = Bytes(20, 5);
    for (const Preset& p : {opaqueProgram(Bytes(37, 1)), param, bank}) {
        const Bytes file = fxp::write(p);
        // Runs from the empty prefix to one byte short of the whole: 0 to 96 for the opaque
        // program, whose file has 60 + 37 = 97 bytes.
        for (std::size_t n = 0; n < file.size(); ++n) {
            std::unique_ptr<std::uint8_t[]> prefix(new std::uint8_t[n > 0 ? n : 1]);
            std::memcpy(prefix.get(), file.data(), n);
            const auto r = fxp::read(prefix.get(), n);
            EXPECT_FALSE(r.ok) << fxp::kindName(p.kind) << " truncated to " << n << " bytes";
            EXPECT_FALSE(r.error.empty());
        }
    }
}

// One way to spoil a valid file: a single field is overwritten and the rest stays correct, so the
// error can be tied to that field.
struct Damage {
    const char* what;
    std::size_t at;           // offset of the 32-bit field to overwrite
    std::uint32_t value;
    const char* message;      // expected part of the error
};

class FxpDamagedField : public ::testing::TestWithParam<Damage> {};

TEST_P(FxpDamagedField, IsRejectedWithAReason) {
    const Damage& d = GetParam();
    Bytes file = fxp::write(opaqueProgram(Bytes(16, 0xAB)));  // 76 bytes, chunk at 60
    putBE(file, d.at, d.value);
    const auto r = readBytes(file);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(d.message), std::string::npos) << r.error;
}

// The rows sit on the edges of the 76-byte file. A byteSize of 69 promises 69 + 8 = 77 bytes, one
// too many; 40 promises 48, less than the 60 before the chunk. 0xFFFFFFF0 reads as -16 when
// signed, and a chunkSize of 17 exceeds the 16 bytes left.
INSTANTIATE_TEST_SUITE_P(
    Fields, FxpDamagedField,
    ::testing::Values(
        Damage{"chunk magic", 0, 0x52494646 /* RIFF */, "starts with 'RIFF', expected 'CcnK'"},
        Damage{"unknown fxMagic", 8, 0x41424344, "unknown preset type 'ABCD'"},
        Damage{"parameter bank", 8, 0x4678426B, "'FxBk'"},
        Damage{"byteSize one past the file", 4, 69, "the header promises 77 bytes, the file has 76"},
        Damage{"byteSize huge", 4, 0x7FFFFFFF, "the header promises"},
        Damage{"byteSize negative", 4, 0xFFFFFFF0, "negative byteSize"},
        Damage{"byteSize shorter than the header", 4, 40, "the header needs"},
        Damage{"chunkSize one larger than the file", 56, 17, "chunkSize 17 is larger than the 16 bytes"},
        Damage{"chunkSize huge", 56, 0x7FFFFFFF, "chunkSize 2147483647 is larger"},
        Damage{"chunkSize negative", 56, 0x80000000, "negative chunkSize"}),
    [](const ::testing::TestParamInfo<Damage>& info) {
        std::string name = info.param.what;
        // GoogleTest accepts only letters, digits and underscores in these names, so "byteSize
        // huge" becomes "byteSize_huge". Two rows must not end up with the same name. The cast is
        // needed because isalnum is undefined for negative char values.
        for (char& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(FxpDamaged, ParameterCountBeyondTheFileIsRejected) {
    Preset p;
    p.kind = Kind::ParamProgram;
    p.params = {0.5f, 0.5f};
    // 3 is one more than the two floats stored. 0x40000000 times 4 is 2^32, which wraps to 0 in
    // 32-bit arithmetic and would pass a careless size check. 0xFFFFFFFF is -1 when signed.
    for (std::uint32_t count : {3u, 0x40000000u, 0xFFFFFFFFu}) {
        Bytes file = fxp::write(p);
        putBE(file, 24, count);
        const auto r = readBytes(file);
        EXPECT_FALSE(r.ok) << "count " << count;
    }
}

TEST(FxpPlugin, ForeignIdIsNamedInTheMessage) {
    const Preset p = opaqueProgram({});
    // An empty string means that the ids match; otherwise the string is the message.
    EXPECT_EQ(fxp::checkPlugin(p, 0x5178546D), "");
    EXPECT_EQ(fxp::checkPlugin(p, 0x444D6263), "preset is for plug-in 'QxTm', module is 'DMbc'");
    Preset odd = p;
    // Bytes such as 0x00 and 0x01 cannot be printed as characters, so this id is expected in
    // hexadecimal.
    odd.fxID = 0x00000001;
    EXPECT_EQ(fxp::checkPlugin(odd, 0x444D6263), "preset is for plug-in '0x00000001', module is 'DMbc'");
}

}  // namespace
}  // namespace grizzlewick::testing
