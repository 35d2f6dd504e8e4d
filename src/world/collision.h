// The school's collision map and the current room: walls, doors, stairs and
// the story rules that depend on the room.
#pragma once

#include <string>

#include "world/school.h"

class Player;
class Comment;
class Item;
class Enemy;

// Kinds of "Collision.csv".
enum TileKind : int {
    Free = 0,
    Wall = 1,
    DoorForward = 2,
    DoorBack = 3,
    StairsForward = 4,
    StairsBack = 5,
    Empty = 6,  // never loaded: matches every cell the file did not write
};

class Collision {
public:
    static constexpr int Columns = CollisionGridColumns;
    static constexpr int Rows = CollisionGridRows;

    std::string path;
    int lockSound = 0;
    int doorSound = 0;
    int tiles[7] = {};
    int cells[Columns][Rows] = {};
    int roomX = 0;
    int roomY = 0;
    int doorStepX = 0;
    int doorStepY = 0;
    int stairStepY = 0;

    Collision();  // reads "Collision.csv", loads the sheet and the door sounds
    void Init();
    void Update(Player* player, Comment* comment, Item* item, Enemy* enemy);
    void CheckEnemy(Enemy* enemy);

private:
    void RoomRules(int feetTop, Player* player, Comment* comment, Item* item, Enemy* enemy);
};
