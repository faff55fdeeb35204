// The render loop, in-process with our probe module: once set up it allocates nothing per
// block, and what it writes is what the plug-in made of each frame, MIDI markers included.
#include <gtest/gtest.h>

#include "host/audio_file.h"
#include "host/midi_schedule.h"
#include "host/plugin.h"
#include "host/render_loop.h"
#include "tests/host/host_run.h"
#include "tests/support/allocation_counter.h"

namespace grizzlewick::testing {
namespace {

using namespace host;

using RenderLoopTest = HostTest;

TEST_F(RenderLoopTest, AllocatesNothingPerBlock) {
    const std::string in = path("in.wav"), out = path("out.wav");
    constexpr std::size_t kFrames = 64 * 100 + 17;  // the last block partial
    writeWav(in, 1, 44100, kFrames, testTone);
    AudioReader reader(in);
    Plugin plugin(kProbe, 44100.0, 64);
    plugin.setParameter(0, 0.25f);  // gain 0.5
    MidiSchedule midi({{3, 70, 9, 10}, {1, 71, 64, 3000}, {2, 72, 1, kFrames - 1}});
    RenderLoop loop(plugin, reader.channels(), {0, 0}, 64);
    AudioWriter writer(out, plugin.numOutputs(), reader.sampleRate());
    plugin.resume();

    allocations = 0;
    countAllocations = true;
    int* volatile probe = new int(1);  // the counter itself counts
    delete probe;
    const int counted = allocations;
    allocations = 0;
    std::size_t blocks = 0;
    while (loop.step(reader, midi, writer) > 0) ++blocks;
    countAllocations = false;
    ASSERT_EQ(counted, 1);
    EXPECT_EQ(allocations, 0) << "allocations in " << blocks << " blocks";
    EXPECT_EQ(blocks, 101u);

    plugin.suspend();
    writer.close();
    const Audio source = readAudio(in), result = readAudio(out);
    ASSERT_EQ(result.frames(), kFrames);
    ASSERT_EQ(result.channels, 2);
    EXPECT_EQ(loop.framesDone(), static_cast<std::int64_t>(kFrames));
    for (std::size_t i = 0; i < kFrames; ++i) {
        float left = source.at(i, 0) * 0.5f, right = left;
        if (i == 10) left = 1003, right = 1070 + 9 / 128.0f;
        if (i == 3000) left = 1001, right = 1071 + 64 / 128.0f;
        if (i == kFrames - 1) left = 1002, right = 1072 + 1 / 128.0f;
        ASSERT_EQ(result.at(i, 0), left) << "frame " << i;
        ASSERT_EQ(result.at(i, 1), right) << "frame " << i;
    }
}

}  // namespace
}  // namespace grizzlewick::testing
