// The enemy against the collision map: walls turn it, open floor shows a
// chasing enemy, unwritten tiles hide it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actors/enemy.h"
#include "kit/recording/recording.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"
#include "world/collision.h"

namespace {

struct Tile {
    int column, row;
    TileKind kind;
};

struct EnemyCase {
    const char* name;
    int x, y;                 // enemy, room (0, 0)
    std::vector<Tile> tiles;  // everything else under the box is Free
    bool active, visibleBefore;
    int axisAfter;  // it starts at 0, so an untouched axis shows
    bool visibleAfter;
};

void PrintTo(const EnemyCase& c, std::ostream* os) { *os << c.name; }

class CheckEnemy : public ::testing::TestWithParam<EnemyCase> {
protected:
    void SetUp() override {
        kit::recording::Reset();
        kit::recording::PretendFilesExist(true);
        dir.Write("Collision.csv", "0\n");
        collision = std::make_unique<Collision>();
        for (auto& column : collision->cells)
            for (int& cell : column) cell = collision->tiles[Free];
    }
    ScratchDir dir;
    std::unique_ptr<Collision> collision;
};

TEST_P(CheckEnemy, TurnsShowsAndHides) {
    const EnemyCase& c = GetParam();
    for (const Tile& t : c.tiles) collision->cells[t.column][t.row] = collision->tiles[t.kind];
    Enemy enemy;
    enemy.x = c.x;
    enemy.y = c.y;
    enemy.active = c.active;
    enemy.visible = c.visibleBefore;
    enemy.axis = 0;
    collision->CheckEnemy(&enemy);
    EXPECT_EQ(enemy.visible, c.visibleAfter);
    EXPECT_EQ(enemy.axis, c.axisAfter);
    EXPECT_EQ(enemy.active, c.active);
}

// The enemy at (100, 100) has its box 84..116 x 110..142 over tiles (1, 1)
// and (1, 2), scanned in that order.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckEnemy,
    ::testing::Values(
        EnemyCase{"free floor shows a chasing enemy", 100, 100, {}, true, false, 0, true},
        EnemyCase{"empty tile last hides it", 100, 100, {{1, 2, Empty}}, true, true, 0, false},
        EnemyCase{"free tile last shows it again", 100, 100, {{1, 1, Empty}}, true, false, 0, true},
        EnemyCase{"not chasing: free never shows", 100, 100, {}, false, false, 0, false},
        EnemyCase{"not chasing: empty never hides",
                  100,
                  100,
                  {{1, 1, Empty}, {1, 2, Empty}},
                  false,
                  true,
                  0,
                  true},
        // penX 44, penY -14: met from above or below, the next step is horizontal
        EnemyCase{"wall below", 100, 100, {{1, 2, Wall}}, true, true, 1, true},
        // box 54..86: penX 10, penY 18 against (0, 1): met from the side
        EnemyCase{"wall beside", 70, 100, {{0, 1, Wall}}, true, true, -1, true},
        EnemyCase{"wall beside turns an idle enemy too",
                  70,
                  100,
                  {{0, 1, Wall}},
                  false,
                  false,
                  -1,
                  false},
        // box 44..76 x 108..140 against (1, 2): penX -12, penY -12
        EnemyCase{"wall met diagonally", 60, 98, {{1, 2, Wall}}, true, true, 1, true},
        // with several walls the last one in scan order decides
        EnemyCase{"last wall decides", 70, 100, {{0, 1, Wall}, {1, 2, Wall}}, true, true, 1, true},
        // the box's top at -64 lies in row -1: nothing is looked at
        EnemyCase{"box above the world", 100, -74, {{1, 0, Wall}}, true, false, 0, false},
        // tiles off the grid are no kind, so they neither hide nor show
        // box -86..-54 reaches into column -1; truncation adds column 0,
        // which it does not touch (so those walls do not turn it), walled
        // here so that no Free tile decides
        EnemyCase{"left of the grid", -70, 100, {{0, 1, Wall}, {0, 2, Wall}}, true, true, 0, true},
        EnemyCase{"left of the grid stays hidden",
                  -70,
                  100,
                  {{0, 1, Wall}, {0, 2, Wall}},
                  true,
                  false,
                  0,
                  false},
        EnemyCase{"below the grid", 100, 2320, {}, true, true, 0, true},
        EnemyCase{"right of the grid", 9620, 100, {}, true, true, 0, true}),
    [](const auto& param) { return CaseName(param.param.name); });

}  // namespace
