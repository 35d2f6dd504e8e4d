// The school's numbers. A room is exactly one screen; the rooms lie on a grid
// of five columns and two rows (the upper floor, then the entrance at the
// start of the lower row with the outside beyond it). The maps are cut into
// square tiles. World pixels run across the whole grid: a room-local position
// plus the corner of its room.
#pragma once

#include "kit/kit.h"

inline constexpr int TileSize = 64;

inline constexpr int RoomWidth = kit::ScreenWidth;
inline constexpr int RoomHeight = kit::ScreenHeight;
inline constexpr int RoomColumns = 5;
inline constexpr int RoomRows = 2;

// A room of the grid (roomX column, roomY row). A passage can leave the grid
// for one frame; only broken door data leaves it for longer.
constexpr bool OnRoomGrid(int roomX, int roomY) {
    return roomX >= 0 && roomX < RoomColumns && roomY >= 0 && roomY < RoomRows;
}

// A room-local position in world pixels.
constexpr int WorldX(int x, int roomX) { return x + RoomWidth * roomX; }
constexpr int WorldY(int y, int roomY) { return y + RoomHeight * roomY; }

// A room's left and top edge in world pixels, wide enough for any room number.
constexpr long long RoomLeft(int roomX) { return 1LL * RoomWidth * roomX; }
constexpr long long RoomTop(int roomY) { return 1LL * RoomHeight * roomY; }

// The tile column or row of a coordinate: divided and truncated toward zero,
// so -10 lies in tile 0, not -1.
constexpr int TileOf(int pixel) { return pixel / TileSize; }
