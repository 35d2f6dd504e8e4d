// The room pictures: one full-screen background per room of the school.
#pragma once

#include "world/school.h"

class Map {
public:
    const char* path = nullptr;  // absent for rooms outside the building
    int image = 0;
    int x = 0;
    int y = 0;

    void Load();
    void Init();
    void Draw(int row, int column);
};

// [roomY][roomX]; filled once by Map::Load.
extern Map roomTable[RoomRows][RoomColumns];
