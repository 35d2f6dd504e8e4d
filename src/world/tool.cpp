#include "world/tool.h"

#include <algorithm>

#include "kit/kit.h"
#include "world/school.h"
#include "world/tile_grid.h"

namespace {

long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// The grid lines [first, last) whose tiles reach into a screen span that
// starts `offset` pixels into the grid, clipped to the grid's `count` lines.
struct Span {
    int first, last;
};

Span VisibleSpan(long long offset, int screenSize, int count) {
    const long long first = FloorDiv(offset, TileSize);
    const long long last = CeilDiv(offset + screenSize, TileSize);
    return {static_cast<int>(std::clamp<long long>(first, 0, count)),
            static_cast<int>(std::clamp<long long>(last, 0, count))};
}

}  // namespace

Tool::Tool() : path("Tool.csv") {
    // The furniture is only pictures: without the sheet the rooms are bare,
    // and the game still runs.
    kit::LoadDividedImage("RuvoImg/Tool.png", 8, 8, 1, TileSize, TileSize, tiles);
    ReadTileGrid(path, tiles, cells);
}

void Tool::Draw(int roomX, int roomY) {
    const long long left = RoomLeft(roomX);
    const long long top = RoomTop(roomY);
    // Only the tiles on screen: the room's 30 columns and, as the rows do not
    // divide the screen evenly, row 16 shows 56 pixels at the bottom of room
    // row 0 and its last 8 at the top of room row 1.
    const Span columns = VisibleSpan(left, RoomWidth, Columns);
    const Span rows = VisibleSpan(top, RoomHeight, Rows);
    for (int i = columns.first; i < columns.last; ++i) {
        for (int j = rows.first; j < rows.last; ++j) {
            if (cells[i][j] == 0) continue;  // nothing written here
            const int x = static_cast<int>(1LL * TileSize * i - left);
            const int y = static_cast<int>(1LL * TileSize * j - top);
            kit::DrawStretched(x, y, x + TileSize, y + TileSize, cells[i][j], true);
        }
    }
}
