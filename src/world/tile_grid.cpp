#include "world/tile_grid.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "world/startup_error.h"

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

void ReadTileGrid(const std::string& path, const int* tiles, int slotCount, int* cells,
                  int columns, int rows) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"),
                                                         &std::fclose);
    if (!file) throw StartupError("cannot open the tile grid \"" + path + "\"");

    GridReader reader(tiles, slotCount, cells, columns, rows);
    // A CR is held back until the next character shows whether it ends a line
    // (CR LF reads like LF) or belongs to the value.
    bool pendingCr = false;
    for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get())) {
        if (pendingCr && c != '\n') reader.Append('\r');
        pendingCr = false;
        if (c == '\r') {
            pendingCr = true;
        } else if (c == ',') {
            reader.Comma();
        } else if (c == '\n') {
            reader.LineFeed();
        } else {
            reader.Append(static_cast<char>(c));
        }
    }
    // Whatever follows the last comma or line feed is never stored.
}
