// Reading the game's own files (grids, pictures, sounds, the font) without
// trusting what stands at their names. A name may have been replaced by a
// folder, a named pipe, a device or a link to one, or by a file far larger
// than any the game ships. Only regular files are read (links followed); a
// pipe or a device is refused before it is opened, and opening never waits;
// and a file larger than the bound its reader gives is refused before
// anything is read. No SDL here: the game's grid reader uses it as well as
// the SDL backend's loaders.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

// The most the SDL backend reads of each kind of file, far above the real
// ones (the largest picture is about 450 kB, the largest sound about 800 kB,
// the font about 6 MB).
inline constexpr std::int64_t MaxPictureBytes = std::int64_t{64} << 20;
inline constexpr std::int64_t MaxSoundBytes = std::int64_t{64} << 20;
inline constexpr std::int64_t MaxFontBytes = std::int64_t{64} << 20;

enum class FileFault {
    None,
    CannotOpen,  // missing, or not ours to read
    Folder,
    NotAFile,  // a pipe, a device or a socket
    TooLarge,  // more bytes than the reader's bound
    CannotRead,
};

// "is a folder", "is larger than 1048576 bytes" and so on, to follow the
// file's name in a message; with the system's error number (errno) where
// there is one, its own words follow: "cannot be opened: Too many open
// files".
std::string Describe(FileFault fault, std::int64_t limit, int error = 0);

// A regular file open for reading, never read past its bound: a file that
// grows while it is read ends at the bound.
class InputFile {
public:
    InputFile() = default;
    // Opens the file if it is a regular file of at most `limit` bytes; else
    // Fault() says why not.
    InputFile(const char* path, std::int64_t limit);
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    FileFault Fault() const { return fault_; }
    // The system's error number of the last failure (opening or reading), or 0.
    int Error() const { return error_; }
    // Fault() in words, with the system's own (Describe).
    std::string Why() const { return Describe(fault_, limit_, error_); }
    std::int64_t Limit() const { return limit_; }
    // Its size when it was opened.
    std::int64_t Size() const { return size_; }

    // Reads up to `count` bytes from the position; 0 at the end of the file
    // or the bound, -1 on an error.
    std::int64_t Read(void* buffer, std::int64_t count);
    // Moves the position (whence as for lseek: 0 from the start, 1 from the
    // position, 2 from the end); the new position, or -1.
    std::int64_t Seek(std::int64_t offset, int whence);

private:
    void Close();

    int fd_ = -1;
    FileFault fault_ = FileFault::CannotOpen;
    int error_ = 0;
    std::int64_t limit_ = 0;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

// The whole file into `text`, if it opens and reads whole within `limit`
// bytes; FileFault::None when it did. Else `error`, if given, has the
// system's error number (or 0).
FileFault ReadWholeFile(const char* path, std::int64_t limit, std::string& text,
                        int* error = nullptr);

}  // namespace kit
