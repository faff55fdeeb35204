// The subcommands. Each takes the arguments after its name, prints its own --help, and
// returns the process exit status or throws UsageError / RunError. Main thread.
#pragma once

#include "host/cli.h"

namespace grizzlewick::host {

int runInfo(const Args& args);
int runRender(const Args& args);
int runState(const Args& args);
int runEditor(const Args& args);
int runBench(const Args& args);
int runCurve(const Args& args);

// Defaults told to a plug-in when the command has no audio of its own to go by.
constexpr double kDefaultSampleRate = 44100.0;
constexpr int kDefaultBlockSize = 512;

}  // namespace grizzlewick::host
