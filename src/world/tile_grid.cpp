#include "world/tile_grid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/files.h"
#include "main/startup_error.h"

namespace {

// A value holds at most this many characters; the rest of a longer value is
// dropped, so "1234567890" reads as 123456789 (and then as an unknown kind).
constexpr int MaxValueLength = 9;

class GridReader {
public:
    GridReader(const int* tiles, int slotCount, int* cells, int columns, int rows)
        : tiles_(tiles), slotCount_(slotCount), cells_(cells), columns_(columns), rows_(rows) {}

    void Comma() {
        Store();
        if (column_ < columns_) ++column_;  // stops one past the grid: the rest is skipped
    }

    void LineFeed() {
        Store();
        column_ = 0;
        if (row_ < rows_) ++row_;
    }

    void Append(char c) {
        if (c == '\0' || length_ == MaxValueLength) return;
        buffer_[length_++] = c;
    }

private:
    // The buffer reads like the C library's integer conversion: leading white
    // space, an optional sign, digits up to the first non-digit; no digits is 0.
    // A kind without a slot, or a cell beyond the grid, stores nothing.
    void Store() {
        buffer_[length_] = '\0';
        length_ = 0;
        long kind = std::strtol(buffer_, nullptr, 10);
        if (kind < 0 || kind >= slotCount_) return;
        if (column_ >= columns_ || row_ >= rows_) return;
        cells_[column_ * rows_ + row_] = tiles_[kind];
    }

    const int* tiles_;
    int slotCount_;
    int* cells_;
    int columns_;
    int rows_;
    char buffer_[MaxValueLength + 1] = {};
    int length_ = 0;
    int column_ = 0;
    int row_ = 0;
};

}  // namespace

void ParseTileGrid(const std::string& text, const int* tiles, int slotCount, int* cells,
                   int columns, int rows) {
    GridReader reader(tiles, slotCount, cells, columns, rows);
    // A CR is held back until the next character shows whether it ends a line
    // (CR LF reads like LF) or belongs to the value.
    bool pendingCr = false;
    for (char c : text) {
        if (pendingCr && c != '\n') reader.Append('\r');
        pendingCr = false;
        if (c == '\r') {
            pendingCr = true;
        } else if (c == ',') {
            reader.Comma();
        } else if (c == '\n') {
            reader.LineFeed();
        } else {
            reader.Append(c);
        }
    }
    // Whatever follows the last comma or line feed is never stored.
}

namespace {

// The system's own words for why a file could not be had, to follow its name.
std::string Reason(int error) { return error != 0 ? std::string(": ") + std::strerror(error) : ""; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Control characters (but tab, CR and LF) never appear in a text file; one of
// them means the file holds something else, most likely damaged bytes.
bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && !IsBlank(c)) || u == 0x7f;
}

int ValuesIn(const std::string& text, std::size_t begin, std::size_t end) {
    return 1 + static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                           text.begin() + static_cast<std::ptrdiff_t>(end), ','));
}

}  // namespace

const char* TileGridFault(const std::string& text) {
    if (std::all_of(text.begin(), text.end(), IsBlank)) return "is empty";
    if (std::any_of(text.begin(), text.end(), IsControl)) return "is not a text file";
    // A file written whole ends its lines with line feeds, or at least ends on
    // a full line; one that stops part-way through a line shorter than the one
    // before it was cut short (a copy or a download that did not finish).
    const std::size_t lastFeed = text.rfind('\n');
    if (text.back() != '\n' && lastFeed != std::string::npos) {
        const std::size_t before =
            lastFeed == 0 ? std::string::npos : text.rfind('\n', lastFeed - 1);
        const std::size_t lineBefore = before == std::string::npos ? 0 : before + 1;
        if (ValuesIn(text, lastFeed + 1, text.size()) < ValuesIn(text, lineBefore, lastFeed))
            return "ends part-way through a line (the file was cut short)";
    }
    return nullptr;
}

void ReadTileGrid(const std::string& path, const int* tiles, int slotCount, int* cells, int columns,
                  int rows) {
    std::string text;
    int error = 0;
    switch (const kit::FileFault fault =
                kit::ReadWholeFile(path.c_str(), MaxTileGridBytes, text, &error)) {
        case kit::FileFault::None: break;
        case kit::FileFault::CannotOpen:
            throw StartupError("cannot open the tile grid \"" + path + "\"" + Reason(error));
        case kit::FileFault::CannotRead:
            throw StartupError("cannot read the tile grid \"" + path + "\"" + Reason(error));
        default:
            throw StartupError("the tile grid \"" + path + "\" " +
                               kit::Describe(fault, MaxTileGridBytes));
    }
    if (const char* fault = TileGridFault(text))
        throw StartupError("the tile grid \"" + path + "\" " + fault);
    ParseTileGrid(text, tiles, slotCount, cells, columns, rows);
}
