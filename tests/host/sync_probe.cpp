// Preloaded into grizzlewick-host by the output tests (LD_PRELOAD): each fsync and rename goes
// into the file $GRZ_SYNC_LOG as one line, "fsync PATH" or "rename FROM TO", before it is
// done; an fsync of a file whose path holds $GRZ_SYNC_FAIL fails with EIO instead. Both are
// exported in spite of the build's hidden default, so that they stand in for the C library's.
#include <fcntl.h>
#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void logLine(const char* verb, const char* a, const char* b) {
    const char* log = std::getenv("GRZ_SYNC_LOG");
    if (!log) return;
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[3 * PATH_MAX];
    const int n = std::snprintf(line, sizeof line, "%s %s%s%s\n", verb, a, b ? " " : "", b ? b : "");
    if (n > 0) {
        const ssize_t written = ::write(fd, line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
        (void)written;
    }
    ::close(fd);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int fsync(int fd) {
    char link[32], path[PATH_MAX] = "?";
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n > 0) path[n] = '\0';
    logLine("fsync", path, nullptr);
    const char* fail = std::getenv("GRZ_SYNC_FAIL");
    if (fail && *fail && std::strstr(path, fail)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" __attribute__((visibility("default"))) int rename(const char* from, const char* to) {
    logLine("rename", from, to);
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}
