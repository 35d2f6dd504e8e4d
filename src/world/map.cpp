#include "world/map.h"

#include "kit/kit.h"

Map roomTable[RoomRows][RoomColumns];

void Map::Load() {
    roomTable[0][0].path = "RuvoImg/Map/ClassRoom.png";
    roomTable[0][1].path = "RuvoImg/Map/Corridor1.png";
    roomTable[0][2].path = "RuvoImg/Map/Floor.png";
    roomTable[0][3].path = "RuvoImg/Map/Corridor2.png";
    roomTable[0][4].path = "RuvoImg/Map/Floor2.png";
    roomTable[1][0].path = "RuvoImg/Map/Entrance.png";
    // Outside the building there is no picture: no load, the handle stays 0.
    for (auto& row : roomTable) {
        for (Map& room : row) {
            if (room.path != nullptr) room.image = kit::LoadImage(room.path);
        }
    }
}

void Map::Init() {
    x = 0;
    y = 0;
}

void Map::Draw(int row, int column) {
    // Only broken door data can lead off the grid; nothing to show there.
    if (!OnRoomGrid(column, row)) return;
    kit::DrawImage(x, y, roomTable[row][column].image, true);
}
