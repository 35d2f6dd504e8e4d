// Reading the comma-separated tile grids, and the objects that read them at
// start-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kit/recording/recording.h"
#include "main/startup_error.h"
#include "support/case_name.h"
#include "support/odd_files.h"
#include "support/scratch_dir.h"
#include "world/collision.h"
#include "world/tile_grid.h"
#include "world/tool.h"

using kit::recording::Op;

namespace {

// A 4 x 3 grid with guard cells around it, so a write outside the grid shows.
// The sheet holds handles 10..15 for kinds 0..5; slot 6 was never loaded.
constexpr int Columns = 4;
constexpr int Rows = 3;
constexpr int Guard = -99;
const std::vector<int> Tiles = {10, 11, 12, 13, 14, 15, 0};

struct SmallGrid {
    std::vector<int> storage = std::vector<int>(Columns * Rows + 2 * 8, Guard);

    SmallGrid() { std::fill_n(cells(), Columns * Rows, 0); }
    int* cells() { return storage.data() + 8; }
    int at(int column, int row) { return cells()[column * Rows + row]; }
    bool GuardsIntact() const {
        for (int i = 0; i < 8; ++i)
            if (storage[i] != Guard || storage[storage.size() - 1 - i] != Guard) return false;
        return true;
    }
    // Row by row, as the file lists them.
    std::vector<std::vector<int>> ByRow() {
        std::vector<std::vector<int>> out(Rows, std::vector<int>(Columns));
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c) out[r][c] = at(c, r);
        return out;
    }
};

std::vector<std::vector<int>> ReadSmall(const std::string& text) {
    std::vector<int> tiles = Tiles;  // exactly sized: a read past it trips the sanitizer
    SmallGrid grid;
    ParseTileGrid(text, tiles.data(), static_cast<int>(tiles.size()), grid.cells(), Columns, Rows);
    EXPECT_TRUE(grid.GuardsIntact()) << "wrote outside the grid";
    return grid.ByRow();
}

struct FormatCase {
    const char* name;
    std::string text;
    std::vector<std::vector<int>> rows;  // handles, row by row
};

const FormatCase FormatCases[] = {
    {"plain", "1,2,3\n4,5,0\n", {{11, 12, 13, 0}, {14, 15, 10, 0}, {0, 0, 0, 0}}},
    {"last value without a line feed is dropped",
     "1,2\n3,4",
     {{11, 12, 0, 0}, {13, 0, 0, 0}, {0, 0, 0, 0}}},
    {"empty line stores kind 0 in column 0",
     "1\n\n2\n",
     {{11, 0, 0, 0}, {10, 0, 0, 0}, {12, 0, 0, 0}}},
    {"two commas and a trailing comma read 0",
     "1,,2,\n",
     {{11, 10, 12, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"spaces, plus sign, trailing letters, lone letter",
     " 3 ,+3,3x,x\n",
     {{13, 13, 13, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"CR LF reads like LF", "1,2\r\n3,4\r\n\r\n", {{11, 12, 0, 0}, {13, 14, 0, 0}, {10, 0, 0, 0}}},
    {"NUL appends nothing",
     std::string("\0"
                 "3,1\0\n",
                 6),
     {{13, 11, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"kind 6 is the never-loaded slot", "6,1\n", {{0, 11, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"empty file", "", {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    // Faults in the file: a value keeps its first 9 characters; a kind
    // without a slot (negative included) stores nothing; values beyond the
    // grid are skipped.
    {"long value keeps its first 9 characters",
     "0000000005,1234567890,000000001\n",
     {{10, 0, 11, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"kind outside the slots stores nothing",
     "7,-1,99,-0\n",
     {{0, 0, 0, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {"too many columns", "1,2,3,4,5,1,2\n5\n", {{11, 12, 13, 14}, {15, 0, 0, 0}, {0, 0, 0, 0}}},
    {"too many rows", "1\n2\n3\n4\n5\n", {{11, 0, 0, 0}, {12, 0, 0, 0}, {13, 0, 0, 0}}},
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class TileGridFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(TileGridFormat, ReadsIntoCells) { EXPECT_EQ(ReadSmall(GetParam().text), GetParam().rows); }

INSTANTIATE_TEST_SUITE_P(Cases, TileGridFormat, ::testing::ValuesIn(FormatCases),
                         [](const auto& test) { return CaseName(test.param.name); });

// Files the game cannot be played with stop start-up with the file's name;
// files that are whole are read, however odd their values.
struct FileCase {
    const char* name;
    std::string text;
    const char* refusal;  // part of the message, or null when the file is read
};

const FileCase FileCases[] = {
    {"empty", "", "is empty"},
    {"only blank lines", " \r\n\n\t\n", "is empty"},
    {"NUL byte", std::string("1,2\n3\0,4\n", 9), "is not a text file"},
    {"other control byte", "1,2\n3,\x1a\n", "is not a text file"},
    {"cut part-way through a line", "1,2,3\n4,5,0\n1,2", "cut short"},
    {"cut right after a comma", "1,2,3\n4,", "cut short"},
    {"CR LF file cut part-way through a line", "1,2,3\r\n4,5", "cut short"},
    {"CR LF lines", "1,2,3\r\n4,5\r\n", nullptr},
    {"last line without a line feed, as long as the one before", "1,2\n3,4", nullptr},
    {"a single line without a line feed", "1,2,3", nullptr},
    {"short lines and few rows", "1\n2,3\n", nullptr},
    {"letters and signs are text", "+3,x,-1\n", nullptr},
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class TileGridFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(TileGridFile, IsReadOrStopsStartUpNamingIt) {
    const FileCase& c = GetParam();
    ScratchDir dir;
    dir.Write("Grid.csv", c.text);
    int tiles[7] = {10, 11, 12, 13, 14, 15, 0};
    int cells[4][3] = {};
    if (c.refusal == nullptr) {
        EXPECT_NO_THROW(ReadTileGrid("Grid.csv", tiles, cells));
        return;
    }
    try {
        ReadTileGrid("Grid.csv", tiles, cells);
        FAIL() << "read without an error";
    } catch (const StartupError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Grid.csv\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
    for (const auto& column : cells)
        for (int cell : column) EXPECT_EQ(cell, 0) << "a refused file stores nothing";
}

INSTANTIATE_TEST_SUITE_P(Files, TileGridFile, ::testing::ValuesIn(FileCases),
                         [](const auto& test) { return CaseName(test.param.name); });

TEST(TileGrid, MissingFileNamesIt) {
    ScratchDir dir;
    int tiles[7] = {};
    int cells[4][3] = {};
    try {
        ReadTileGrid("Nowhere.csv", tiles, cells);
        FAIL() << "no error";
    } catch (const StartupError& e) {
        EXPECT_NE(std::string(e.what()).find("Nowhere.csv"), std::string::npos) << e.what();
    }
}

// What stands at a grid's name may be no grid file at all. Each of these is
// refused at once, before anything is read (a pipe without a writer would
// hold a plain open for ever, an endless device a plain read), with the
// file's name.
struct PlaceCase {
    oddfiles::Odd odd;
    const char* refusal;
};

const PlaceCase PlaceCases[] = {
    {oddfiles::Odd::Folder, "is a folder"},
    {oddfiles::Odd::Pipe, "is not a regular file"},
    {oddfiles::Odd::EndlessDevice, "is not a regular file"},
    {oddfiles::Odd::OverBound, "is larger than 1048576 bytes"},
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << oddfiles::Name(c.odd); }

class TileGridPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TileGridPlace, IsRefusedAtOnceNamingIt) {
    const PlaceCase& c = GetParam();
    ScratchDir dir;
    ASSERT_TRUE(oddfiles::Make(dir.path() / "Grid.csv", c.odd, "1,2,3\n"));
    int tiles[7] = {10, 11, 12, 13, 14, 15, 0};
    int cells[4][3] = {};
    alarm(10);  // a read that waits ends the tests here rather than holding them
    const auto start = std::chrono::steady_clock::now();
    try {
        ReadTileGrid("Grid.csv", tiles, cells);
        ADD_FAILURE() << "read without an error";
    } catch (const StartupError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Grid.csv\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
    alarm(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(cells[0][0], 0) << "a refused file stores nothing";
}

INSTANTIATE_TEST_SUITE_P(Places, TileGridPlace, ::testing::ValuesIn(PlaceCases),
                         [](const auto& test) {
                             return std::string(oddfiles::Name(test.param.odd));
                         });

// A grid of exactly MaxTileGridBytes is read (its rows beyond the grid are
// skipped, as ever); one byte more is refused. A link to a grid file is
// followed.
TEST(TileGrid, ReadsUpToItsBoundAndFollowsLinks) {
    ScratchDir dir;
    std::string text;
    while (text.size() < static_cast<std::size_t>(MaxTileGridBytes)) text += "1\n";
    ASSERT_EQ(text.size(), static_cast<std::size_t>(MaxTileGridBytes));
    dir.Write("Full.csv", text);
    dir.Write("Over.csv", text + "\n");
    std::filesystem::create_symlink("Full.csv", dir.path() / "Link.csv");
    int tiles[7] = {10, 11, 12, 13, 14, 15, 0};
    for (const char* name : {"Full.csv", "Link.csv"}) {
        int cells[4][3] = {};
        EXPECT_NO_THROW(ReadTileGrid(name, tiles, cells)) << name;
        EXPECT_EQ(cells[0][2], 11) << name;
    }
    int cells[4][3] = {};
    EXPECT_THROW(ReadTileGrid("Over.csv", tiles, cells), StartupError);
}

// The shipped grids are whole files.
TEST(TileGrid, ShippedGridsAreWhole) {
    for (const char* name : {"Collision.csv", "Tool.csv", "Item.csv"}) {
        std::ifstream in(std::string(FIRSTBELL_ASSETS_DIR) + "/" + name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(TileGridFault(text), nullptr) << name;
    }
}

// --- the objects that read grids at start-up ---------------------------------

class GridOwners : public ::testing::Test {
protected:
    void SetUp() override {
        kit::recording::Reset();
        kit::recording::PretendFilesExist(true);
    }
    ScratchDir dir;
};

// The file is a 150 x 36 grid; "6,1" leaves column 2 onward of row 0, and
// every other row, unwritten.
TEST_F(GridOwners, CollisionLoadsSheetThenGridThenSounds) {
    dir.Write("Collision.csv", "6,1\n");
    auto c = std::make_unique<Collision>();

    EXPECT_EQ(c->path, "Collision.csv");
    EXPECT_EQ(c->tiles[Empty], 0);
    for (int k = Free; k < Empty; ++k) {
        EXPECT_GT(c->tiles[k], 0);
        for (int other = Free; other < k; ++other) EXPECT_NE(c->tiles[k], c->tiles[other]);
    }
    // Written as 6, beyond the short line, and beyond the last line: all Empty.
    EXPECT_EQ(c->cells[0][0], c->tiles[Empty]);
    EXPECT_EQ(c->cells[1][0], c->tiles[Wall]);
    EXPECT_EQ(c->cells[2][0], c->tiles[Empty]);
    EXPECT_EQ(c->cells[Collision::Columns - 1][Collision::Rows - 1], c->tiles[Empty]);

    std::vector<std::string> loads;
    for (const auto& e : kit::recording::Log())
        if (e.op == Op::LoadImage || e.op == Op::LoadSound) loads.push_back(e.text);
    std::vector<std::string> expected(6, "RuvoImg/collisioncheck.png");
    expected.push_back("RuvoSound/LockSound.mp3");
    expected.push_back("RuvoSound/DoorSound.mp3");
    EXPECT_EQ(loads, expected);
    EXPECT_EQ(kit::recording::PathOf(c->lockSound), "RuvoSound/LockSound.mp3");
    EXPECT_EQ(kit::recording::PathOf(c->doorSound), "RuvoSound/DoorSound.mp3");
}

TEST_F(GridOwners, RequiredFilesStopStartUpNamingTheFile) {
    auto message = [](auto make) -> std::string {
        try {
            make();
        } catch (const StartupError& e) {
            return e.what();
        }
        return "(no error)";
    };
    // No grid files at all.
    EXPECT_NE(message([] { Collision c; }).find("Collision.csv"), std::string::npos);
    EXPECT_NE(message([] { Tool t; }).find("Tool.csv"), std::string::npos);

    // The grid is there but the collision sheet is not: every kind would
    // look alike.
    dir.Write("Collision.csv", "1\n");
    kit::recording::PretendFilesExist(false);
    EXPECT_NE(message([] { Collision c; }).find("RuvoImg/collisioncheck.png"), std::string::npos);
}

TEST_F(GridOwners, FurnitureWithoutItsSheetStartsAndDrawsNothing) {
    dir.Write("Tool.csv", "1,2,3\n4,5,6\n");
    kit::recording::PretendFilesExist(false);
    auto tool = std::make_unique<Tool>();
    tool->Draw(0, 0);
    EXPECT_EQ(kit::recording::Count(Op::DrawStretched), 0);
}

}  // namespace
