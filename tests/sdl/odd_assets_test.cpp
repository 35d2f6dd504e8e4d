// Pictures, sounds and the font whose names hold something else: a folder, a
// named pipe, a link to an endless device, a file far over the bound. Each
// loads at once as a missing file does (it draws or plays nothing), without
// ever waiting on a pipe or reading an endless file. And PNG files that can
// never be drawn are refused from their header, before any decoding, as is
// every file that is not a PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sdl/sdl_fixture.h"
#include "support/broken_pictures.h"
#include "support/odd_files.h"

namespace {

using namespace sdltest;
using kit::sdl::ReadScreen;
using oddfiles::Odd;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Ends the tests if a load waits (on a pipe) or reads on (an endless file),
// rather than holding them; and says how long the loads took.
class Watch {
public:
    Watch() : start_(std::chrono::steady_clock::now()) { alarm(20); }
    ~Watch() { alarm(0); }
    double Seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

class OddAssets : public KitTest, public ::testing::WithParamInterface<Odd> {};

TEST_P(OddAssets, PicturesAndSoundsLoadAsMissingAtOnce) {
    const std::string png = ReadAll(WritePng(scratch, "real.png", 8, 8, [](int, int) {
        return Rgba{200, 100, 50, 255};
    }));
    const std::string mp3 = ReadAll(ToneMp3());
    const std::string picture = scratch.Path("odd.png"), sound = scratch.Path("odd.mp3");
    ASSERT_TRUE(oddfiles::Make(picture, GetParam(), png));
    ASSERT_TRUE(oddfiles::Make(sound, GetParam(), mp3));

    const Watch watch;
    EXPECT_EQ(kit::LoadImage(picture.c_str()), -1);
    std::vector<int> cells(4, 77);
    EXPECT_FALSE(kit::LoadDividedImage(picture.c_str(), 4, 4, 1, 2, 8, cells.data()));
    EXPECT_EQ(cells, std::vector<int>(4, -1));
    EXPECT_EQ(kit::LoadSound(sound.c_str()), -1);
    EXPECT_LT(watch.Seconds(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Places, OddAssets, ::testing::ValuesIn(oddfiles::AllOdd),
                         [](const auto& test) { return std::string(oddfiles::Name(test.param)); });

class OddFont : public UnstartedKitTest, public ::testing::WithParamInterface<Odd> {};
class OddFontStart : public UnstartedKitTest {};

// The font is found by its fixed name in the working folder.
TEST_P(OddFont, DrawsNoTextAndTheGameGoesOn) {
    std::filesystem::current_path(scratch.Path(""));
    std::filesystem::create_directory("font");
    ASSERT_TRUE(oddfiles::Make("font/fbgothic.otf", GetParam(),
                               ReadAll(std::string(FIRSTBELL_ASSETS_DIR) + "/font/fbgothic.otf")));
    // Read as the game starts, and said then.
    const Watch watch;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(kit::Start(), kit::StartResult::Ok);
    kit::SetFontSize(24);
    kit::ClearScreen();
    kit::DrawText(100, 100, kit::MakeColour(255, 255, 255), "操作説明");
    kit::DrawText(100, 200, kit::MakeColour(255, 255, 255), "Enter");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(watch.Seconds(), 0.5);
    EXPECT_TRUE(FindInk(ReadScreen()).empty);
    EXPECT_NE(err.find("font/fbgothic.otf"), std::string::npos) << err;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(kit::Pump());
}

INSTANTIATE_TEST_SUITE_P(Places, OddFont, ::testing::ValuesIn(oddfiles::AllOdd),
                         [](const auto& test) { return std::string(oddfiles::Name(test.param)); });

// The font is read as the game starts: a font that goes away while the game
// runs (its folder deleted) takes no text with it, at any size, and nothing
// is said.
TEST_F(OddFontStart, GoingAwayLaterTakesNoTextWithIt) {
    std::filesystem::current_path(scratch.Path(""));
    std::filesystem::create_directory("font");
    std::filesystem::copy_file(std::string(FIRSTBELL_ASSETS_DIR) + "/font/fbgothic.otf",
                               "font/fbgothic.otf");
    ASSERT_EQ(kit::Start(), kit::StartResult::Ok);
    std::filesystem::remove_all("font");
    ::testing::internal::CaptureStderr();
    kit::SetFontSize(37);
    kit::ClearScreen();
    kit::DrawText(100, 100, kit::MakeColour(255, 255, 255), "操作説明");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(FindInk(ReadScreen()).empty);
    EXPECT_EQ(err, "");
}

// A PNG header alone, promising a picture: decoding it would take its
// pixels' memory (3.6 GB for 30000 x 30000) before finding the data missing.
std::string PngHeader(const Scratch& scratch, const std::string& name, std::uint32_t w,
                      std::uint32_t h, std::size_t bytes) {
    std::string out("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
    out += std::string("\x08\x06\0\0\0", 5);  // 8 bits, RGBA
    out.resize(std::max(out.size(), bytes), '\0');
    const std::string path = scratch.Path(name);
    std::ofstream(path, std::ios::binary) << out;
    return path;
}

class Pngs : public KitTest {};

TEST_F(Pngs, ThoseThatCanNeverBeDrawnAreRefusedFromTheirHeader) {
    const Watch watch;
    // More pixels than any picture of the game by far.
    EXPECT_EQ(kit::LoadImage(PngHeader(scratch, "huge.png", 30000, 30000, 100).c_str()), -1);
    EXPECT_EQ(kit::LoadImage(PngHeader(scratch, "wide.png", 5000, 5000, 1 << 20).c_str()), -1);
    // Within the bound, but fewer bytes than even the best packing needs.
    EXPECT_EQ(kit::LoadImage(PngHeader(scratch, "short.png", 4096, 4096, 100).c_str()), -1);
    EXPECT_LT(watch.Seconds(), 0.5);
}

// A screen-sized picture of a single colour packs about as well as a PNG
// can (near deflate's best, which the header check allows for): it is drawn.
TEST_F(Pngs, APlainScreenStillDraws) {
    const Rgba colour{30, 60, 90, 255};
    const std::string path = WritePng(scratch, "plain.png", kit::ScreenWidth, kit::ScreenHeight,
                                      [&](int, int) { return colour; });
    const int h = kit::LoadImage(path.c_str());
    ASSERT_GT(h, 0) << std::filesystem::file_size(path) << " bytes";
    kit::DrawImage(0, 0, h, false);
    EXPECT_EQ(ReadScreen().At(1000, 500), colour);
    int sheet[2] = {};
    EXPECT_TRUE(kit::LoadDividedImage(path.c_str(), 2, 2, 1, kit::ScreenWidth / 2,
                                      kit::ScreenHeight, sheet));
}

// The broken pictures (support/broken_pictures.h): each said once, drawing
// nothing, at once.
class Broken : public KitTest, public ::testing::WithParamInterface<brokenpictures::Picture> {};

TEST_P(Broken, PictureIsSaidOnceAndDrawsNothing) {
    const std::string path = scratch.Path("broken.png");
    std::ofstream(path, std::ios::binary) << GetParam().bytes;
    const Watch watch;
    ::testing::internal::CaptureStderr();
    const int handle = kit::LoadImage(path.c_str());
    kit::ClearScreen();
    kit::DrawImage(0, 0, handle, true);
    kit::DrawImage(0, 0, handle, false);
    int cells[1] = {};
    EXPECT_FALSE(kit::LoadDividedImage(path.c_str(), 1, 1, 1, 1, 1, cells));
    const auto screen = ReadScreen();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_LT(watch.Seconds(), 0.5);
    EXPECT_TRUE(FindInk(screen).empty);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("firstbell: cannot load the picture \"" + path + "\": ", 0), 0u) << err;
    EXPECT_TRUE(kit::Pump());
}

INSTANTIATE_TEST_SUITE_P(Files, Broken, ::testing::ValuesIn(brokenpictures::All),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
