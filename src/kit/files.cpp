/*
 * Opens regular files under a size bound and reads them through a descriptor that InputFile alone
 * owns. The constructor checks the name, opens it, then checks the opened descriptor again, and
 * only a file passing both checks sets fd_. Read and Seek share position_, which measures how much
 * of the bound is left. ReadWholeFile drives an InputFile to its end. The platform differences
 * stay in the small wrappers at the top.
 */
#include "kit/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kit {
namespace {

#ifdef _WIN32
using Stat = struct _stati64;
int StatPath(const char* path, Stat* s) { return _stati64(path, s); }
int StatOpen(int fd, Stat* s) { return _fstati64(fd, s); }
bool IsFolder(const Stat& s) { return (s.st_mode & _S_IFMT) == _S_IFDIR; }
bool IsRegular(const Stat& s) { return (s.st_mode & _S_IFMT) == _S_IFREG; }
// Windows has no named pipes or devices among plain file names; a
// regular file opens at once.
int OpenForReading(const char* path) { return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }
int CloseFile(int fd) { return _close(fd); }
std::int64_t ReadFile(int fd, void* buffer, std::int64_t count) {
    return _read(fd, buffer, static_cast<unsigned>(count));
}
std::int64_t SeekFile(int fd, std::int64_t offset, int whence) {
    return _lseeki64(fd, offset, whence);
}
#else
using Stat = struct stat;
int StatPath(const char* path, Stat* s) { return stat(path, s); }
int StatOpen(int fd, Stat* s) { return fstat(fd, s); }
bool IsFolder(const Stat& s) { return S_ISDIR(s.st_mode); }
bool IsRegular(const Stat& s) { return S_ISREG(s.st_mode); }
// Never waits: a named pipe without a writer would hold a plain open for
// ever (it is refused by its kind right after), and a terminal must not
// become the game's.
int OpenForReading(const char* path) {
    return open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}
int CloseFile(int fd) { return close(fd); }
std::int64_t ReadFile(int fd, void* buffer, std::int64_t count) {
    // A signal can interrupt the call before a byte arrives; asking again keeps that from being
    // reported as a failed read.
    for (;;) {
        const ssize_t n = read(fd, buffer, static_cast<std::size_t>(count));
        if (n >= 0 || errno != EINTR) return n;
    }
}
std::int64_t SeekFile(int fd, std::int64_t offset, int whence) { return lseek(fd, offset, whence); }
#endif

// The kind is settled before the size, since st_size says nothing useful about a pipe or a device.
// A file of exactly `limit` bytes passes.
FileFault Classify(const Stat& s, std::int64_t limit) {
    if (IsFolder(s)) return FileFault::Folder;
    if (!IsRegular(s)) return FileFault::NotAFile;
    if (static_cast<std::int64_t>(s.st_size) > limit) return FileFault::TooLarge;
    return FileFault::None;
}

// The most one read asks for (the C library's reads take an int on Windows).
constexpr std::int64_t MaxRead = 1 << 30;

}  // namespace

std::string Describe(FileFault fault, std::int64_t limit, int error) {
    // The inner call leaves `error` at 0, so it goes straight to the switch and the recursion ends
    // there.
    if (error != 0 && (fault == FileFault::CannotOpen || fault == FileFault::CannotRead))
        return Describe(fault, limit) + ": " + std::strerror(error);
    switch (fault) {
        case FileFault::None: return "can be read";
        case FileFault::CannotOpen: return "cannot be opened";
        case FileFault::Folder: return "is a folder, not a file";
        case FileFault::NotAFile: return "is not a regular file (a pipe, a device or a socket)";
        case FileFault::TooLarge:
            return "is larger than " + std::to_string(limit) + " bytes, far more than it can be";
        case FileFault::CannotRead: return "cannot be read";
    }
    return "cannot be used";
}

InputFile::InputFile(const char* path, std::int64_t limit) : limit_(limit) {
    if (path == nullptr) return;
    // What stands at the name, looked at before it is opened: a device is
    // never opened (opening some does something).
    Stat s{};
    // On failure fault_ keeps its initial CannotOpen, as it does for a null path.
    if (StatPath(path, &s) != 0) {
        error_ = errno;
        return;
    }
    fault_ = Classify(s, limit);
    if (fault_ != FileFault::None) return;
    const int fd = OpenForReading(path);
    if (fd < 0) {
        error_ = errno;
        fault_ = FileFault::CannotOpen;
        return;
    }
    // The name may have changed since: what was opened decides.
    if (StatOpen(fd, &s) != 0) {
        error_ = errno;
        fault_ = FileFault::CannotRead;
    } else {
        fault_ = Classify(s, limit);
    }
    // The descriptor is still local here, so the destructor would not close it; fd_ stays -1 and
    // IsOpen() is false.
    if (fault_ != FileFault::None) {
        CloseFile(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::int64_t>(s.st_size);
}

InputFile::~InputFile() { Close(); }

// The member initialisers have already set fd_ to -1, so the assignment's Close() finds nothing to
// close.
InputFile::InputFile(InputFile&& other) noexcept { *this = std::move(other); }

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        Close();
        // The source gives up its descriptor, or both destructors would close the same number. It
        // then reports CannotOpen.
        fd_ = std::exchange(other.fd_, -1);
        fault_ = std::exchange(other.fault_, FileFault::CannotOpen);
        error_ = std::exchange(other.error_, 0);
        limit_ = other.limit_;
        size_ = other.size_;
        position_ = other.position_;
    }
    return *this;
}

void InputFile::Close() {
    if (fd_ >= 0) CloseFile(fd_);
    fd_ = -1;
}

std::int64_t InputFile::Read(void* buffer, std::int64_t count) {
    if (fd_ < 0 || count < 0) return -1;
    // With a limit of 100 and the position at 90, a request for 64 becomes 10. After a seek to 120
    // it becomes -20, which the next line turns into an end of file.
    count = std::min({count, limit_ - position_, MaxRead});
    if (count <= 0) return 0;
    const std::int64_t n = ReadFile(fd_, buffer, count);
    if (n > 0) position_ += n;
    if (n < 0) error_ = errno;
    return n;
}

// The target is not held to the bound; Read checks that. A failed seek leaves position_ and error_
// as they were.
std::int64_t InputFile::Seek(std::int64_t offset, int whence) {
    if (fd_ < 0) return -1;
    const std::int64_t at = SeekFile(fd_, offset, whence);
    if (at >= 0) position_ = at;
    return at;
}

FileFault ReadWholeFile(const char* path, std::int64_t limit, std::string& text, int* error) {
    // Cleared before the open, so a refused file leaves `text` empty; `path` must not point into
    // `text`.
    text.clear();
    InputFile file(path, limit);
    if (error != nullptr) *error = 0;
    if (!file.IsOpen()) {
        if (error != nullptr) *error = file.Error();
        return file.Fault();
    }
    text.resize(static_cast<std::size_t>(file.Size()));
    std::size_t have = 0;
    for (;;) {
        // A full buffer does not prove the end, as the file may have grown. With a larger limit, a
        // 10000-byte file fills the buffer, which grows to 14096, and the next read returns 0. A
        // short read just goes round again.
        if (have == text.size()) {
            if (static_cast<std::int64_t>(have) >= limit)
                break;  // grown to the bound since it was opened
            text.resize(have + 4096);
        }
        const std::int64_t n =
            file.Read(text.data() + have, static_cast<std::int64_t>(text.size() - have));
        if (n < 0) {
            text.clear();
            if (error != nullptr) *error = file.Error();
            return FileFault::CannotRead;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    // Drops the unfilled tail; a file that shrank since opening gives a shorter text and still
    // None.
    text.resize(have);
    return FileFault::None;
}

}  // namespace kit
