#include "world/tile_grid.h"

void ReadTileGrid(const std::string&, const int*, int, int*, int, int) {}
