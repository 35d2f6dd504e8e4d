#include "world/map.h"

Map roomTable[RoomRows][RoomColumns];

void Map::Load() {}
void Map::Init() {}
void Map::Draw(int, int) {}
