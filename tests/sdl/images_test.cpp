// Pictures on the drawing area: corners, centres, mirroring, stretching,
// transparency, divided sheets and what a failed load does.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/sdl/picture_file.h"
#include "kit/sdl/png_pixels.h"
#include "sdl/sdl_fixture.h"
#include "world/school.h"

namespace {

using namespace sdltest;
using kit::sdl::ReadScreen;

// A distinct opaque colour for each pixel of a small picture.
Rgba Unique(int x, int y) {
    // Red carries the column and green the row, so a misplaced pixel shows which one it was. Past
    // column 23 the red wraps round the byte (40 + 24 * 9 = 256 gives 0), but a step of 9 repeats
    // no value within 256 columns, and the fixed blue keeps every pixel apart from black.
    return Rgba{static_cast<Uint8>(40 + x * 9), static_cast<Uint8>(40 + y * 9), 200, 255};
}

class Images : public KitTest {};

TEST_F(Images, DrawImagePutsTheTopLeftCornerOnThePoint) {
    int h = kit::LoadImage(WritePng(scratch, "a.png", 5, 3, Unique).c_str());
    ASSERT_GT(h, 0);
    kit::DrawImage(100, 50, h, false);
    auto s = ReadScreen();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(s.At(100 + x, 50 + y), Unique(x, y));
    Ink ink = FindInk(s);
    EXPECT_EQ(ink.left, 100);
    EXPECT_EQ(ink.top, 50);
    // Right and bottom are one past the last inked pixel: 100 + 5 and 50 + 3.
    EXPECT_EQ(ink.right, 105);
    EXPECT_EQ(ink.bottom, 53);
}

TEST_F(Images, TransparentDrawsBlendWithAlphaOpaqueDrawsCopy) {
    // Column 0 opaque red, column 1 half-transparent red, column 2 clear blue.
    auto paint = [](int x, int) {
        // The clear pixel still carries full blue, so a draw that ignores alpha shows blue and one
        // that honours it leaves the white below.
        return x == 0 ? Rgba{255, 0, 0, 255} : x == 1 ? Rgba{255, 0, 0, 128} : Rgba{0, 0, 255, 0};
    };
    int glass = kit::LoadImage(WritePng(scratch, "glass.png", 3, 1, paint).c_str());
    int white = kit::LoadImage(WritePng(scratch, "white.png", 3, 1, [](int, int) {
                                   return Rgba{255, 255, 255, 255};
                               }).c_str());
    ASSERT_GT(glass, 0);

    // White goes down first at both places, so that the blended and the copying draw start from
    // the same ground.
    kit::DrawImage(10, 10, white, false);
    kit::DrawImage(10, 10, glass, true);
    kit::DrawImage(10, 20, white, false);
    kit::DrawImage(10, 20, glass, false);
    auto s = ReadScreen();

    EXPECT_EQ(s.At(10, 10), (Rgba{255, 0, 0, 255}));
    Rgba half = s.At(11, 10);
    EXPECT_EQ(half.r, 255);
    // Half-transparent red over white leaves 255 * (255 - 128) / 255 = 127 of the white's green
    // and blue. The tolerance of 2 leaves room for a renderer's rounding.
    EXPECT_NEAR(half.g, 127, 2);
    EXPECT_NEAR(half.b, 127, 2);
    EXPECT_EQ(s.At(12, 10).r, 255) << "a clear pixel leaves what was under it";
    EXPECT_EQ(s.At(12, 10).b, 255);

    // Opaque: the pixels' colours replace what was there, alpha or not.
    EXPECT_EQ(s.At(10, 20).r, 255);
    EXPECT_EQ(s.At(11, 20).r, 255);
    EXPECT_EQ(s.At(11, 20).g, 0);
    EXPECT_EQ(s.At(12, 20).b, 255);
    EXPECT_EQ(s.At(12, 20).r, 0);
}

// A picture that marks one colour see-through with a tRNS chunk instead of
// alpha: a palette entry (`paletted`) or an RGB colour. Its two outer columns
// are that colour (magenta), the two inner ones green.
std::string WriteKeyedPng(const Scratch& scratch, const std::string& name, bool paletted) {
    // Works in two passes: the image library saves a plain PNG, then the file is read back as
    // bytes, given a hand-made chunk and written over itself. Returns the path of the finished
    // file.
    constexpr int W = 4, H = 4;
    SDL_Surface* s = paletted ? SDL_CreateRGBSurfaceWithFormat(0, W, H, 8, SDL_PIXELFORMAT_INDEX8)
                              : SDL_CreateRGBSurfaceWithFormat(0, W, H, 24, SDL_PIXELFORMAT_RGB24);
    const SDL_Color colours[2] = {{255, 0, 255, 255}, {10, 200, 30, 255}};
    if (paletted) SDL_SetPaletteColors(s->format->palette, colours, 0, 2);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Rows are found by the pitch, not the width, because a surface may pad its rows: 4
            // pixels of 3 bytes need 12, and the pitch may be more.
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * (paletted ? 1 : 3);
            // 0 for the outer columns and 1 for the inner ones, which serves both as the palette
            // index and as the place in the colour table.
            const int inner = x == 1 || x == 2;
            if (paletted) *p = static_cast<Uint8>(inner);
            else p[0] = colours[inner].r, p[1] = colours[inner].g, p[2] = colours[inner].b;
        }
    const std::string path = scratch.Path(name);
    // A fatal assertion returns without a value, which a function returning a string cannot do, so
    // this one only records the failure.
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    // The image library writes no tRNS chunk: put one in before the pixels.
    std::string png;
    {
        // The inner scope closes the reading stream before the same path is opened again for
        // writing.
        std::ifstream in(path, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    // For a palette the chunk holds one alpha byte per entry from the first on, so a single 0
    // clears entry 0 and the entries left out stay opaque. For RGB it holds the colour as three
    // 16-bit big-endian samples: 00 FF, 00 00, 00 FF is magenta. The lengths are given because a
    // string built from the literal alone would end at its first zero byte.
    const std::string data = paletted ? std::string("\0", 1) : std::string("\0\xff\0\0\0\xff", 6);
    std::string chunk = "tRNS" + data;
    // The CRC-32 that PNG puts after each chunk, worked out bit by bit. It covers the chunk's type
    // and data but not its length field.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : chunk) {
        crc ^= c;
        // The subtraction gives all ones when the low bit is set and zero when not, so the
        // polynomial is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc = ~crc;
    // PNG stores its numbers with the highest byte first, whatever the machine's own order.
    auto be = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    // A chunk is length, type, data, CRC. The search finds the type, so the chunk itself begins 4
    // bytes earlier, at its length. Going in there puts tRNS after any palette chunk, as PNG
    // requires. The length counts the data alone: 1 for a palette, 6 for RGB.
    png.insert(png.find("IDAT") - 4, be(static_cast<std::uint32_t>(data.size())) + chunk + be(crc));
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is whole before its path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << png;
    return path;
}

class ColourKey : public KitTest,
                  public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
protected:
    // The first half of the parameter names the presenter, the second chooses palette or RGB. With
    // both presenters that makes four runs of each test.
    const char* Presenter() const override { return std::get<0>(GetParam()); }
};

// The see-through colour is see-through, as alpha 0 is: drawn with
// transparency over white, the outer columns stay white.
TEST_P(ColourKey, ItsPixelsAreSeeThrough) {
    const int keyed =
        kit::LoadImage(WriteKeyedPng(scratch, "keyed.png", std::get<1>(GetParam())).c_str());
    const int white = kit::LoadImage(WritePng(scratch, "white.png", 4, 4, [](int, int) {
                                         return Rgba{255, 255, 255, 255};
                                     }).c_str());
    ASSERT_GT(keyed, 0);
    kit::DrawImage(30, 40, white, false);
    kit::DrawImage(30, 40, keyed, true);
    const auto s = ReadScreen();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Rgba want = x == 1 || x == 2 ? Rgba{10, 200, 30, 255} : Rgba{255, 255, 255, 255};
            EXPECT_EQ(s.At(30 + x, 40 + y), want) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(PaletteOrRgb, ColourKey,
                         ::testing::Combine(::testing::Values("cpu", "gpu"), ::testing::Bool()),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param)) +
                                    (std::get<1>(test.param) ? "_palette" : "_rgb");
                         });

// Each kind of PNG the image library writes, as a file: pixels with alpha,
// without, from a palette, and with a colour or a palette entry marked
// see-through (tRNS).
std::string WritePngOfKind(const Scratch& scratch, const std::string& kind) {
    constexpr int W = 7, H = 5;
    if (kind == "rgba")
        return WritePng(scratch, "rgba.png", W, H, [](int x, int y) {
            // Alpha runs from 0 at the top left to (6 + 4) * 20 = 200 at the bottom right, so
            // clear and partly clear pixels both occur, and no channel overflows its byte.
            return Rgba{static_cast<Uint8>(x * 30), static_cast<Uint8>(y * 50), 99,
                        static_cast<Uint8>((x + y) * 20)};
        });
    // These two come out 4 by 4, not 7 by 5, so a caller must take the size from the decoded
    // picture.
    if (kind == "keyed_palette" || kind == "keyed_rgb")
        return WriteKeyedPng(scratch, kind + ".png", kind == "keyed_palette");
    // A kind not named so far is written as plain RGB.
    const bool paletted = kind == "palette";
    SDL_Surface* s = paletted ? SDL_CreateRGBSurfaceWithFormat(0, W, H, 8, SDL_PIXELFORMAT_INDEX8)
                              : SDL_CreateRGBSurfaceWithFormat(0, W, H, 24, SDL_PIXELFORMAT_RGB24);
    const SDL_Color colours[3] = {{250, 10, 20, 255}, {5, 6, 7, 255}, {100, 200, 150, 255}};
    if (paletted) SDL_SetPaletteColors(s->format->palette, colours, 0, 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * (paletted ? 1 : 3);
            // Diagonal stripes that use all three palette entries. In the RGB case the largest
            // values are 6 * 36 = 216 and 4 * 60 = 240, which still fit a byte.
            if (paletted) *p = static_cast<Uint8>((x + y) % 3);
            else p[0] = static_cast<Uint8>(x * 36), p[1] = static_cast<Uint8>(y * 60), p[2] = 17;
        }
    const std::string path = scratch.Path(kind + ".png");
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return path;
}

// Decodes one file from memory, in the library's own pixel layout or in the canvas's. The caller
// owns the surface, and a null one is explained by the failure text.
kit::sdl::Owned<SDL_Surface> Decode(const std::string& path, bool canvasOrder,
                                    std::string& failure) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The stream reads straight from the string without copying it, so the string has to live
    // until the stream is closed below.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Uint32 w = 0, h = 0;  // from the header, big-endian
    // The width stands at byte 16: 8 bytes of signature, 4 of chunk length and 4 of chunk type
    // come before it. The height follows at byte 20.
    std::copy_n(bytes.data() + 16, 4, reinterpret_cast<char*>(&w));
    std::copy_n(bytes.data() + 20, 4, reinterpret_cast<char*>(&h));
    auto decoded = kit::sdl::DecodePng(rw, static_cast<int>(SDL_SwapBE32(w)),
                                       static_cast<int>(SDL_SwapBE32(h)), failure, canvasOrder);
    SDL_RWclose(rw);
    return decoded;
}

class CanvasOrder : public KitTest, public ::testing::WithParamInterface<const char*> {};

// The browser's decoding gives every pixel the image library's gives, in
// the canvas's bytes (red, green, blue, alpha): with alpha where the file
// can have see-through pixels, and without (the fourth byte opaque, so that
// the texture may take it as the canvas's own) where it cannot.
TEST_P(CanvasOrder, GivesTheImageLibrarysPixels) {
    const std::string path = WritePngOfKind(scratch, GetParam());
    std::string failure;
    const auto library = Decode(path, false, failure);
    ASSERT_NE(library, nullptr) << failure;
    const auto canvas = Decode(path, true, failure);
    ASSERT_NE(canvas, nullptr) << failure;
    // Of the five kinds, only plain RGB and the plain palette have no way to mark a pixel
    // see-through.
    const bool seeThrough =
        std::string(GetParam()) != "rgb" && std::string(GetParam()) != "palette";
    // SDL names these formats from the highest bits down, so on a little-endian machine ABGR8888
    // lies in memory as red, green, blue, alpha.
    EXPECT_EQ(canvas->format->format,
              seeThrough ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_BGR888);
    ASSERT_EQ(canvas->w, library->w);
    ASSERT_EQ(canvas->h, library->h);
    // This gives a surface just for the kinds that cannot be see-through and null for the others.
    // Where there is one, its pixels are compared with the library's as well.
    const kit::sdl::Owned<SDL_Surface> asCanvas(kit::sdl::AsOpaqueCanvasPixels(canvas.get()));
    EXPECT_EQ(asCanvas != nullptr, !seeThrough);
    for (int y = 0; y < canvas->h; ++y)
        for (int x = 0; x < canvas->w; ++x) {
            // Reads a pixel through its surface's own format, so that surfaces with different
            // layouts can be compared as colours. SDL reports alpha 255 for a format without
            // alpha, which lets an opaque canvas pixel equal the library's.
            auto at = [&](const SDL_Surface* s) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch +
                                 x * s->format->BytesPerPixel;
                // Starts at zero because fewer than four bytes may be copied over it, 3 for RGB24
                // for instance.
                Uint32 pixel = 0;
                std::copy_n(p, s->format->BytesPerPixel, reinterpret_cast<Uint8*>(&pixel));
                Rgba c{};
                SDL_GetRGBA(pixel, s->format, &c.r, &c.g, &c.b, &c.a);
                return c;
            };
            EXPECT_EQ(at(canvas.get()), at(library.get())) << x << ", " << y;
            if (asCanvas != nullptr) {
                EXPECT_EQ(at(asCanvas.get()), at(library.get())) << x << ", " << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CanvasOrder,
                         ::testing::Values("rgb", "rgba", "palette", "keyed_palette", "keyed_rgb"));

struct ScaledCase {
    int w, h;
    double scale;
    bool mirror;
};

class Scaled : public KitTest, public ::testing::WithParamInterface<ScaledCase> {};

// The picture's centre pixel (w/2, h/2) starts on the point and its other
// pixels lie scale pixels apart; mirrored, the columns turn over in the same
// place.
TEST_P(Scaled, CentrePixelLandsOnThePoint) {
    const auto [w, h, scale, mirror] = GetParam();
    int image = kit::LoadImage(WritePng(scratch, "c.png", w, h, Unique).c_str());
    ASSERT_GT(image, 0);
    const int cx = 960, cy = 540;
    kit::DrawScaled(cx, cy, scale, 0.0, image, true, mirror);
    auto s = ReadScreen();

    // Turning over an even width moves the centre: of 4 columns, column 2 is on the point
    // unmirrored and column 4 - 1 - 2 = 1 mirrored. With 5 columns it is column 2 both ways.
    EXPECT_EQ(s.At(cx, cy), Unique(mirror ? w - 1 - w / 2 : w / 2, h / 2));
    // The middle of every source pixel shows that pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int column = mirror ? w - 1 - x : x;
            // Distance from the point to the left edge of this source pixel. For a width of 6 at
            // scale 2, column 0 begins at (0 - 3) * 2 = -6, and half the scale more gives its
            // middle, -5.
            double offset = (column - w / 2) * scale;
            // Floor, not a bare cast, because offsets left of the point are negative: at scale 1.5
            // the middle of the column just left of it is -0.75, which belongs to pixel -1, while
            // a cast would give 0.
            int sx = cx + static_cast<int>(std::floor(offset + scale / 2));
            int sy = cy + static_cast<int>(std::floor((y - h / 2) * scale + scale / 2));
            // Fatal, so that a shifted picture stops at its first wrong pixel and does not report
            // every one.
            ASSERT_EQ(s.At(sx, sy), Unique(x, y)) << "pixel " << x << "," << y;
        }
    Ink ink = FindInk(s);
    EXPECT_EQ(ink.right - ink.left, static_cast<int>(w * scale));
    EXPECT_EQ(ink.bottom - ink.top, static_cast<int>(h * scale));
}

INSTANTIATE_TEST_SUITE_P(Cases, Scaled,
                         ::testing::Values(ScaledCase{5, 3, 1.0, false},
                                           ScaledCase{4, 4, 1.0, false},
                                           ScaledCase{4, 4, 1.0, true}, ScaledCase{5, 3, 1.0, true},
                                           ScaledCase{6, 4, 2.0, false},
                                           ScaledCase{6, 4, 2.0, true},
                                           // The pupil: its cells at 1.5.
                                           ScaledCase{PupilCellWidth, PupilCellHeight, 1.5, false},
                                           ScaledCase{PupilCellWidth, PupilCellHeight, 1.5, true}));

TEST_F(Images, MirroringReversesTheColumns) {
    // Four columns: red, green, blue, white.
    const Rgba colours[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    int image = kit::LoadImage(
        WritePng(scratch, "m.png", 4, 1, [&](int x, int) { return colours[x]; }).c_str());
    kit::DrawScaled(100, 100, 1.0, 0.0, image, true, false);
    kit::DrawScaled(100, 200, 1.0, 0.0, image, true, true);
    auto s = ReadScreen();
    for (int i = 0; i < 4; ++i) {
        // Half of 4 columns lies left of the point, so the picture covers 98 to 101. Its single
        // row stays on the point's own row, since 1 / 2 is 0.
        EXPECT_EQ(s.At(98 + i, 100), colours[i]);
        EXPECT_EQ(s.At(101 - i, 200), colours[i]);  // over in the same place
    }
}

TEST_F(Images, StretchedFillsExactlyItsRectangle) {
    // 2x2: each quarter of the rectangle takes one pixel's colour.
    int image = kit::LoadImage(WritePng(scratch, "s.png", 2, 2, Unique).c_str());
    // The numbers are two corners, not a corner and a size: 16 - 10 by 24 - 20 is 6 by 4, so each
    // source pixel fills 3 by 2.
    kit::DrawStretched(10, 20, 16, 24, image, false);
    auto s = ReadScreen();
    Ink ink = FindInk(s);
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 20);
    EXPECT_EQ(ink.right, 16) << "the right edge is exclusive";
    EXPECT_EQ(ink.bottom, 24) << "the bottom edge is exclusive";
    EXPECT_EQ(s.At(10, 20), Unique(0, 0));
    EXPECT_EQ(s.At(15, 20), Unique(1, 0));
    EXPECT_EQ(s.At(10, 23), Unique(0, 1));
    EXPECT_EQ(s.At(15, 23), Unique(1, 1));
}

// Rows without a see-through pixel may be drawn apart from those with one
// (by bands, on the software renderer): every row must come out as one
// blended draw of the whole picture gives it, wherever the picture stands,
// partly above the screen too.
TEST_F(Images, TransparentDrawsGiveEveryRowItsBlendedPixels) {
    constexpr int W = 3, H = 60;
    // Single half-clear rows at 10 and 45 and a clear pair at 40 and 41 leave opaque runs of
    // unequal length: 0 to 9, 11 to 39, 42 to 44 and 46 to 59.
    auto alphaAt = [](int y) { return y == 10 || y == 45 ? 128 : y == 40 || y == 41 ? 0 : 255; };
    auto paint = [&](int x, int y) {
        return Rgba{static_cast<Uint8>(20 + y * 3), static_cast<Uint8>(60 + x * 40), 10,
                    static_cast<Uint8>(alphaAt(y))};
    };
    const int glass = kit::LoadImage(WritePng(scratch, "bands.png", W, H, paint).c_str());
    const int white = kit::LoadImage(WritePng(scratch, "white.png", W, H, [](int, int) {
                                         return Rgba{255, 255, 255, 255};
                                     }).c_str());
    ASSERT_GT(glass, 0);
    // At -20 the screen's edge cuts through the opaque run of rows 11 to 39, so that run has to be
    // clipped in its middle.
    for (const int top : {100, -20}) {
        kit::ClearScreen();
        kit::DrawImage(50, top, white, false);
        kit::DrawImage(50, top, glass, true);
        const auto s = ReadScreen();
        // Rows above the screen cannot be read back: with the top at -20 the check begins at row
        // 20.
        for (int y = std::max(0, -top); y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const Rgba want = paint(x, y), got = s.At(50 + x, top + y);
                const int a = alphaAt(y);
                // Source over white: a green of 60 at alpha 128 gives (60 * 128 + 255 * 127) / 255
                // = 157, and alpha 0 gives the 255 of the ground.
                auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
                EXPECT_NEAR(got.r, mix(want.r), 2) << "row " << y << " at " << top;
                EXPECT_NEAR(got.g, mix(want.g), 2) << "row " << y << " at " << top;
                EXPECT_NEAR(got.b, mix(want.b), 2) << "row " << y << " at " << top;
                if (a == 255) {
                    // An opaque row involves no rounding, so it has to match exactly.
                    EXPECT_EQ(got, (Rgba{want.r, want.g, want.b, 255})) << "row " << y;
                }
            }
        }
    }
}

TEST_F(Images, DividedSheetCellsAreNumberedRowByRow) {
    // Three columns and two rows of 4x6 cells, each cell one colour.
    auto cellColour = [](int i) {
        return Rgba{static_cast<Uint8>(30 + 35 * i), static_cast<Uint8>(200 - 25 * i), 90, 255};
    };
    // The whole-number divisions give the cell's row and column: pixel (5, 7) is in row 1, column
    // 1, which is cell 1 * 3 + 1 = 4.
    auto path = WritePng(scratch, "sheet.png", 12, 12,
                         [&](int x, int y) { return cellColour(y / 6 * 3 + x / 4); });
    std::vector<int> cells(5, 0);  // fewer than the grid holds: the first five
    ASSERT_TRUE(kit::LoadDividedImage(path.c_str(), 5, 3, 2, 4, 6, cells.data()));
    for (int i = 0; i < 5; ++i) {
        ASSERT_GT(cells[i], 0);
        kit::DrawImage(100 + 10 * i, 100, cells[i], false);
    }
    auto s = ReadScreen();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.At(100 + 10 * i, 100), cellColour(i)) << "cell " << i;
        // The cell's opposite corner, 3 right and 5 down, shows that the cut took the whole 4 by 6
        // cell and nothing of its neighbours.
        EXPECT_EQ(s.At(100 + 10 * i + 3, 105), cellColour(i)) << "cell " << i;
        EXPECT_EQ(s.At(100 + 10 * i + 4, 100), Black) << "cells are 4 wide";
    }
}

TEST_F(Images, FailedDividedLoadFillsEveryHandleWithMinusOne) {
    auto sheet = WritePng(scratch, "sheet.png", 12, 8, Unique);
    // Each case breaks one condition. The 12 by 8 sheet holds four cells of 3 by 8 exactly, but
    // four of 4 by 8 would need a width of 16, and a grid of 2 by 2 has no fifth cell.
    struct Case {
        const char* what;
        std::string path;
        int total, columns, rows, w, h;
    } cases[] = {
        {"missing file", scratch.Path("none.png"), 4, 4, 1, 3, 8},
        {"sheet smaller than the grid", sheet, 4, 4, 1, 4, 8},
        {"more cells than the grid", sheet, 5, 2, 2, 6, 4},
        {"no cells", sheet, 4, 0, 1, 3, 8},
    };
    for (const Case& c : cases) {
        // Filled with 77 beforehand, so that a handle the failed load leaves untouched is told
        // from one it set to -1.
        std::vector<int> out(c.total, 77);
        EXPECT_FALSE(
            kit::LoadDividedImage(c.path.c_str(), c.total, c.columns, c.rows, c.w, c.h, out.data()))
            << c.what;
        EXPECT_EQ(out, std::vector<int>(c.total, -1)) << c.what;
    }
}

TEST_F(Images, MissingPictureIsMinusOneAndDeadHandlesDrawNothing) {
    auto text = scratch.Path("not-a-picture.png");
    std::FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("hello", f);
    std::fclose(f);
    EXPECT_EQ(kit::LoadImage(scratch.Path("missing.png").c_str()), -1);
    EXPECT_EQ(kit::LoadImage(text.c_str()), -1);
    EXPECT_EQ(kit::LoadImage(nullptr), -1);

    // A live handle of another kind: a drawing call has to turn it away because it is no picture,
    // not because the number is unknown.
    int sound = kit::LoadSound(ToneMp3().c_str());
    ASSERT_GT(sound, 0);
    for (int dead : {-1, 0, 12345, sound}) {
        kit::DrawImage(0, 0, dead, false);
        kit::DrawScaled(500, 500, 1.0, 0.0, dead, true, false);
        kit::DrawStretched(0, 0, 100, 100, dead, false);
    }
    // One look after all the draws is enough, as ink from any of them would still be on the
    // screen.
    EXPECT_TRUE(FindInk(ReadScreen()).empty);
}

}  // namespace
