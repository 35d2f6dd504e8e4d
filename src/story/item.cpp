#include "story/item.h"

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/kit.h"
#include "main/startup_error.h"
#include "story/comment.h"
#include "world/school.h"
#include "world/tile_grid.h"

namespace {

constexpr int ActionWaitMs = 300;

bool ActionKeyDown() { return kit::KeyDown(kit::key::Space) || kit::KeyDown(kit::key::Enter); }

struct MarkerSpot {
    int roomX, roomY, x, y;
};

// Where each room's item marker stands; rooms not listed show none.
constexpr MarkerSpot MarkerSpots[] = {
    {0, 0, 672, 448},
    {2, 0, 1120, 448},
    {4, 0, 736, 640},
    {0, 1, 672, 448},
};

}  // namespace

Item::Item() : path("Item.csv") {
    itemShown = false;
    progress = 0;
    kit::LoadDividedImage("RuvoImg/Item.png", 8, 8, 1, TileSize, TileSize, itemImages);
    // The sheet is never drawn: its handles only tell the kinds apart, so
    // without it every spot would look alike.
    if (!kit::LoadDividedImage("RuvoImg/collisioncheck.png", 6, 6, 1, TileSize, TileSize, tiles))
        throw StartupError("cannot load RuvoImg/collisioncheck.png");
    ReadTileGrid(path, tiles, cells);
}

void Item::Init() {
    progress = 0;
    // Every game plays the same pick-up sound: load it for the first game only.
    if (pickUpSound == 0) pickUpSound = kit::LoadSound("RuvoSound/PickUp.mp3");
}

bool Item::IsKind(int column, int row, int kind) const {
    // The grid covers one room; anything beyond it holds nothing.
    if (column < 0 || column >= Columns || row < 0 || row >= Rows) return kind == Nothing;
    return cells[column][row] == tiles[kind];
}

void Item::Update(int roomX, int roomY, Player* player, Enemy* enemy, Comment* comment) {
    // The pupil's box in room-local pixels; the same grid serves every room.
    const int left = player->x - 32;
    const int right = player->x + 32;
    const int top = player->y - 10;
    const int bottom = player->y + 42;
    const int firstRow = TileOf(top);
    const int lastRow = TileOf(bottom);
    if (firstRow < 0 || lastRow < 0) return;

    // At most one pick-up or hiding a frame: either turns itemShown off, which
    // ends the tests for the rest of the scan.
    for (int row = firstRow; row <= lastRow && itemShown; ++row) {
        for (int column = TileOf(left); column <= TileOf(right) && itemShown; ++column) {
            if (IsKind(column, row, PickUpSpot) && ActionKeyDown()) {
                kit::PlaySound(pickUpSound, kit::PlayMode::Once);
                progress += 1;
                itemShown = false;
                comment->shown = true;
                kit::Wait(ActionWaitMs);
            }
            if (itemShown && IsKind(column, row, HidingPlace) && !player->hidden &&
                ActionKeyDown()) {
                // Hiding from the chase is a step of the story, up to the third.
                if (enemy->active && progress < 3) progress += 1;
                itemShown = false;
                player->hidden = true;
                // Unseen, the monster loses the trail; seen, it keeps chasing.
                if (!enemy->visible) enemy->active = false;
                kit::Wait(ActionWaitMs);
            }
        }
    }

    if (itemShown) {
        for (const MarkerSpot& spot : MarkerSpots) {
            if (spot.roomX == roomX && spot.roomY == roomY) {
                kit::DrawScaled(spot.x, spot.y, 1.0, 0.0, itemImages[player->frame8], true, false);
            }
        }
    }

    // Coming out needs no spot and is tested whatever itemShown holds: some
    // rooms turn itemShown back on from the progress alone while the pupil is
    // hidden, and the pupil must still be able to leave. A hiding in this
    // frame has already waited 300 ms, so only a key held past that wait
    // brings the pupil straight out again.
    if (player->hidden && ActionKeyDown()) {
        itemShown = true;
        player->hidden = false;
        kit::Wait(ActionWaitMs);
    }
}
