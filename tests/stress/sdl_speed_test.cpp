// What the SDL backend does to be quick without a graphics processor, and
// that none of it changes what is seen or heard: pictures decoded off the
// game's thread, opaque parts copied rather than blended, an unchanged frame
// shown again without a new copy, long sounds streamed rather than decoded
// whole.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/hooks.h"
#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;

class Speed : public KitTest {};

// A background with every pixel different, so a blend shows in every channel.
Rgba Background(int x, int y) {
    return {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
            static_cast<std::uint8_t>((x ^ y) * 3), 255};
}

// Mostly opaque, like a room: a translucent corner with every alpha, a fully
// clear patch, and one lone translucent pixel far from them.
Rgba Room(int x, int y) {
    Rgba p{static_cast<std::uint8_t>(x * 3 + y), static_cast<std::uint8_t>(y * 11),
           static_cast<std::uint8_t>(200 - x), 255};
    if (x < 100 && y > 300) p.a = static_cast<std::uint8_t>((x * 7 + y) % 256);
    if (x >= 200 && x < 240 && y < 20) p.a = 0;
    if (x == 517 && y == 211) p.a = 99;
    return p;
}

// What SDL itself gives for the same file blended (or copied) whole.
void DrawWithSdl(const std::string& png, int x, int y, bool blend) {
    SDL_Renderer* r = kit::sdl::GetVideo().renderer;
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Rect to{x, y, s->w, s->h};
    SDL_RenderCopy(r, t, nullptr, &to);
    SDL_RenderFlush(r);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
}

TEST_F(Speed, LargePictureDrawsAsOneWholeBlendOrCopy) {
    const int w = 640, h = 400;
    const std::string bg = WritePng(scratch, "bg.png", w, h, Background);
    const std::string room = WritePng(scratch, "room.png", w, h, Room);
    const int background = kit::LoadImage(bg.c_str());
    const int picture = kit::LoadImage(room.c_str());
    ASSERT_GT(picture, 0);
    for (bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "with transparency" : "opaque");
        kit::ClearScreen();
        kit::DrawImage(0, 0, background, false);
        kit::DrawImage(0, 0, picture, transparent);
        kit::DrawImage(1000, 500, background, false);
        DrawWithSdl(room, 1000, 500, transparent);
        const kit::sdl::Screen s = kit::sdl::ReadScreen();
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!(s.At(x, y) == s.At(1000 + x, 500 + y)) && differ++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << "): " << s.At(x, y) << " vs "
                                  << s.At(1000 + x, 500 + y);
        EXPECT_EQ(differ, 0);
        // Partly off the screen on either side: cut the same way.
        for (auto [x, y] : {std::pair{1620, 930}, std::pair{-340, -250}}) {
            kit::ClearScreen();
            kit::DrawImage(x, y, picture, transparent);
            const kit::sdl::Screen mine = kit::sdl::ReadScreen();
            kit::ClearScreen();
            DrawWithSdl(room, x, y, transparent);
            EXPECT_TRUE(mine.pixels == kit::sdl::ReadScreen().pixels) << "at " << x << ", " << y;
        }
    }
}

TEST_F(Speed, FurnitureTileCopiesAsItsRectangleAndTurnedOverStillTurns) {
    const std::string sheet = WritePng(scratch, "sheet.png", 128, 64, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 4), 50,
                    static_cast<std::uint8_t>(x < 64 ? 255 : 128)};
    });
    int cells[2];
    ASSERT_TRUE(kit::LoadDividedImage(sheet.c_str(), 2, 2, 1, 64, 64, cells));
    kit::ClearScreen();
    kit::DrawStretched(100, 100, 164, 164, cells[1], true);
    kit::DrawStretched(300, 164, 364, 100, cells[1], true);  // bottom and top swapped
    DrawWithSdl(sheet, 500 - 64, 100, true);                 // the second cell at 500
    const kit::sdl::Screen s = kit::sdl::ReadScreen();
    auto rgb = [](Rgba p) { return std::tuple(p.r, p.g, p.b); };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(s.At(100 + x, 100 + y), s.At(500 + x, 100 + y)) << x << ", " << y;
            ASSERT_EQ(rgb(s.At(300 + x, 100 + y)), rgb(s.At(500 + x, 100 + 63 - y)))
                << x << ", " << y;
        }
}

// A file whose header says PNG but whose pixels are cut off: loading a whole
// picture does not decode, so it gives a live handle; it draws nothing, and
// the rest draws.
TEST_F(Speed, PictureThatCannotBeDecodedDrawsNothing) {
    const std::string good = WritePng(scratch, "good.png", 300, 200, Background);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string cut = scratch.Path("cut.png");
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const int broken = kit::LoadImage(cut.c_str());
    const int fine = kit::LoadImage(good.c_str());
    EXPECT_GT(broken, 0);
    ASSERT_GT(fine, 0);
    kit::ClearScreen();
    kit::DrawImage(0, 0, broken, true);
    kit::DrawScaled(500, 500, 1.5, 0.0, broken, true, true);
    kit::DrawStretched(0, 0, 64, 64, broken, false);
    EXPECT_TRUE(FindInk(kit::sdl::ReadScreen()).empty);
    kit::DrawImage(10, 10, fine, false);
    EXPECT_EQ(kit::sdl::ReadScreen().At(10 + 299, 10 + 199), Background(299, 199));

    // A sheet is decoded as it loads: cut, it fails there, every cell -1
    // (the game stops when that sheet is its collision sheet).
    int cells[4] = {7, 7, 7, 7};
    EXPECT_FALSE(kit::LoadDividedImage(cut.c_str(), 4, 4, 1, 75, 200, cells));
    for (int c : cells) EXPECT_EQ(c, -1);
    EXPECT_TRUE(kit::LoadDividedImage(good.c_str(), 4, 4, 1, 75, 200, cells));
}

// The window holds what it was last shown; a new window size must be shown
// afresh even with nothing drawn in between.
TEST_F(Speed, ResizedWindowShowsTheFrameAfresh) {
    kit::ClearScreen();
    const std::string red =
        WritePng(scratch, "red.png", kit::ScreenWidth, kit::ScreenHeight, [](int, int) {
            return Rgba{255, 0, 0, 255};
        });
    kit::DrawImage(0, 0, kit::LoadImage(red.c_str()), false);
    kit::Present();
    SDL_SetWindowSize(SDL_GetWindowFromID(kit::sdl::WindowId()), 640, 480);
    const int shown = kit::sdl::TimesShown();
    kit::Wait(50);  // shows the frame again, at the new size
    EXPECT_GT(kit::sdl::TimesShown(), shown);
    const kit::sdl::Screen window = kit::sdl::ReadWindow();
    ASSERT_EQ(window.width, 640);
    // Inside the 640x360 picture between bars, and in the bar above it.
    EXPECT_EQ(window.At(320, 240), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(window.At(320, 10), (Rgba{0, 0, 0, 255})) << "a black bar above the picture";
}

// A long sound plays on the music stream: one voice, a second play starts it
// over, another long sound takes the stream, Stop stops only its own.
TEST_F(Speed, LongSoundsStreamWithOneVoiceEach) {
    ASSERT_TRUE(kit::sdl::AudioOpen());
    const std::string longA = WriteWav(scratch, "a.wav", 8000);  // over 256 KB
    const std::string longB = WriteWav(scratch, "b.wav", 8000);
    const int a = kit::LoadSound(longA.c_str());
    const int b = kit::LoadSound(longB.c_str());
    const int effect = kit::LoadSound(ToneMp3().c_str());
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    kit::PlaySound(a, kit::PlayMode::Loop);
    kit::PlaySound(a, kit::PlayMode::Loop);
    kit::PlaySound(effect, kit::PlayMode::Once);
    EXPECT_EQ(kit::sdl::VoicesPlaying(a), 1);
    EXPECT_EQ(kit::sdl::VoicesPlaying(effect), 1);
    kit::StopSound(b);  // not playing: leaves a alone
    EXPECT_EQ(kit::sdl::VoicesPlaying(a), 1);
    kit::PlaySound(b, kit::PlayMode::Once);
    EXPECT_EQ(kit::sdl::VoicesPlaying(a), 0);
    EXPECT_EQ(kit::sdl::VoicesPlaying(b), 1);
    EXPECT_EQ(kit::sdl::VoicesPlaying(effect), 1) << "effects are not music";
    kit::StopSound(b);
    EXPECT_EQ(kit::sdl::VoicesPlaying(b), 0);
}

}  // namespace
