// Files the host writes, made whole or not at all. The bytes go to a temporary file beside the
// target ("./.NAME.XXXXXX") that replaces the target only once it is complete and on disk; a
// failure, an exception, Ctrl-C, SIGTERM or SIGHUP removes it and leaves an existing target
// exactly as it was. A target that is a symbolic link is written where the link points. A
// target that exists and is not a regular file (a device such as /dev/full, a FIFO) cannot be
// replaced by a rename: it is written directly. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace grizzlewick::host {

// The output files one command may have open at once, each with its temporary file in the
// table that a signal cleans up.
constexpr int kMaxOpenOutputs = 8;

class OutputFile {
public:
    // RunError "cannot write 'PATH': <reason>" if the file cannot be created.
    explicit OutputFile(const std::string& path);
    ~OutputFile();  // removes the temporary file unless commit() succeeded
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int fd() const { return descriptor; }
    const std::string& path() const { return target; }

    void write(const void* data, std::size_t size);  // RunError on a short write
    // Flushes to disk and renames the temporary file over the target. RunError on failure,
    // after which the target is as it was before.
    void commit();

private:
    void discard();

    std::string target;    // as the user named it
    std::string resolved;  // the file that is replaced, symbolic links followed
    std::string temporary; // empty when written directly
    int slot = -1;         // in the table the signal handler cleans up
    int descriptor = -1;
    bool committed = false;
};

// The whole file at once into `out`, then committed. A command opens its outputs before its
// work, so that a folder that is not there fails at once, not after the work.
void writeWholeFile(OutputFile& out, const std::vector<std::uint8_t>& bytes);
void writeWholeFile(OutputFile& out, const std::string& text);

// Removes every temporary file not yet committed. Safe from a signal handler and from an
// exit handler (for libraries that end the process themselves).
void discardPendingOutputs() noexcept;

// One path a command reads or writes, with the name its help gives it ("OUT", "--state").
struct NamedPath {
    std::string role;
    std::string path;
};

// Refuses, with a UsageError that names both paths, an output that is the same file as an
// input or as another output (the same device and inode, through any link; an input "-" is
// standard input), and an output "-" (the host writes only named files). Call before anything
// is opened for writing. Outputs that do not exist yet, and empty paths, pass.
void refuseOverwritingInputs(const char* command, const std::vector<NamedPath>& outputs,
                             const std::vector<NamedPath>& inputs);

}  // namespace grizzlewick::host
