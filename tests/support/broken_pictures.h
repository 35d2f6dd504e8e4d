// Small broken files at a picture's name, each once fatal to the game: the
// image library's XPM loader crashes on the first, its PNG decoder reads on
// forever past the end of the second and the third, and the GIF and BMP
// headers promise gigabytes of pixels. Each must be said once and draw nothing, at once and
// without the memory it promises, while the game plays on.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>

namespace brokenpictures {

struct Picture {
    const char* name;
    std::string bytes;
};

inline void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

inline const Picture All[] = {
    {"xpm", "/* XPM */\n{\"1 1 1 1\",\n\"a c #0\",\n\"b\"};\n"},
    // A 1x1 header, then a chunk that claims 973 MB and the end of the file.
    {"png_chunk_past_the_end",
     Bytes({0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,   0,   13,  'I', 'H',
            'D',  'R',  0,    0,    0,    1,    0,    0,    0,    1,   8,   6,   0,   0,
            0,    0x1F, 0x15, 0xC4, 0x89, 0x3A, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T'})},
    // Its chunks within the file, but the file ends before the last one
    // (IEND): found by the picture fuzzer.
    {"png_without_its_last_chunk",
     Bytes({0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0,    0,    13,  'I',
            'H',  'D', 'R', 0,    0,    0,    3,    0,    0,    0,    2,    8,   2,
            0,    0,   0,   0x12, 0x16, 0xF1, 0x4D, 0,    0,    0,    6,    't', 'R',
            'N',  'S', 0,   0xFF, 'I',  'E',  'N',  'D',  0xAE, 0x42, 0x60, 0x82})},
    // 65535 x 65535 pixels.
    {"gif", Bytes({'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0,
                   0,   ',', 0,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0, 8})},
    // 16384 x 16384 pixels of four bytes.
    {"bmp", Bytes({'B', 'M',  54, 0, 0, 0,    0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                   0,   0x40, 0,  0, 0, 0x40, 0, 0, 1, 0, 32, 0, 0, 0, 0,  0, 0, 0,
                   0,   0,    0,  0, 0, 0,    0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0})},
};

}  // namespace brokenpictures
