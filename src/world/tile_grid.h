// Reader of the comma-separated tile grids ("Collision.csv", "Tool.csv",
// "Item.csv"). Each value k stores tiles[k] into cells[column][row].
#pragma once

#include <cstdint>
#include <string>

// The most a grid file may hold. The largest grid, 900 x 17, is about 150 kB
// even with every value 9 characters long; the shipped ones are 1 to 11 kB.
inline constexpr std::int64_t MaxTileGridBytes = std::int64_t{1} << 20;

// cells is a columns x rows grid laid out column first: cells[column * rows + row].
// Broken values never reach outside tiles or cells: a value keeps at most its
// first 9 characters, a kind without a slot (negative included) stores
// nothing, and values beyond the grid's columns or rows are skipped.
void ParseTileGrid(const std::string& text, const int* tiles, int slotCount, int* cells,
                   int columns, int rows);

// Why the text cannot be a whole grid file ("is empty", "is not a text
// file", "ends part-way through a line ..."), or null when it can.
const char* TileGridFault(const std::string& text);

// Reads the file into cells as ParseTileGrid does. The game cannot be played
// without its grids, so a file that cannot be opened or read, that is not a
// regular file (a folder, a pipe, a device: refused before anything is read,
// without waiting), that holds more than MaxTileGridBytes, or that
// TileGridFault refuses, throws StartupError naming the file.
void ReadTileGrid(const std::string& path, const int* tiles, int slotCount, int* cells, int columns,
                  int rows);

template <int Slots, int Columns, int Rows>
void ReadTileGrid(const std::string& path, const int (&tiles)[Slots], int (&cells)[Columns][Rows]) {
    ReadTileGrid(path, tiles, Slots, &cells[0][0], Columns, Rows);
}
