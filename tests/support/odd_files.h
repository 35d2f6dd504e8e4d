// Things that can stand at a file's name without being the file: a folder, a
// named pipe with no writer, a link to an endless device, and a file far
// over any bound the game reads (sparse: it costs no disk and writes fast).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>

namespace oddfiles {

enum class Odd { Folder, Pipe, EndlessDevice, OverBound };
inline constexpr Odd AllOdd[] = {Odd::Folder, Odd::Pipe, Odd::EndlessDevice, Odd::OverBound};

inline const char* Name(Odd odd) {
    switch (odd) {
        case Odd::Folder: return "folder";
        case Odd::Pipe: return "pipe";
        case Odd::EndlessDevice: return "endless_device";
        case Odd::OverBound: return "over_bound";
    }
    return "?";
}

inline void PrintTo(Odd odd, std::ostream* os) { *os << Name(odd); }

// 4 GiB: beyond every bound the game reads (1 MiB for a grid, 64 MiB for a
// picture, a sound or the font).
inline constexpr std::uintmax_t OverBoundBytes = std::uintmax_t{4} << 30;

// Puts the odd thing at `path`, which must not exist yet. An over-bound file
// starts with `content` (the real file's bytes, say) and runs on in zeros to
// `size` bytes. False if it could not be made.
inline bool Make(const std::filesystem::path& path, Odd odd, const std::string& content = "",
                 std::uintmax_t size = OverBoundBytes) {
    std::error_code ec;
    switch (odd) {
        case Odd::Folder: return std::filesystem::create_directory(path, ec);
        case Odd::Pipe: return mkfifo(path.c_str(), 0644) == 0;
        case Odd::EndlessDevice: std::filesystem::create_symlink("/dev/zero", path, ec); return !ec;
        case Odd::OverBound: {
            std::ofstream(path, std::ios::binary) << content;
            std::filesystem::resize_file(path, size, ec);
            return !ec;
        }
    }
    return false;
}

}  // namespace oddfiles
