// The school's numbers. A room is exactly one screen; the rooms lie on a grid
// of five columns and two rows (the upper floor, then the entrance at the
// start of the lower row with the outside beyond it). The maps are cut into
// square tiles. World pixels run across the whole grid: a room-local position
// plus the corner of its room.
//
// The tools read these numbers from this file and from kit/kit.h
// (tools/assets/school.py): keep each one a plain `inline constexpr int` of literals
// and the names above it.
#pragma once

#include "kit/kit.h"

inline constexpr int TileSize = 64;

inline constexpr int RoomWidth = kit::ScreenWidth;
inline constexpr int RoomHeight = kit::ScreenHeight;
inline constexpr int RoomColumns = 5;
inline constexpr int RoomRows = 2;

// A room is 30 tiles across. Its height shows 17 rows of tiles, the last one
// only in part (56 of its 64 pixels).
inline constexpr int RoomTileColumns = RoomWidth / TileSize;
inline constexpr int RoomTileRows = (RoomHeight + TileSize - 1) / TileSize;

// The sizes of the three tile grids, in tiles.
// "Collision.csv": world tiles, five rooms of 30 columns; 36 rows cover both
// room rows.
inline constexpr int CollisionGridColumns = RoomColumns * RoomTileColumns;
inline constexpr int CollisionGridRows = 36;
// "Tool.csv": world columns, the rows of the upper room row.
inline constexpr int ToolGridColumns = 900;
inline constexpr int ToolGridRows = RoomTileRows;
// "Item.csv": room-local tiles; the one grid serves every room.
inline constexpr int ItemGridColumns = 90;
inline constexpr int ItemGridRows = 18;

// The pupil's walking sheets are cut into cells of this size.
inline constexpr int PupilCellWidth = 48;
inline constexpr int PupilCellHeight = 64;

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
