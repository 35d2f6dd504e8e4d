// Text: where it lands, how lines follow each other, its pixels, and the
// cache of rendered lines.
#include <gtest/gtest.h>

#include <string>

#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;
using kit::sdl::ReadScreen;

class Text : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        kit::SetFontSize(24);
    }
};

TEST_F(Text, StartsAtThePointInOneColourWithoutSmoothing) {
    const kit::Colour green = kit::MakeColour(25, 255, 25);
    kit::DrawText(100, 200, green, "操作説明");
    auto s = ReadScreen();
    Ink ink = FindInk(s);
    ASSERT_FALSE(ink.empty);
    // The glyphs sit in their cells: ink begins at or just after the point.
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.left, 104);
    EXPECT_GE(ink.top, 200);
    EXPECT_LE(ink.top, 206);
    EXPECT_LE(ink.bottom, 200 + 26);
    // Four full-width characters of a 24-pixel fixed-pitch face.
    EXPECT_GE(ink.right, 100 + 3 * 24);
    EXPECT_LE(ink.right, 100 + 4 * 24 + 2);
    // One-bit glyphs: every pixel is the text's colour or the black under it.
    int lit = 0;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            Rgba p = s.At(x, y);
            if (p == Black) continue;
            ASSERT_EQ(p, (Rgba{25, 255, 25, 255})) << "at " << x << "," << y;
            ++lit;
        }
    EXPECT_GT(lit, 150);
}

TEST_F(Text, EachLineBreakStartsANewLineAtTheSameX) {
    const kit::Colour white = kit::MakeColour(255, 255, 255);
    const int line = kit::sdl::LineHeight(24);
    EXPECT_EQ(line, 27) << "lines a little more than the font size apart";

    kit::DrawText(10, 780, white, "移動:十字キー\nアクション:EnterキーorSpaceキー\n");
    auto together = ReadScreen();

    kit::ClearScreen();
    kit::DrawText(10, 780, white, "移動:十字キー");
    kit::DrawText(10, 780 + line, white, "アクション:EnterキーorSpaceキー");
    auto apart = ReadScreen();

    EXPECT_FALSE(FindInk(together).empty);
    EXPECT_TRUE(together.pixels == apart.pixels)
        << "a text with line breaks draws as its lines drawn one below the other";
}

TEST_F(Text, EmptyTextsAndLinesDrawNothing) {
    const kit::Colour white = kit::MakeColour(255, 255, 255);
    kit::DrawText(10, 10, white, "");
    kit::DrawText(10, 10, white, "\n\n");
    kit::DrawText(10, 10, white, nullptr);
    EXPECT_TRUE(FindInk(ReadScreen()).empty);
}

TEST_F(Text, FontSizeScalesTheGlyphs) {
    const kit::Colour white = kit::MakeColour(255, 255, 255);
    kit::DrawText(0, 0, white, "メニュー");
    Ink small = FindInk(ReadScreen());
    kit::ClearScreen();
    kit::SetFontSize(48);
    kit::DrawText(0, 0, white, "メニュー");
    Ink large = FindInk(ReadScreen());
    EXPECT_EQ(kit::sdl::LineHeight(48), 54);
    double ratio = double(large.right - large.left) / (small.right - small.left);
    EXPECT_NEAR(ratio, 2.0, 0.25);
}

// Rendered lines are kept and drawn again: the same words in another colour
// or size are another line, and a line drawn again after many others (long
// dropped from what is kept) comes out as it did the first time.
TEST_F(Text, ALineDrawnAgainIsTheSameLine) {
    const kit::Colour white = kit::MakeColour(255, 255, 255), red = kit::MakeColour(255, 0, 0);
    kit::DrawText(100, 100, white, "Enter");
    const auto first = ReadScreen();
    const Ink ink = FindInk(first);
    ASSERT_FALSE(ink.empty);
    for (int i = 0; i < 200; ++i) kit::DrawText(100, 300, white, std::to_string(i).c_str());
    for (int pass = 0; pass < 2; ++pass) {
        kit::ClearScreen();
        kit::DrawText(100, 100, white, "Enter");
        kit::DrawText(100, 200, red, "Enter");
        const auto s = ReadScreen();
        for (int y = ink.top; y < ink.bottom; ++y)
            for (int x = ink.left; x < ink.right; ++x) {
                ASSERT_EQ(s.At(x, y), first.At(x, y)) << pass << " at " << x << "," << y;
                const Rgba below = s.At(x, y + 100);
                const Rgba want = first.At(x, y) == Black ? Black : Rgba{255, 0, 0, 255};
                ASSERT_EQ(below, want) << pass << " at " << x << "," << y + 100;
            }
    }
    kit::ClearScreen();
    kit::SetFontSize(48);
    kit::DrawText(100, 100, white, "Enter");
    EXPECT_GT(FindInk(ReadScreen()).right - 100, 2 * (ink.right - 100) - 8);
}

}  // namespace
