// The saved state: the block both ways between the editions, partial reads and writes, and
// the streams a careless host hands over.
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/fxp.h"
#include "plugin/identity.h"
#include "tests/clap/checks.h"
#include "tests/support/block_words.h"
#include "tests/support/check_report.h"
#include "tests/support/vst2_instance.h"

namespace grizzlewick::testing {
namespace {

using Block = std::vector<unsigned char>;

// The edition and the VST 2.4 module read each other's blocks unchanged.
void checkBothWays(Instance& fx, Vst2& ref, const Block& defaults) {
    // Word 0 is the block's version as a float, the one checkBadStreams later replaces with 2.0.
    // The 564 bytes make 141 words of 4 bytes.
    check(defaults.size() == kBlockBytes && wordFloat(defaults, 0) == 1.05f && wordInt(defaults, 8) == 128 &&
              defaults == ref.chunk(),
          "a fresh instance saves the VST 2.4 module's default block");
    Block odd = defaults;
    makeOddBlock(odd);
    check(fx.load(odd) && fx.save() == odd, "a drawn block loads and saves back unchanged");
    // fx still holds the odd block from the line above, so this passes on what the plug-in saved
    // and not the test's own copy.
    ref.setChunk(fx.save());
    check(ref.chunk() == odd, "the CLAP edition's block loads into the VST 2.4 module unchanged");
    // One normalised value per parameter. With fewer than kParams entries the rest would silently
    // become 0.
    const float values[kParams] = {0.8f, 0.2f, 0.6f, 0.0f, 0.4f, 1.0f, 0.3f, 2 / 3.0f, 0.9f};
    for (int i = 0; i < kParams; ++i) ref.e->setParameter(ref.e, i, values[i]);
    const Block fromModule = ref.chunk();
    check(fx.load(fromModule) && fx.save() == fromModule, "the VST 2.4 module's block loads into the CLAP edition");
    bool shown = true;
    // The module takes normalised values, while a CLAP host sees steps for a stepped parameter, so
    // each one goes through hostValue before the comparison.
    for (int i = 0; i < kParams; ++i) shown = shown && fx.value(static_cast<Id>(i)) == hostValue(fx, i, values[i]);
    check(shown && fx.host.rescans > 0, "its values are the parameters' now, and the host is asked to rescan them");
}

// A stream may move fewer bytes than asked, so load and save have to go on until the block is
// complete. For 564 bytes that is at least 188 reads of 3, or 113 writes of 5 with 4 bytes in the
// last.
void checkPartialStreams(Instance& fx, const Block& saved) {
    MemoryIStream dribble(saved);
    dribble.chunk = 3;
    check(fx.state->load(fx.plugin, dribble.stream()) && fx.save() == saved, "a stream that gives 3 bytes a read");
    MemoryOStream narrow;
    narrow.chunk = 5;
    check(fx.state->save(fx.plugin, narrow.stream()) && narrow.bytes == saved, "a stream that takes 5 bytes a write");
    Block longer = saved;
    // The 40 extra bytes must be neither a reason to refuse nor part of what is saved afterwards.
    longer.resize(saved.size() + 40, 0xAB);
    check(fx.load(longer) && fx.save() == saved, "a stream longer than the block: the block is read");
}

// Each bad stream is refused: load says false and the state is what it was, also when the
// stream gave part of a block before failing.
void checkBadStreams(Instance& fx, const Block& saved) {
    // Has the right length, so only its content can get it refused. The cast wraps the pattern at
    // 256: i = 9 gives 264, stored as 8.
    Block foreign(kBlockBytes);
    for (std::size_t i = 0; i < foreign.size(); ++i) foreign[i] = static_cast<unsigned char>(i * 29 + 3);
    Block version2 = saved;
    const float two = 2.0f;
    // Overwrites the first word alone; the rest stays a good block, which leaves the version as
    // the only reason to refuse it.
    std::memcpy(version2.data(), &two, 4);
    const struct {
        const char* what;
        Block bytes;
        // SIZE_MAX means no failure: such a stream simply ends, with reads that return 0. Smaller
        // values make it return -1 once that many bytes are out.
        std::size_t failAt;
    } bad[] = {
        {"an empty stream", {}, SIZE_MAX},
        {"a short stream", Block(saved.begin(), saved.begin() + 200), SIZE_MAX},
        {"a stream one word short", Block(saved.begin(), saved.end() - 4), SIZE_MAX},
        {"a foreign stream", foreign, SIZE_MAX},
        {"a block of version 2", version2, SIZE_MAX},
        {"a stream that fails at once", saved, 0},
        {"a stream that fails after 100 bytes", saved, 100},
    };
    for (const auto& b : bad) {
        // Starts each case from the same state, so that damage done by one cannot show up as a
        // failure of the next.
        fx.load(saved);
        MemoryIStream s(b.bytes);
        s.failAt = b.failAt;
        const bool loaded = fx.state->load(fx.plugin, s.stream());
        const Block now = fx.save();
        check(!loaded && now == saved, std::string(b.what) + ": refused, nothing changed");
    }
    fx.load(saved);
    check(!fx.state->load(fx.plugin, nullptr) && fx.save() == saved, "no stream: false, nothing changed");
    MemoryOStream failing;
    failing.failing = true;
    check(!fx.state->save(fx.plugin, failing.stream()) && !fx.state->save(fx.plugin, nullptr),
          "a failing or no stream to save into: false");
}

// Wraps the block in a program file under the VST 2.4 identity. A path that cannot be opened
// leaves the stream failed, and the result is false.
bool writeFxp(const char* path, const Block& chunk) {
    fxp::Preset p;
    p.fxID = kUniqueId;
    p.fxVersion = kVendorVersion;
    p.count = kParams;
    p.name = "CLAP state";
    p.chunk = chunk;
    const std::vector<std::uint8_t> image = fxp::write(p);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return static_cast<bool>(out);
}

// Only a file that parses and holds an opaque program sets chunk; otherwise it keeps what it had.
bool readFxpChunk(const char* path, Block& chunk) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fxp::ReadResult r = fxp::read(bytes.data(), bytes.size());
    if (!r.ok || r.preset.kind != fxp::Kind::OpaqueProgram) return false;
    chunk = r.preset.chunk;
    return true;
}

}  // namespace

// Runs the checks in a fixed order, since they share fx and the block it holds. fxpOut may be
// null, and then no file is written.
int stateCheck(const LoadedClap& clap, const char* vst2Path, const char* fxpOut) {
    tools::LoadedModule m = tools::loadModule(vst2Path);
    if (!m.vstPluginMain) return (check(false, std::string("the VST 2.4 module loads: ") + vst2Path), 1);
    {
        // The inner scope destroys the instances before unloadModule below, while the code they
        // call is still loaded.
        Instance fx(clap.factory), fresh(clap.factory);
        Vst2 ref(m.vstPluginMain);
        if (!fx.valid() || !fresh.valid() || !ref.e) return (check(false, "instances made"), 1);
        const Block defaults = fresh.save();
        checkBothWays(fx, ref, defaults);
        Block saved = fx.save();
        // Word 11, at bytes 44 to 47. The block now differs from the one checkBothWays left in fx.
        putWord(saved, 8 + 3, 77);  // a drawn entry
        check(fx.load(saved), "a block with a drawn entry loads");
        checkPartialStreams(fx, saved);
        checkBadStreams(fx, saved);
        if (fxpOut) {
            makeOddBlock(saved);
            check(fx.load(saved) && writeFxp(fxpOut, fx.save()), std::string("a drawn state saved as ") + fxpOut);
        }
    }
    tools::unloadModule(m);
    return failures ? 1 : 0;
}

// Goes on after a failed check: an unreadable file leaves chunk empty, and the load below is still
// tried and reported. expectPath may be null.
int stateFileCheck(const LoadedClap& clap, const char* fxpPath, const char* expectPath) {
    Block chunk, expected;
    check(readFxpChunk(fxpPath, chunk) && chunk.size() == kBlockBytes, std::string("a state in ") + fxpPath);
    if (expectPath) check(readFxpChunk(expectPath, expected) && chunk == expected, std::string("the same block as ") + expectPath);
    Instance fx(clap.factory);
    check(fx.valid() && fx.load(chunk) && fx.save() == chunk, "it loads into the CLAP edition and saves back unchanged");
    return failures ? 1 : 0;
}

}  // namespace grizzlewick::testing
