#include "world/collision.h"

#include <algorithm>
#include <cstdlib>

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/kit.h"
#include "main/startup_error.h"
#include "story/comment.h"
#include "story/item.h"
#include "world/school.h"
#include "world/tile_grid.h"

namespace {

constexpr const char* SheetPath = "RuvoImg/collisioncheck.png";
constexpr int SheetCells = 6;  // slot 6 (Empty) is never loaded and stays 0

// Box edges in world pixels.
struct Box {
    int left, right, top, bottom;
};

// The feet of a character: walls and doors are tested against this box.
Box WallBox(int worldX, int worldY) { return {worldX - 16, worldX + 16, worldY + 10, worldY + 42}; }

// Wider and taller, so the stairs catch the player from a tile away.
Box StairsBox(int worldX, int worldY) {
    return {worldX - 64, worldX + 64, worldY - 10, worldY + 42};
}

// Tiles under a box. Division truncates toward zero, so a box reaching a
// little above the world's top still starts on row 0.
struct TileRange {
    int firstColumn, lastColumn, firstRow, lastRow;

    explicit TileRange(const Box& b)
        : firstColumn(TileOf(b.left)),
          lastColumn(TileOf(b.right)),
          firstRow(TileOf(b.top)),
          lastRow(TileOf(b.bottom)) {}

    bool AboveTheWorld() const { return firstRow < 0 || lastRow < 0; }
};

// The shorter move out of a tile on each axis, and whether the tile was met
// from the side. Ties go right, down, and count as met from above or below.
struct Penetration {
    int x, y;
    bool horizontal;
};

Penetration Penetrate(const Box& b, int column, int row) {
    const int tx = column * TileSize;
    const int ty = row * TileSize;
    const int x = std::abs(tx - b.right) < std::abs(tx + TileSize - b.left)
                      ? tx - b.right
                      : tx + TileSize - b.left;
    const int y = std::abs(ty - b.bottom) < std::abs(ty + TileSize - b.top) ? ty - b.bottom
                                                                            : ty + TileSize - b.top;
    return {x, y, std::abs(x) < std::abs(y)};
}

// Touching edges count.
bool Overlaps(const Box& b, int column, int row) {
    const int tx = column * TileSize;
    const int ty = row * TileSize;
    return b.left <= tx + TileSize && tx <= b.right && b.top <= ty + TileSize && ty <= b.bottom;
}

// Tiles off the grid are no kind at all: neither walls nor Empty.
bool IsKind(const Collision& c, int column, int row, TileKind kind) {
    if (column < 0 || column >= Collision::Columns || row < 0 || row >= Collision::Rows)
        return false;
    return c.cells[column][row] == c.tiles[kind];
}

void Push(Player* player, const Penetration& pen) {
    if (pen.horizontal) player->AddX(pen.x);
    else player->AddY(pen.y);
}

// A chasing enemy comes through the passage right behind the player.
void Follow(Enemy* enemy, int x, int y) {
    if (!enemy->active) return;
    enemy->SetX(x);
    enemy->SetY(y);
}

// The frame of a room change goes black while the new room is set up.
void ChangeRoomPause() {
    kit::ClearScreen();
    kit::Wait(300);
}

}  // namespace

Collision::Collision() : path("Collision.csv") {
    if (!kit::LoadDividedImage(SheetPath, SheetCells, SheetCells, 1, TileSize, TileSize, tiles))
        throw StartupError(std::string("cannot load the collision sheet \"") + SheetPath + "\"");
    ReadTileGrid(path, tiles, cells);
    lockSound = kit::LoadSound("RuvoSound/LockSound.mp3");
    doorSound = kit::LoadSound("RuvoSound/DoorSound.mp3");
}

void Collision::Init() {
    roomX = 0;
    roomY = 0;
}

// The story's rules for the room the player is in, before anyone passes a
// door: whether the room's item shows, the room's door and stair jumps (a
// room without rules keeps the last room's), where the monster waits for the
// pupil, the first sighting and the way out of the building. feetTop is the
// top of the player's feet box in world pixels.
void Collision::RoomRules(int feetTop, Player* player, Comment* comment, Item* item, Enemy* enemy) {
    switch (roomX) {
        case 0:
            item->itemShown = item->progress < 1;
            doorStepX = -480;
            if (roomY == 1) {  // the entrance
                item->itemShown = item->progress < 3;
                if (item->progress == 4) {  // the last chase begins
                    enemy->x = 800;
                    enemy->y = 800;
                    enemy->visible = true;
                    enemy->active = true;
                    item->progress = 5;
                }
            }
            break;
        case 1:
            doorStepX = -480;
            doorStepY = 510;
            stairStepY = -950;
            break;
        case 2:
            if (!player->hidden) item->itemShown = true;
            break;
        case 3:
            doorStepX = 270;
            if (feetTop <= RoomHeight / 2) {  // upper half of the room
                stairStepY = -950;
                if (item->progress == 3) {  // it waits by the study room
                    enemy->x = 1200;
                    enemy->y = 950;
                    enemy->visible = true;
                    enemy->active = true;
                }
            } else {
                stairStepY = -250;
            }
            break;
        case 4: item->itemShown = item->progress < 4; break;
        default: break;
    }

    // The first sighting, until the message about it has been closed.
    if (item->progress <= 1 && roomX == 3 && !enemy->active) {
        player->walkSoundOn = true;
        enemy->visible = true;
        comment->shown = true;
    }

    // Out of the building: the closing text, and the chase is over.
    if (roomY == 1 && roomX > 0) {
        comment->shown = true;
        kit::StopSound(enemy->runBgm);
        enemy->bgmOn = false;
    }
}

void Collision::Update(Player* player, Comment* comment, Item* item, Enemy* enemy) {
    const Box wallBox = WallBox(WorldX(player->x, roomX), WorldY(player->y, roomY));
    // How far behind the player a chasing enemy reappears after a room change.
    const int follow =
        std::max(std::abs(player->x - enemy->x) + 32, std::abs(player->y - enemy->y + 10) + 42);
    const TileRange range(wallBox);
    if (range.AboveTheWorld()) return;

    RoomRules(wallBox.top, player, comment, item, enemy);

    // Walls and doors. Every tile under the box acts on its own, measured
    // against the box as it stood at the start of the update.
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            const Penetration pen = Penetrate(wallBox, column, row);

            if (IsKind(*this, column, row, Wall) && Overlaps(wallBox, column, row))
                Push(player, pen);

            if (IsKind(*this, column, row, DoorForward)) {
                // The door of room column n opens once progress >= n; the
                // front entrance also wants the front-entrance key.
                const bool locked = item->progress < roomX || (item->progress < 4 && roomY == 1);
                if (locked) {
                    player->walkSoundOn = true;
                    kit::PlaySound(lockSound, kit::PlayMode::Once);
                    Push(player, pen);
                    comment->locked = true;
                    comment->shown = true;
                    kit::Wait(100);
                } else {
                    kit::PlaySound(doorSound, kit::PlayMode::Once);
                    roomX += 1;
                    if (pen.horizontal) {
                        player->AddX(doorStepX);
                        Follow(enemy, player->x - follow, player->y);
                    } else {
                        player->AddY(doorStepY);
                        Follow(enemy, player->x, player->y + follow);
                    }
                    ChangeRoomPause();
                }
            }

            if (IsKind(*this, column, row, DoorBack)) {
                kit::PlaySound(doorSound, kit::PlayMode::Once);
                roomX -= 1;
                if (pen.horizontal) {
                    player->AddX(-doorStepX);
                    Follow(enemy, player->x + follow, player->y);
                } else {
                    player->AddY(-doorStepY);
                    Follow(enemy, player->x, player->y - follow);
                }
                ChangeRoomPause();
            }

            // Past the last room of the upper floor lies the entrance; back
            // from the entrance is the corridor of column 3.
            if (roomX == RoomColumns) {
                roomY += 1;
                roomX = 0;
            } else if (roomX < 0) {
                roomY -= 1;
                if (roomY == 0) roomX = 3;
            }
        }
    }

    // Stairs, tested with a box at where the player stands now.
    const Box stairsBox = StairsBox(WorldX(player->x, roomX), WorldY(player->y, roomY));
    const TileRange stairs(stairsBox);
    if (stairs.AboveTheWorld()) return;
    for (int row = stairs.firstRow; row <= stairs.lastRow; ++row) {
        for (int column = stairs.firstColumn; column <= stairs.lastColumn; ++column) {
            const Penetration pen = Penetrate(stairsBox, column, row);
            // Stairs met from the side change the room but move no one.
            if (IsKind(*this, column, row, StairsForward)) {
                roomX += 2;
                if (!pen.horizontal) {
                    player->AddY(stairStepY);
                    Follow(enemy, player->x, player->y - follow);
                }
                ChangeRoomPause();
            }
            if (IsKind(*this, column, row, StairsBack)) {
                roomX -= 2;
                if (!pen.horizontal) {
                    player->AddY(-stairStepY);
                    Follow(enemy, player->x, player->y + follow);
                }
                ChangeRoomPause();
            }
        }
    }
}

void Collision::CheckEnemy(Enemy* enemy) {
    const Box box = WallBox(WorldX(enemy->x, roomX), WorldY(enemy->y, roomY));
    const TileRange range(box);
    if (range.AboveTheWorld()) return;
    // The last matching tile in scan order decides.
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            if (IsKind(*this, column, row, Free) && enemy->active) enemy->visible = true;
            if (IsKind(*this, column, row, Wall) && Overlaps(box, column, row)) {
                // A wall met from the side turns the next step vertical.
                enemy->axis = Penetrate(box, column, row).horizontal ? -1 : 1;
            }
            if (IsKind(*this, column, row, Empty) && Overlaps(box, column, row) && enemy->active)
                enemy->visible = false;
        }
    }
}
