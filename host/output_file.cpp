#include "host/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "host/errors.h"

namespace grizzlewick::host {

namespace {

// Temporary files not yet committed, for the signal and exit handlers, which may only read
// plain memory and call unlink(). A slot's path is complete before `used` is set.
constexpr int kMaxPending = kMaxOpenOutputs;
struct Pending {
    volatile std::sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};
Pending gPending[kMaxPending];

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onCleanupSignal(int signal) {
    discardPendingOutputs();
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // ends the process the way the signal would have
}

extern "C" void onExit() { discardPendingOutputs(); }

void installHandlersOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int s : kCleanupSignals) {
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
        struct sigaction action {};
        action.sa_handler = onCleanupSignal;
        sigemptyset(&action.sa_mask);
        sigaction(s, &action, nullptr);
    }
    std::atexit(onExit);
}

// Keeps the cleanup signals away while a temporary file exists but is not yet in the table.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kCleanupSignals) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &saved);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved, nullptr); }

private:
    sigset_t saved;
};

std::string failure(const std::string& path, int error) {
    return "cannot write '" + path + "': " + std::strerror(error);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a write to `path` lands in: symbolic links of the last component followed, even
// one that points to a file not yet there.
std::string followLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), link, sizeof link);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) return p;
        const std::string to(link, static_cast<std::size_t>(n));
        p = to[0] == '/' ? to : folderOf(p) + "/" + to;
    }
    throw RunError(failure(path, ELOOP));
}

mode_t processUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

int claimSlot(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kMaxPending; ++i)
        if (!gPending[i].used) {
            std::memcpy(gPending[i].path, path.c_str(), path.size() + 1);
            gPending[i].used = 1;
            return i;
        }
    return -1;
}

}  // namespace

void discardPendingOutputs() noexcept {
    for (Pending& p : gPending)
        if (p.used) {
            ::unlink(p.path);
            p.used = 0;
        }
}

OutputFile::OutputFile(const std::string& path) : target(path), resolved(followLinks(path)) {
    struct stat st {};
    const bool exists = ::stat(resolved.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) throw RunError("cannot write '" + path + "': it is a directory");
    if (exists && !S_ISREG(st.st_mode)) {
        descriptor = ::open(resolved.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (descriptor < 0) throw RunError(failure(path, errno));
        return;
    }
    if (nameOf(resolved).empty()) throw RunError("cannot write '" + path + "': it names a directory");
    // Renaming would replace a file that its owner made read-only; refuse as writing it would.
    if (exists && ::access(resolved.c_str(), W_OK) != 0) throw RunError(failure(path, errno));

    installHandlersOnce();
    // Short enough for any file system's name limit, whatever the target's name.
    const std::string name = nameOf(resolved).substr(0, 200);
    std::string pattern = folderOf(resolved) + "/." + name + ".XXXXXX";
    {
        SignalsHeld held;
        descriptor = ::mkostemp(&pattern[0], O_CLOEXEC);
        if (descriptor < 0 && errno == EACCES && exists)
            throw RunError(failure(path, errno) + " (the new file is made beside it, in '" + folderOf(resolved) +
                           "', and renamed over it)");
        if (descriptor < 0) throw RunError(failure(path, errno));
        temporary = pattern;
        slot = claimSlot(temporary);
    }
    // mkstemp makes the file private; give it the target's mode (and owner, where we may), or
    // the mode a new file would get.
    if (exists) {
        if (::fchown(descriptor, st.st_uid, st.st_gid) != 0) {
            // Only root may give a file away: otherwise the new file is ours, with the old mode.
        }
        ::fchmod(descriptor, st.st_mode & 07777);
    } else {
        static const mode_t mask = processUmask();
        ::fchmod(descriptor, 0666 & ~mask);
    }
}

OutputFile::~OutputFile() {
    if (!committed) discard();
}

void OutputFile::discard() {
    if (descriptor >= 0) ::close(descriptor);
    descriptor = -1;
    if (!temporary.empty()) ::unlink(temporary.c_str());
    if (slot >= 0) gPending[slot].used = 0;
    slot = -1;
}

void OutputFile::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(descriptor, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw RunError(failure(target, n < 0 ? errno : ENOSPC));
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void OutputFile::commit() {
    if (committed) return;
    // Devices and FIFOs have nothing to flush to (EINVAL); everything else must reach the disk.
    if (::fsync(descriptor) != 0 && !(temporary.empty() && (errno == EINVAL || errno == EROFS)))
        throw RunError(failure(target, errno));
    const int fd = descriptor;
    descriptor = -1;
    if (::close(fd) != 0) throw RunError(failure(target, errno));
    if (!temporary.empty()) {
        if (::rename(temporary.c_str(), resolved.c_str()) != 0) throw RunError(failure(target, errno));
        const int folder = ::open(folderOf(resolved).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);  // the rename itself on disk; a folder that cannot sync still holds it
            ::close(folder);
        }
    }
    committed = true;
    if (slot >= 0) gPending[slot].used = 0;  // after the rename: an interrupt before it removes the file
    slot = -1;
}

void writeWholeFile(OutputFile& out, const std::vector<std::uint8_t>& bytes) {
    out.write(bytes.data(), bytes.size());
    out.commit();
}

void writeWholeFile(OutputFile& out, const std::string& text) {
    out.write(text.data(), text.size());
    out.commit();
}

namespace {

// Where a path leads: the file's device and inode, or, for an output not there yet, its
// folder's and its name.
struct Identity {
    const NamedPath* named = nullptr;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool operator==(const Identity& o) const { return device == o.device && inode == o.inode && name == o.name; }
};

bool identify(const NamedPath& p, bool input, Identity& id) {
    id.named = &p;
    struct stat st {};
    bool found = input && p.path == "-" ? ::fstat(STDIN_FILENO, &st) == 0
                                        : !p.path.empty() && ::stat(p.path.c_str(), &st) == 0;
    if (!found && !input && !p.path.empty()) {
        const std::string file = followLinks(p.path);
        id.name = nameOf(file);
        found = ::stat(folderOf(file).c_str(), &st) == 0;
    }
    id.device = st.st_dev;
    id.inode = st.st_ino;
    return found;
}

}  // namespace

void refuseOverwritingInputs(const char* command, const std::vector<NamedPath>& outputs,
                             const std::vector<NamedPath>& inputs) {
    std::vector<Identity> seen;
    for (const NamedPath& in : inputs) {
        Identity id;
        if (identify(in, true, id)) seen.push_back(id);
    }
    for (const NamedPath& out : outputs) {
        if (out.path == "-")
            throw UsageError(std::string(command) + ": " + out.role + " '-': the host writes files only, name one");
        Identity id;
        if (!identify(out, false, id)) continue;
        for (const Identity& other : seen)
            if (other == id)
                throw UsageError(std::string(command) + ": " + out.role + " '" + out.path + "' and " +
                                 other.named->role + " '" + other.named->path + "' are the same file");
        seen.push_back(id);
    }
}

}  // namespace grizzlewick::host
