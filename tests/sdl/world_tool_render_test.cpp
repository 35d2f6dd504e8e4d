// The furniture layer drawn by the real backend into the off-screen drawing
// area: each picture lands on its own tile at its own size.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "kit/kit.h"
#include "kit/sdl/hooks.h"
#include "world/tool.h"

namespace {

using kit::sdl::Rgba;

// Each furniture picture: its kind's colour, a grey right-most pixel column
// and a white strip along the bottom 8 pixel rows, so that a picture moved,
// squeezed or cut shows in the pixels.
Rgba KindColour(int kind) {
    return {static_cast<std::uint8_t>(10 + 30 * kind), static_cast<std::uint8_t>(255 - 25 * kind),
            static_cast<std::uint8_t>((70 * kind) % 256), 255};
}
const Rgba Grey{128, 128, 128, 255};
const Rgba White{255, 255, 255, 255};
const Rgba Black{0, 0, 0, 255};

Rgba PicturePixel(int kind, int x, int y) {
    if (x == 63) return Grey;
    if (y >= 56) return White;
    return KindColour(kind);
}

// The kind that the test's "Tool.csv" gives each cell.
int KindAt(int column, int row) { return (column * 3 + row) % 8; }

void WriteSheet(const std::filesystem::path& file) {
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 8 * 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(sheet, nullptr) << SDL_GetError();
    for (int kind = 0; kind < 8; ++kind) {
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                Rgba p = PicturePixel(kind, x, y);
                auto* row = static_cast<std::uint8_t*>(sheet->pixels) + y * sheet->pitch;
                std::uint8_t* px = row + (kind * 64 + x) * 4;
                px[0] = p.r;
                px[1] = p.g;
                px[2] = p.b;
                px[3] = p.a;
            }
        }
    }
    ASSERT_EQ(IMG_SavePNG(sheet, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(sheet);
}

// Columns 0..90 of all 17 rows.
std::string ToolCsv() {
    std::string text;
    for (int row = 0; row < Tool::Rows; ++row) {
        for (int column = 0; column <= 90; ++column)
            text += std::to_string(KindAt(column, row)) + (column < 90 ? "," : "\n");
    }
    return text;
}

class ToolRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        previous_ = std::filesystem::current_path();
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("firstbell-tool-render-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_ / "RuvoImg");
        std::filesystem::current_path(dir_);
        std::ofstream("Tool.csv", std::ios::binary) << ToolCsv();

        kit::sdl::SetInstanceName(("firstbell-tool-render-" + std::to_string(rd())).c_str());
        ASSERT_EQ(kit::Start(), kit::StartResult::Ok);
        WriteSheet("RuvoImg/Tool.png");
        tool_ = new Tool;
    }
    static void TearDownTestSuite() {
        delete tool_;
        kit::End();
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    void SetUp() override { ASSERT_NE(tool_, nullptr); }

    static kit::sdl::Screen Draw(int roomX, int roomY) {
        kit::ClearScreen();
        tool_->Draw(roomX, roomY);
        return kit::sdl::ReadScreen();
    }

    static inline std::filesystem::path previous_;
    static inline std::filesystem::path dir_;
    static inline Tool* tool_ = nullptr;
};

TEST_F(ToolRender, RoomColumnTwoShowsColumns60To89AndTheTopOfRow16) {
    const kit::sdl::Screen shot = Draw(2, 0);
    ASSERT_EQ(shot.width, kit::ScreenWidth);
    ASSERT_EQ(shot.height, kit::ScreenHeight);
    // Every pixel of the screen belongs to one tile of columns 60..89.
    for (int y = 0; y < kit::ScreenHeight; ++y) {
        for (int x = 0; x < kit::ScreenWidth; ++x) {
            const Rgba want = PicturePixel(KindAt(60 + x / 64, y / 64), x % 64, y % 64);
            ASSERT_EQ(shot.At(x, y), want) << "at " << x << ", " << y;
        }
    }
    // Row 16 is cut by the screen's bottom edge: its white strip is off screen.
    EXPECT_EQ(shot.At(10, kit::ScreenHeight - 1), KindColour(KindAt(60, 16)));
}

TEST_F(ToolRender, EntranceShowsTheBottom8PixelsOfRow16AlongTheTop) {
    const kit::sdl::Screen shot = Draw(0, 1);
    for (int x = 0; x < kit::ScreenWidth; ++x) {
        for (int y = 0; y < 8; ++y) ASSERT_EQ(shot.At(x, y), x % 64 == 63 ? Grey : White) << x;
        ASSERT_EQ(shot.At(x, 8), Black) << x;
        ASSERT_EQ(shot.At(x, kit::ScreenHeight - 1), Black) << x;
    }
}

}  // namespace
