// lv2_lilv_host: the LV2 bundle driven through lilv, as LV2 hosts drive it, for the state and
// sound checks (the bundle is found through LV2_PATH).
//
//   lv2_lilv_host roundtrip WORK [--fxp PRESET.fxp] [--set SYMBOL=VALUE]...
//       A running instance (a VST 2.4 preset's block restored through a lilv state, controls
//       set, audio run) is saved through lilv to WORK/saved.lv2; a new instance restores it.
//       Both must hold the same block and control values. Writes the block as WORK/saved.fxp.
//   lv2_lilv_host render IN.wav OUT.wav [--state STATE.ttl | --fxp PRESET.fxp | --preset URI] [--block N]
//       A new instance, the state restored through lilv, renders IN into OUT. --preset takes one
//       of the bundle's presets, found through lilv as hosts find them.
//   lv2_lilv_host preset STATE.ttl OUT.fxp
//       A state a host saved, restored into a new instance: its block as a VST 2.4 preset.
//   lv2_lilv_host damaged
//       Damaged, short, foreign and missing state properties restored through lilv: each
//       refused without a crash, the parameters and the table left as they were.
// Exit 0 when every check passes, 1 when one fails, 2 for a bad command line.
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host/audio_file.h"
#include "host/errors.h"
#include "host/fxp.h"
#include "plugin/identity.h"
#include "plugin/lv2/port_layout.h"
#include "plugin/lv2/uris.h"
#include "plugin/state_chunk.h"
#include "tests/support/check_report.h"

namespace grizzlewick::testing {
namespace {

using Block = std::vector<unsigned char>;

// Hands out LV2 URIDs for the whole run. World keeps one, and its instances and states share it,
// so a number written by one of them means the same URI to another.
class UridMap {
public:
    LV2_URID map(const char* uri) {
        // The number is worked out before the insertion: the first URI gets 1 and sits in uris[0],
        // the second gets 2. Zero is never given out, since LV2 keeps it for "no URID". A URI seen
        // before keeps its old number, because emplace leaves an existing entry alone.
        auto [it, added] = ids.emplace(uri, static_cast<LV2_URID>(uris.size() + 1));
        if (added) uris.push_back(uri);
        return it->second;
    }
    // The inverse of map, shifted by one: id 1 reads uris[0]. Zero and numbers not yet handed out
    // give null.
    const char* unmap(LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    // The C callbacks get this object back through the handle, so the stored pointer and the
    // pointers among the members below hold for this very object. A copy would still point at the
    // first one.
    LV2_URID_Map mapFeature{this, [](LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*>(h)->map(uri); }};
    LV2_URID_Unmap unmapFeature{this, [](LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*>(h)->unmap(id); }};
    LV2_Feature mapping{LV2_URID__map, &mapFeature};
    LV2_Feature unmapping{LV2_URID__unmap, &unmapFeature};
    // LV2 feature lists end with a null pointer, which is why there are three slots for two
    // features.
    const LV2_Feature* features[3] = {&mapping, &unmapping, nullptr};

private:
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;
};

// Standard base64 with padding. Three bytes make one 24-bit number, which is cut into four 6-bit
// digits; a short last group is filled with zero bits and "=". The single byte 0x4D gives v =
// 0x4D0000, digits 19 and 16, and so "TQ==".
std::string base64(const Block& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes left from i on, so 1 or 2 marks a last group that needs padding; it also keeps the
        // next line from reading past the end.
        const unsigned n = bytes.size() - i;
        const unsigned v = (bytes[i] << 16) | (n > 1 ? bytes[i + 1] << 8 : 0) | (n > 2 ? bytes[i + 2] : 0);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += n > 1 ? digits[(v >> 6) & 63] : '=';
        out += n > 2 ? digits[v & 63] : '=';
    }
    return out;
}

// A preset of the plug-in, as a host would have saved it, with this description.
std::string presetText(const std::string& body) {
    return std::string("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                       "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                       "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                       "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n"
                       "<urn:grizzlewick-test:state> a pset:Preset ;\n"
                       "    lv2:appliesTo <") +
           lv2::kPluginUri + "> ;\n    " + body + " .\n";
}
// ... holding one value under our state key.
std::string stateText(const std::string& value) {
    // The value goes in as a Turtle literal just as it is given, so the caller brings the quotes
    // and the datatype.
    return presetText(std::string("state:state [ <") + lv2::kStateUri + "> " + value + " ]");
}
// The datatype makes lilv decode the text to bytes before the plug-in sees it. Without it the
// value would arrive as a string, which is what one case in damaged() relies on.
std::string chunkText(const Block& block) { return stateText("\"" + base64(block) + "\"^^xsd:base64Binary"); }

Block readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw host::RunError("cannot read " + path);
    return Block((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The chunk inside a .fxp file, without the preset's header. A file the parser refuses ends the
// command with the parser's own message.
Block presetBlock(const std::string& path) {
    const Block image = readFile(path);
    const fxp::ReadResult r = fxp::read(image.data(), image.size());
    if (!r.ok) throw host::RunError(path + ": " + r.error);
    return Block(r.preset.chunk.begin(), r.preset.chunk.end());
}

// The reverse of presetBlock: wraps a block in a VST 2.4 preset under the plug-in's own ID. The
// block is not checked here, so it is written as the instance gave it.
void writePreset(const std::string& path, const Block& block) {
    fxp::Preset preset;
    preset.fxID = kUniqueId;
    preset.fxVersion = 1;
    preset.count = kNumParams;
    preset.name = "LV2 state";
    preset.chunk.assign(block.begin(), block.end());
    const std::vector<std::uint8_t> image = fxp::write(preset);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // Tested after the write, so that a file that could not be opened is caught here too: its
    // stream stays failed.
    if (!f) throw host::RunError("cannot write " + path);
}

// The lilv world, the plug-in found in it and the URID map. Instances hold a reference to it, so
// it has to be declared before them and outlive them.
class World {
public:
    World() : world(lilv_world_new()) {
        // Discovery reads the bundles on LV2_PATH; before it the plug-in list is empty and the
        // lookup below would find nothing.
        lilv_world_load_all(world);
        LilvNode* uri = lilv_new_uri(world, lv2::kPluginUri);
        // The plug-in belongs to the world and goes with it. The URI node is ours, needed for the
        // lookup alone and freed right after.
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        if (!plugin) throw host::RunError("the bundle is not on LV2_PATH");
    }
    ~World() { lilv_world_free(world); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    LilvWorld* world;
    const LilvPlugin* plugin;
    UridMap urids;
};

// One instance with a value for every control port (the description's defaults to start
// with) and stereo buffers.
class Instance {
public:
    // Makes the instance, connects each port and activates it, so that it is ready to run or
    // restore. The four buffers stand for two inputs and two outputs; maxFrames is their length
    // and thereby the longest single run.
    explicit Instance(World& w, std::uint32_t maxFrames = 4096) : world(w), buffers(4, std::vector<float>(maxFrames)) {
        instance = lilv_plugin_instantiate(w.plugin, 44100.0, w.urids.features);
        if (!instance) throw host::RunError("lilv could not instantiate the plug-in");
        const std::uint32_t ports = lilv_plugin_get_num_ports(w.plugin);
        // Sized once, before the ports are connected: the plug-in keeps the addresses of these
        // floats, so the vector must not grow or shrink afterwards.
        values.assign(ports, 0.0f);
        // The two nulls skip the minimum and maximum arrays; the last argument receives the
        // defaults, indexed by port.
        lilv_plugin_get_port_ranges_float(w.plugin, nullptr, nullptr, values.data());
        LilvNode* control = lilv_new_uri(w.world, LV2_CORE__ControlPort);
        LilvNode* input = lilv_new_uri(w.world, LV2_CORE__InputPort);
        int audio = 0;
        for (std::uint32_t i = 0; i < ports; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(w.plugin, i);
            // A port that is not a control port is taken for audio. The arrays have room for four
            // of those, which the plug-in's layout has to keep to.
            if (lilv_port_is_a(w.plugin, port, control)) {
                controls[lilv_node_as_string(lilv_port_get_symbol(w.plugin, port))] = i;
                lilv_instance_connect_port(instance, i, &values[i]);
            } else {
                audioPorts[audio] = i;
                // Indexed by buffer, not by port, so process() can tell inputs from outputs
                // without asking lilv again.
                inputs[audio] = lilv_port_is_a(w.plugin, port, input);
                lilv_instance_connect_port(instance, i, buffers[audio++].data());
            }
        }
        lilv_node_free(input);
        lilv_node_free(control);
        // Comes after the connections, so that no run can meet an unconnected port; the destructor
        // undoes it before it frees the instance.
        lilv_instance_activate(instance);
    }
    ~Instance() {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // An unknown symbol throws, so a misspelt --set ends the command with an error instead of
    // being passed over.
    std::uint32_t portIndex(const std::string& symbol) const {
        const auto it = controls.find(symbol);
        if (it == controls.end()) throw host::RunError("no control port " + symbol);
        return it->second;
    }
    // Writes the float the port is connected to; the plug-in meets the new value at its next run.
    void set(const std::string& symbol, float value) { values[portIndex(symbol)] = value; }
    // Stereo frames in, stereo frames out (interleaved), in runs of at most the buffers' size.
    void process(const float* in, float* out, std::size_t frames) {
        const std::size_t most = buffers[0].size();
        for (std::size_t done = 0; done < frames;) {
            // With buffers of 4096 frames, 10000 frames go through as runs of 4096, 4096 and 1808.
            // Control values stay the same across these runs.
            const std::size_t n = std::min(most, frames - done);
            // Counts the input ports it meets: the first takes the left samples (offset 0), the
            // second the right (offset 1). Both must be filled before the run below, as the
            // plug-in reads them during it.
            for (int b = 0, i = 0; b < 4; ++b)
                if (inputs[b]) {
                    for (std::size_t f = 0; f < n; ++f) buffers[b][f] = in[(done + f) * 2 + i];
                    ++i;
                }
            lilv_instance_run(instance, static_cast<std::uint32_t>(n));
            // The same pairing for the outputs, read after the run and before the next round
            // overwrites the buffers.
            for (int b = 0, o = 0; b < 4; ++b)
                if (!inputs[b]) {
                    for (std::size_t f = 0; f < n; ++f) out[(done + f) * 2 + o] = buffers[b][f];
                    ++o;
                }
            done += n;
        }
    }
    // Brings back both halves of a state: lilv passes the properties to the plug-in's own restore
    // and the port values to setPortValue. The state stays the caller's and can be freed
    // afterwards.
    void restore(const LilvState* state) {
        lilv_state_restore(state, instance, setPortValue, this, 0, world.urids.features);
    }
    // Asks the plug-in for its properties and getPortValue for the port values. The result can be
    // null; otherwise the caller frees it with lilv_state_free.
    LilvState* snapshot(const std::string& dir) {
        return lilv_state_new_from_instance(world.plugin, instance, &world.urids.mapFeature, nullptr, nullptr, nullptr,
                                            dir.c_str(), getPortValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                            world.urids.features);
    }
    // The block the plug-in saves now, through its own state interface.
    Block block() {
        const auto* iface = static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(instance, LV2_STATE__interface));
        Collected collected{world.urids.map(lv2::kStateUri), {}};
        // Calls save directly with collect as the store function, so the bytes are seen as the
        // plug-in hands them over, before lilv writes or parses anything. If nothing is stored
        // under our key the block stays empty.
        iface->save(lilv_instance_get_handle(instance), collect, &collected, LV2_STATE_IS_POD, world.urids.features);
        return collected.block;
    }
    // Keyed by symbol, so that the values of two instances can be compared with a plain ==. These
    // are the host's port values, not what the plug-in holds inside.
    std::map<std::string, float> controlValues() const {
        std::map<std::string, float> out;
        for (const auto& [symbol, index] : controls) out[symbol] = values[index];
        return out;
    }

private:
    struct Collected {
        LV2_URID key;
        Block block;
    };
    static LV2_State_Status collect(LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size,
                                    std::uint32_t, std::uint32_t) {
        auto* c = static_cast<Collected*>(h);
        const auto* bytes = static_cast<const unsigned char*>(value);
        // The bytes are copied because the plug-in's pointer need not outlive this call. Values
        // under other keys are dropped, yet success is reported so that the save goes on.
        if (key == c->key) c->block.assign(bytes, bytes + size);
        return LV2_STATE_SUCCESS;
    }
    static const void* getPortValue(const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type) {
        auto* me = static_cast<Instance*>(self);
        const auto it = me->controls.find(symbol);
        // Null tells lilv that there is no value for this symbol.
        if (it == me->controls.end()) return nullptr;
        *size = sizeof(float);
        *type = me->world.urids.map(LV2_ATOM__Float);
        return &me->values[it->second];
    }
    // The counterpart of getPortValue, called by lilv for each port value of a state. An unknown
    // symbol, or a value that is not one atom float, leaves the port as it was.
    static void setPortValue(const char* symbol, void* self, const void* value, std::uint32_t size, std::uint32_t type) {
        auto* me = static_cast<Instance*>(self);
        const auto it = me->controls.find(symbol);
        if (it == me->controls.end() || size != sizeof(float) || type != me->world.urids.map(LV2_ATOM__Float)) return;
        std::memcpy(&me->values[it->second], value, sizeof(float));
    }

    World& world;
    LilvInstance* instance = nullptr;
    std::vector<float> values;
    // Port index by symbol, for control ports alone. The index also finds the value in values.
    std::map<std::string, std::uint32_t> controls;
    std::vector<std::vector<float>> buffers;
    std::uint32_t audioPorts[4] = {};
    bool inputs[4] = {};
};

// For texts that have to parse: a failure throws and ends the command. The caller frees the state.
LilvState* stateFromText(World& w, const std::string& text) {
    LilvState* state = lilv_state_new_from_string(w.world, &w.urids.mapFeature, text.c_str());
    if (!state) throw host::RunError("lilv could not read a state");
    return state;
}

// Deterministic noise, so that a running instance has a history in its filters.
std::vector<float> noise(std::size_t frames) {
    std::vector<float> v(frames * 2);
    // A fixed seed gives the same samples in each run. The unsigned product wraps at 2^32, and
    // dividing by 2^32 and taking off 0.5 brings the samples to about -0.5 .. 0.5.
    std::uint32_t state = 12345;
    for (float& s : v) {
        state = state * 1664525u + 1013904223u;
        s = static_cast<float>(static_cast<double>(state) / 4294967296.0 - 0.5);
    }
    return v;
}

// The block's word of each parameter, by parameter index.
constexpr int kWordOf[kNumParams] = {
    state::kPreGainWord,        state::kPrePanWord,     state::kPostGainWord,
    state::kShaperSwWord,       state::kWetDryWord,     state::kPreFilterTypeWord,
    state::kPreCutoffWord,      state::kPostFilterTypeWord, state::kPostCutoffWord};

// The word as hex text, so that comparisons are of bits: equal NaNs match, and 0.0 differs from
// -0.0. The block must be long enough to hold the word.
std::string hexWord(const Block& b, int word) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(state::getWord(b.data(), word)));
    return text;
}

// The first instance gets the preset and settings, runs, and is saved to disk; its block and
// control values are noted. A second one is then restored from the file and compared with those
// notes. A failed check lets the rest go on, except where lilv gives no state to go on with.
int roundtrip(const std::string& work, const std::string& preset, const std::vector<std::pair<std::string, float>>& sets) {
    World world;
    Block savedBlock;
    std::map<std::string, float> savedControls;
    const std::string dir = work + "/saved.lv2";
    {
        // Lives in its own scope, so it is gone before the second instance is made, and what that
        // one holds can come from the file alone.
        Instance running(world);
        if (!preset.empty()) {
            LilvState* fromPreset = stateFromText(world, chunkText(presetBlock(preset)));
            running.restore(fromPreset);
            lilv_state_free(fromPreset);
        }
        // After the restore, since the preset would otherwise have the last word over --set.
        for (const auto& [symbol, value] : sets) running.set(symbol, value);
        const std::vector<float> in = noise(3000);
        std::vector<float> out(in.size());
        // The run lets the plug-in read the ports just set, so that the block saved below can hold
        // them, and leaves signal in its filters while the state is taken.
        running.process(in.data(), out.data(), 3000);
        LilvState* state = running.snapshot(dir);
        check(state != nullptr, "lilv takes a state from the running instance");
        if (!state) return summary("lv2_lilv_host roundtrip");
        // The plug-in's own state is the block alone; port values are not counted as properties.
        check(lilv_state_get_num_properties(state) == 1, "the state holds one property");
        check(lilv_state_save(world.world, &world.urids.mapFeature, &world.urids.unmapFeature, state, nullptr,
                              dir.c_str(), "state.ttl") == 0,
              "lilv saves it to " + dir);
        lilv_state_free(state);
        savedBlock = running.block();
        savedControls = running.controlValues();
        for (const auto& [symbol, value] : sets) {
            // Goes from symbol to port, to parameter, to word of the block. The checks before the
            // read guard against a port that is no parameter and a block too short for the word.
            const int parameter = lv2::parameterOf(running.portIndex(symbol));
            check(parameter >= 0 && savedBlock.size() > 4u * kWordOf[parameter] &&
                      state::getFloat(savedBlock.data(), kWordOf[parameter]) == value,
                  "the saved block holds " + symbol + " as the host set it");
        }
        if (!preset.empty()) {
            // Compares the table alone, since --set may have moved parameters away from the
            // preset's. Blocks of unequal size count as different without being read.
            const Block fromPreset = presetBlock(preset);
            bool sameTable = fromPreset.size() == savedBlock.size();
            for (int i = 0; sameTable && i < kTableSize; ++i)
                sameTable = hexWord(fromPreset, state::kTableWord + i) ==
                            hexWord(savedBlock, state::kTableWord + i);
            check(sameTable, "the running instance holds the preset's table");
        }
    }
    LilvState* loaded = lilv_state_new_from_file(world.world, &world.urids.mapFeature, nullptr, (dir + "/state.ttl").c_str());
    check(loaded != nullptr, "lilv reads the saved state back");
    if (!loaded) return summary("lv2_lilv_host roundtrip");
    Instance restored(world);
    restored.restore(loaded);
    lilv_state_free(loaded);
    const Block block = restored.block();
    // The length is checked too, because equality alone would also hold for two empty blocks.
    check(block.size() == static_cast<std::size_t>(state::bytesFor(state::kWordCount - 1)) && block == savedBlock,
          "the new instance holds the same " + std::to_string(block.size()) + "-byte block");
    check(restored.controlValues() == savedControls, "and the same " + std::to_string(savedControls.size()) + " control values");
    // Written whatever the checks said, so the block can be looked at after a failure.
    writePreset(work + "/saved.fxp", block);
    return summary("lv2_lilv_host roundtrip");
}

// One of the bundle's presets by its URI, its description loaded and read through lilv.
LilvState* bundlePreset(World& w, const std::string& uri) {
    LilvNode* node = lilv_new_uri(w.world, uri.c_str());
    // Discovery does not read the preset's own description, so it has to be loaded before lilv can
    // make a state of it. The caller frees the state.
    lilv_world_load_resource(w.world, node);
    LilvState* state = lilv_state_new_from_world(w.world, &w.urids.mapFeature, node);
    lilv_node_free(node);
    if (!state) throw host::RunError("lilv finds no preset " + uri);
    return state;
}

int render(const std::string& inPath, const std::string& outPath, const std::string& statePath,
           const std::string& preset, const std::string& presetUri, std::size_t blockFrames) {
    World world;
    // The buffers are as long as one block, so each process() call below is exactly one run and
    // --block sets the size the plug-in sees.
    Instance instance(world, static_cast<std::uint32_t>(blockFrames));
    LilvState* state = nullptr;
    // If several sources are given, the state file wins, then the .fxp, then the URI. With none of
    // them the instance keeps its defaults.
    if (!statePath.empty())
        state = lilv_state_new_from_file(world.world, &world.urids.mapFeature, nullptr, statePath.c_str());
    else if (!preset.empty())
        state = stateFromText(world, chunkText(presetBlock(preset)));
    else if (!presetUri.empty())
        state = bundlePreset(world, presetUri);
    // Needed for the file alone: the other two sources throw by themselves when they fail.
    if (!statePath.empty() && !state) throw host::RunError("lilv could not read " + statePath);
    if (state) {
        instance.restore(state);
        lilv_state_free(state);
    }
    host::AudioReader reader(inPath);
    // process() takes interleaved pairs, so a mono file would be read at the wrong places.
    if (reader.channels() != 2) throw host::RunError(inPath + ": not stereo");
    host::AudioWriter writer(outPath, 2, reader.sampleRate());
    std::vector<float> in(blockFrames * 2), out(blockFrames * 2);
    std::size_t total = 0;
    // Ends when the reader gives no more frames. The last block may be short: 1000 frames in
    // blocks of 256 make three full runs and one of 232.
    while (const std::size_t n = reader.read(in.data(), blockFrames)) {
        instance.process(in.data(), out.data(), n);
        writer.write(out.data(), n);
        total += n;
    }
    writer.close();
    std::printf("render: %zu frames through the LV2 plug-in (lilv), blocks of %zu\n", total, blockFrames);
    return 0;
}

int presetFromState(const std::string& statePath, const std::string& out) {
    World world;
    LilvState* state = lilv_state_new_from_file(world.world, &world.urids.mapFeature, nullptr, statePath.c_str());
    if (!state) throw host::RunError("lilv could not read " + statePath);
    Instance instance(world);
    // No audio runs between restore and save, so the preset holds what the restore alone left in
    // the instance.
    instance.restore(state);
    lilv_state_free(state);
    writePreset(out, instance.block());
    std::printf("preset: the block of %s in %s\n", statePath.c_str(), out.c_str());
    return 0;
}

// Each case takes a new instance, restores a good block, then the damaged state, and compares the
// block saved afterwards with the good one word by word. No audio is run, so a change can come
// from the restores alone.
int damaged() {
    World world;
    Block good;
    {
        Instance pristine(world);
        // Starting from a block the plug-in saved itself gives a valid size and version; the
        // values are then replaced.
        good = pristine.block();
    }
    // A block away from the defaults in every parameter and the table.
    using namespace grizzlewick::state;
    // If these were the defaults, a refused restore that reset the plug-in would look the same as
    // one that left it alone.
    for (int word : {kPreGainWord, kPrePanWord, kPostGainWord, kWetDryWord, kPreFilterTypeWord, kPostFilterTypeWord,
                     kPreCutoffWord, kPostCutoffWord})
        putFloat(good.data(), word, 0.25f);
    putFloat(good.data(), kShaperSwWord, 0.0f);
    for (int i = 0; i < kTableSize; ++i) putInt(good.data(), kTableWord + i, 7);
    // Copied after the values are set, so it differs from the good block in the version word alone
    // and has to be refused for that.
    Block badVersion = good;
    state::putFloat(badVersion.data(), state::kVersionWord, 2.0f);
    struct Case {
        const char* what;
        std::string text;
    };
    // In order: right size but another version, too short (three words of four bytes), right key
    // but a string for a value, and a state with a port value and nothing under our key.
    const Case cases[] = {
        {"a block of version 2.0", chunkText(badVersion)},
        {"a block of 12 bytes", chunkText(Block(good.begin(), good.begin() + 12))},
        {"a text instead of a block", stateText("\"not a block\"")},
        {"no property of ours", presetText("lv2:port [ lv2:symbol \"wet_dry\" ; pset:value 0.5 ]")},
    };
    for (const Case& c : cases) {
        Instance target(world);
        LilvState* goodState = stateFromText(world, chunkText(good));
        target.restore(goodState);
        lilv_state_free(goodState);
        // Not stateFromText, which would throw: here an unreadable state is one failed check, and
        // the other cases still run.
        LilvState* state = lilv_state_new_from_string(world.world, &world.urids.mapFeature, c.text.c_str());
        if (!state) {
            check(false, std::string(c.what) + ": lilv reads the state");
            continue;
        }
        target.restore(state);
        lilv_state_free(state);
        const Block after = target.block();
        // A block of another size fails both checks at once and skips the loop, which would
        // otherwise read words that may not be there.
        bool parameters = after.size() == good.size(), table = parameters;
        // Stops after the first wrong word outside the table; wrong table words are all printed
        // until then.
        for (int word = 0; parameters && word < state::kWordCount; ++word) {
            // Whatever lies outside the table counts as a parameter here, the version word
            // included.
            const bool inTable = word >= state::kTableWord && word < state::kTableWord + kTableSize;
            if (hexWord(after, word) != hexWord(good, word)) {
                std::printf("     word %d is %s, not %s\n", word, hexWord(after, word).c_str(), hexWord(good, word).c_str());
                (inTable ? table : parameters) = false;
            }
        }
        check(parameters, std::string(c.what) + ": refused, the parameters stay as they were");
        check(table, std::string(c.what) + ": the table stays as it was");
    }
    return summary("lv2_lilv_host damaged");
}

int usage() {
    std::fprintf(stderr,
                 "usage: lv2_lilv_host roundtrip WORK [--fxp PRESET.fxp] [--set SYMBOL=VALUE]...\n"
                 "       lv2_lilv_host render IN.wav OUT.wav [--state STATE.ttl | --fxp PRESET.fxp | --preset URI]\n"
                 "                     [--block N]\n"
                 "       lv2_lilv_host preset STATE.ttl OUT.fxp\n"
                 "       lv2_lilv_host damaged\n");
    return 2;
}

// Reads all options first, in any order among the positional arguments, and then picks the command
// by name and number of positionals. An option the command has no use for is accepted and ignored.
int runHost(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    std::vector<std::string> positional;
    std::string preset, statePath, presetUri;
    std::size_t block = 256;
    std::vector<std::pair<std::string, float>> sets;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last has no value; it falls through to the "--" branch below and
        // ends in the usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--fxp" && hasValue) {
            preset = argv[++i];
        } else if (arg == "--state" && hasValue) {
            statePath = argv[++i];
        } else if (arg == "--preset" && hasValue) {
            presetUri = argv[++i];
        } else if (arg == "--block" && hasValue) {
            // Text that is no number gives 0, which the render line below turns away.
            block = static_cast<std::size_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--set" && hasValue) {
            const std::string s = argv[++i];
            const auto eq = s.find('=');
            if (eq == std::string::npos) return usage();
            // Split at the first "=": "wet_dry=0.5" gives the symbol wet_dry and 0.5. The symbol
            // is not looked up until an instance exists.
            sets.emplace_back(s.substr(0, eq), std::strtof(s.c_str() + eq + 1, nullptr));
        } else if (arg.rfind("--", 0) == 0) {
            return usage();
        } else {
            positional.push_back(arg);
        }
    }
    try {
        if (command == "roundtrip" && positional.size() == 1) return roundtrip(positional[0], preset, sets);
        if (command == "render" && positional.size() == 2 && block > 0)
            return render(positional[0], positional[1], statePath, preset, presetUri, block);
        if (command == "preset" && positional.size() == 2) return presetFromState(positional[0], positional[1]);
        if (command == "damaged" && positional.empty()) return damaged();
    } catch (const std::exception& e) {
        // Errors thrown anywhere in a command end up here and give exit code 1, the same as a
        // failed check.
        std::fprintf(stderr, "lv2_lilv_host: %s\n", e.what());
        return 1;
    }
    // Reached by an unknown command, a wrong number of positionals or a block size of 0.
    return usage();
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::runHost(argc, argv); }
