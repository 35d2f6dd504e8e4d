// Keys, the hiding place and the story's progress.
#pragma once

#include <string>

#include "world/school.h"

class Player;
class Enemy;
class Comment;

// Kinds of "Item.csv".
enum ItemKind : int {
    Nothing = 0,
    PickUpSpot = 1,
    HidingPlace = 2,
};

class Item {
public:
    static constexpr int Columns = ItemGridColumns;
    static constexpr int Rows = ItemGridRows;

    std::string path;
    int tiles[6] = {};
    int cells[Columns][Rows] = {};
    bool itemShown = false;
    int itemImages[8] = {};
    int progress = 0;  // 0..5
    int pickUpSound = 0;

    Item();  // reads "Item.csv", loads the marker and the kind sheet
    void Init();
    void Update(int roomX, int roomY, Player* player, Enemy* enemy, Comment* comment);

private:
    bool IsKind(int column, int row, int kind) const;
};
