// Other languages on the real backend: every translated text fits where the
// game draws it, in the font the game ships, in the words of every kind of
// input, and pictures come from the language's own folder where it has them.
#include "kit/language.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "kit/input.h"
#include "kit/sdl/frame.h"
#include "kit/sdl/hooks.h"
#include "kit/settings.h"
#include "main/game.h"
#include "sdl/sdl_fixture.h"
#include "story/comment.h"

namespace {

using namespace sdltest;
namespace lang = kit::language;

// The box the message window (RuvoImg/Comment.png, drawn at (0, 825)) keeps
// for its text, right of the portrait and above and left of the 'next' mark,
// inside the frame's inner line.
constexpr int BoxLeft = 400, BoxTop = 840, BoxRight = 1830, BoxBottom = 1056;
// The corner the key help is drawn in, which every room leaves open.
constexpr int HelpTop = 740, HelpRight = 440, HelpBottom = 880;
// The corner the chase's caption is drawn in: inside the pause menu's place.
constexpr int CaptionRight = 430, CaptionBottom = 64;

constexpr kit::input::Kind Kinds[] = {kit::input::Kind::Keyboard, kit::input::Kind::Pad,
                                      kit::input::Kind::Touch};

const std::vector<std::string> Messages{
    message::Locked,           message::Opening,        message::ToolRoomKey, message::StudyRoomKey,
    message::FrontEntranceKey, message::SomethingThere, message::Epilogue,
};

// Every pixel of a message's text (`shown`, as it reads) in the window's box.
void ExpectInTheMessageWindow(const kit::sdl::Screen& screen, const std::string& shown) {
    const Ink ink = FindInk(screen);
    ASSERT_FALSE(ink.empty) << shown;
    EXPECT_GE(ink.left, BoxLeft) << shown;
    EXPECT_GE(ink.top, BoxTop) << shown;
    EXPECT_LE(ink.right, BoxRight) << shown << ": " << ink.right - BoxRight << " pixels too wide";
    EXPECT_LE(ink.bottom, BoxBottom)
        << shown << ": " << ink.bottom - BoxBottom << " pixels too low";
}

std::vector<std::string> OtherLanguages() {
    std::vector<std::string> codes;
    for (const std::string& code : lang::Spoken())
        if (code != lang::Own) codes.push_back(code);
    return codes;
}

class Languages : public KitTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        KitTest::SetUp();
        kit::SetFontSize(24);
        lang::Use(GetParam());
        ASSERT_EQ(lang::Current(), GetParam());
    }
    void TearDown() override {
        lang::Use(lang::Own);
        KitTest::TearDown();
    }
};

TEST_P(Languages, EveryMessageStaysInsideTheMessageWindow) {
    const kit::Colour white = kit::MakeColour(255, 255, 255);
    for (const std::string& text : Messages) {
        const std::string shown = lang::Translate(text.c_str());
        EXPECT_NE(shown, text) << "untranslated";
        kit::ClearScreen();
        kit::DrawText(400, 860, white, text.c_str());
        ExpectInTheMessageWindow(kit::sdl::ReadScreen(), shown);
    }
}

TEST_P(Languages, TheKeyHelpIsTranslatedForEveryKindOfInput) {
    for (kit::input::Kind kind : Kinds) {
        kit::input::Used(kind);
        for (const char* text : {key_help::Heading, key_help::Moves, key_help::Menu}) {
            const char* words = kit::input::InWordsOfLast(text);
            EXPECT_STRNE(lang::Translate(words), words) << "untranslated";
        }
    }
}

// The key help in every language the game speaks, in the words of every kind
// of input, stays in its corner.
class KeyHelpCorner
    : public KitTest,
      public ::testing::WithParamInterface<std::tuple<std::string, kit::input::Kind>> {
protected:
    void TearDown() override {
        lang::Use(lang::Own);
        KitTest::TearDown();
    }
};

TEST_P(KeyHelpCorner, HoldsTheKeyHelp) {
    lang::Use(std::get<0>(GetParam()));
    kit::input::Used(std::get<1>(GetParam()));
    kit::SetFontSize(24);
    kit::ClearScreen();
    DrawKeyHelp();
    const Ink ink = FindInk(kit::sdl::ReadScreen());
    ASSERT_FALSE(ink.empty);
    EXPECT_LE(ink.right, HelpRight) << ink.right - HelpRight << " pixels too wide";
    EXPECT_LE(ink.bottom, HelpBottom) << ink.bottom - HelpBottom << " pixels too low";
}

INSTANTIATE_TEST_SUITE_P(EveryLanguageAndInput, KeyHelpCorner,
                         ::testing::Combine(::testing::ValuesIn(lang::Spoken()),
                                            ::testing::ValuesIn(Kinds)));

// The key help naming the player's own keys, however wide their names, stays
// in its corner in every language at every text size: the names with the
// widest ink walk, then act and open the menu. At twice the size it is drawn
// larger where the names fit there.
class OwnKeysHelpCorner : public KitTest, public ::testing::WithParamInterface<std::string> {
protected:
    void TearDown() override {
        kit::sdl::UsePlayerSettings({});
        lang::Use(lang::Own);
        KitTest::TearDown();
    }
    // The key help's ink with these keys, one each, for the game keys in
    // their order (up, down, left, right, enter, space, esc).
    static Ink KeyHelpWith(const std::vector<std::string>& keys, kit::settings::TextSize size) {
        kit::settings::Settings s;
        for (std::size_t i = 0; i < keys.size(); ++i) s.keys[i] = {keys[i]};
        s.textSize = size;
        EXPECT_EQ(kit::settings::CheckKeys(s.keys), "");
        kit::sdl::UsePlayerSettings(s);
        kit::SetFontSize(24);
        kit::ClearScreen();
        DrawKeyHelp();
        return FindInk(kit::sdl::ReadScreen());
    }
};

TEST_P(OwnKeysHelpCorner, HoldsTheWidestKeys) {
    lang::Use(GetParam());
    // Every key by the width of its name in the key help, widest first.
    std::vector<std::pair<int, std::string>> widths;
    for (std::string_view name : kit::settings::KeyNames()) {
        kit::input::UseOwnKeys(std::array<std::string, kit::settings::GameKeyCount>{
            "Up", "Down", "Left", "Right", "Enter", "Space", std::string(name)});
        const std::string word = kit::input::WithKeyNames("{esc}");
        widths.emplace_back(kit::sdl::TextCall{.size = 28, .text = word}.Area().box.w,
                            std::string(name));
    }
    kit::input::UseOwnKeys(std::nullopt);
    std::ranges::sort(widths, std::greater<>());
    std::vector<std::string> widest;
    for (const auto& [w, name] : widths) widest.push_back(name);
    // The widest four walk, then the widest three act and open the menu.
    const std::vector<std::string> walking(widest.begin(), widest.begin() + 7);
    const std::vector<std::string> acting{widest[3], widest[4], widest[5], widest[6],
                                          widest[0], widest[1], widest[2]};
    for (const auto& keys : {walking, acting})
        for (auto size : {kit::settings::TextSize::Normal, kit::settings::TextSize::Double}) {
            SCOPED_TRACE(keys[0] + " " + keys[4] +
                         (size == kit::settings::TextSize::Double ? " at twice the size" : ""));
            const Ink ink = KeyHelpWith(keys, size);
            ASSERT_FALSE(ink.empty);
            EXPECT_LE(ink.right, HelpRight) << ink.right - HelpRight << " pixels too wide";
            EXPECT_LE(ink.bottom, HelpBottom) << ink.bottom - HelpBottom << " pixels too low";
        }
    // Short names fit at twice the size, and are drawn so.
    const std::vector<std::string> short_{"I", "K", "J", "L", "F", "G", "Q"};
    const Ink normal = KeyHelpWith(short_, kit::settings::TextSize::Normal);
    const Ink twice = KeyHelpWith(short_, kit::settings::TextSize::Double);
    EXPECT_GT(twice.right, normal.right);
    EXPECT_LE(twice.right, HelpRight);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, OwnKeysHelpCorner, ::testing::ValuesIn(lang::Spoken()));

// The chase's caption keeps to the wall at the top left of every room, under
// where the pause menu opens (420 x 260 at 10, 10).
TEST_P(Languages, TheChaseCaptionIsTranslatedAndStaysInItsCorner) {
    EXPECT_STRNE(lang::Translate(caption::Chase), caption::Chase) << "untranslated";
    kit::ClearScreen();
    kit::DrawText(caption::X, caption::Y, kit::MakeColour(255, 220, 140), caption::Chase);
    const Ink ink = FindInk(kit::sdl::ReadScreen());
    ASSERT_FALSE(ink.empty);
    EXPECT_LE(ink.right, CaptionRight) << ink.right - CaptionRight << " pixels too wide";
    EXPECT_LE(ink.bottom, CaptionBottom);
}

// Each UTF-8 character of a text, as a code point.
std::vector<Uint32> CodePoints(std::string_view s) {
    std::vector<Uint32> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        Uint32 c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

TEST_P(Languages, TheShippedFontHasEveryCharacterOfTheCatalog) {
    TTF_Font* font = TTF_OpenFont("font/fbgothic.otf", 24);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    const auto entries = lang::Translations(GetParam());
    ASSERT_FALSE(entries.empty());
    for (const lang::Translation& t : entries)
        for (Uint32 c : CodePoints(t.translated)) {
            if (c == '\n') continue;
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, c))
                << "U+" << std::hex << c << " in \"" << t.translated << "\"";
        }
    TTF_CloseFont(font);
}

INSTANTIATE_TEST_SUITE_P(Catalogs, Languages, ::testing::ValuesIn(OtherLanguages()));

// Where the picture is shown small the texts are drawn larger, at the sizes
// their languages lay them out at: each such layout still fits where the
// game draws it, in every language, the game's own included.
struct Showing {
    double scale;  // screen pixels to a pixel of the drawing area
    int messageSize, helpSize;
};
const Showing Showings[] = {
    {1.0, 24, 24},   // a 1920x1080 window
    {0.45, 36, 28},  // an 864x486 window, a tablet held upright
    {0.3, 48, 28},   // a 576x324 window, a phone held sideways
};

class LargeText : public KitTest,
                  public ::testing::WithParamInterface<std::tuple<std::string, Showing>> {
protected:
    void SetUp() override {
        KitTest::SetUp();
        kit::SetFontSize(24);
        lang::Use(std::get<0>(GetParam()));
    }
    void TearDown() override {
        kit::sdl::ClaimPictureScale(1);
        kit::sdl::UsePlayerSettings({});
        lang::Use(lang::Own);
        KitTest::TearDown();
    }
    const Showing& Shown() const { return std::get<1>(GetParam()); }

    // A text as the game draws it, at the size of the picture shown.
    kit::sdl::Screen Drawn(const std::function<void()>& draw) const {
        kit::sdl::ClaimPictureScale(Shown().scale);
        kit::ClearScreen();
        draw();
        kit::sdl::ClaimPictureScale(1);
        return kit::sdl::ReadScreen();
    }
    // Drawn in the picture at its own size: the layout at `size`.
    static kit::sdl::Screen Laid(int size, int x, int y, kit::Colour colour, const char* text) {
        kit::ClearScreen();
        kit::SetFontSize(size);
        kit::DrawText(x, y, colour,
                      size == 24 ? lang::Translate(text) : lang::LayoutAt(text, size));
        kit::SetFontSize(24);
        return kit::sdl::ReadScreen();
    }
};

// The box of the pixels of one colour.
Ink InkOf(const kit::sdl::Screen& s, Rgba colour) {
    Ink ink{s.width, s.height, 0, 0, true};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            if (s.At(x, y) != colour) continue;
            ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                   std::max(ink.bottom, y + 1), false};
        }
    return ink;
}

TEST_P(LargeText, EveryMessageIsLaidOutForTheSizeAndFitsTheMessageWindow) {
    const kit::Colour white = kit::MakeColour(255, 255, 255);
    const int size = Shown().messageSize;
    for (const std::string& text : Messages) {
        if (size != 24) {
            ASSERT_NE(lang::LayoutAt(text.c_str(), size), nullptr) << text;
        }
        const auto shown = Drawn([&] { kit::DrawText(400, 860, white, text.c_str()); });
        EXPECT_TRUE(shown.pixels == Laid(size, 400, 860, white, text.c_str()).pixels)
            << text << ": not its layout at " << size << " px";
        ExpectInTheMessageWindow(shown, lang::LayoutAt(text.c_str(), size) != nullptr
                                            ? lang::LayoutAt(text.c_str(), size)
                                            : lang::Translate(text.c_str()));
    }
}

TEST_P(LargeText, TheKeyHelpIsLaidOutForTheSizeAndItsLinesFitTheCornerApart) {
    const int size = Shown().helpSize;
    struct Part {
        const char* text;
        int y;
        Rgba colour;
    };
    // With each input in hand, DrawKeyHelp's three texts (main/game.cpp), top
    // to bottom, in the words of that input (kit/input.h).
    for (const kit::input::Kind kind :
         {kit::input::Kind::Keyboard, kit::input::Kind::Pad, kit::input::Kind::Touch}) {
        SCOPED_TRACE("input " + std::to_string(static_cast<int>(kind)));
        kit::input::Used(kind);
        const Part parts[] = {
            {key_help::Heading, 750, {255, 255, 255, 255}},
            {kit::input::InWordsOfLast(key_help::Moves), 780, {25, 255, 25, 255}},
            {kit::input::InWordsOfLast(key_help::Menu), 840, {25, 255, 255, 255}}};
        const auto shown = Drawn(DrawKeyHelp);
        kit::input::Used(kit::input::Kind::Keyboard);  // Laid draws the words as they are
        int above = HelpTop;
        for (const Part& part : parts) {
            SCOPED_TRACE(part.text);
            if (size != 24) {
                ASSERT_NE(lang::LayoutAt(part.text, size), nullptr);
            }
            const Ink ink = InkOf(shown, part.colour);
            const kit::Colour colour = kit::MakeColour(part.colour.r, part.colour.g, part.colour.b);
            EXPECT_EQ(ink, FindInk(Laid(size, 10, part.y, colour, part.text)))
                << "not its layout at " << size << " px";
            ASSERT_FALSE(ink.empty);
            EXPECT_GE(ink.left, 0);
            EXPECT_LE(ink.right, HelpRight);
            EXPECT_GT(ink.top, above) << "touches the text above it";
            above = ink.bottom;
        }
        EXPECT_LE(above, HelpBottom);
    }
}

// The player's text size (the settings) holds whatever the window's size:
// the game's 24 px, or 1.5 or 2 times it, each message at its layout for
// that size and inside the message window, the key help at 28 px in its
// corner.
TEST_P(LargeText, ThePlayersTextSizeHoldsInAnyWindowAndFits) {
    using kit::settings::TextSize;
    const struct {
        TextSize chosen;
        int messageSize, helpSize;
    } choices[] = {
        {TextSize::Normal, 24, 24}, {TextSize::OneAndHalf, 36, 28}, {TextSize::Double, 48, 28}};
    const kit::Colour white = kit::MakeColour(255, 255, 255), green = kit::MakeColour(25, 255, 25);
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.messageSize);
        kit::settings::Settings s;
        s.textSize = choice.chosen;
        std::vector<kit::sdl::Screen> shown;
        kit::sdl::UsePlayerSettings(s);
        for (const std::string& text : Messages)
            shown.push_back(Drawn([&] { kit::DrawText(400, 860, white, text.c_str()); }));
        const auto help = Drawn(DrawKeyHelp);
        // The layouts as the game draws them with its own settings.
        kit::sdl::UsePlayerSettings({});
        for (std::size_t i = 0; i < Messages.size(); ++i) {
            const char* text = Messages[i].c_str();
            EXPECT_TRUE(shown[i].pixels == Laid(choice.messageSize, 400, 860, white, text).pixels)
                << text << ": not its layout at " << choice.messageSize << " px";
            const char* laid = lang::LayoutAt(text, choice.messageSize);
            ExpectInTheMessageWindow(shown[i], laid != nullptr ? laid : lang::Translate(text));
        }
        const Ink ink = FindInk(help);
        EXPECT_LE(ink.right, HelpRight);
        EXPECT_LE(ink.bottom, HelpBottom);
        EXPECT_EQ(InkOf(help, {25, 255, 25, 255}),
                  FindInk(Laid(choice.helpSize, 10, 780, green, key_help::Moves)));
    }
}

std::vector<std::tuple<std::string, Showing>> EveryLanguageAtEverySize() {
    std::vector<std::tuple<std::string, Showing>> all;
    for (const std::string& code : lang::Spoken())
        for (const Showing& s : Showings) all.emplace_back(code, s);
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LargeText, ::testing::ValuesIn(EveryLanguageAtEverySize()),
    [](const ::testing::TestParamInfo<std::tuple<std::string, Showing>>& param) {
        return std::get<0>(param.param) + "_" +
               std::to_string(std::get<1>(param.param).messageSize);
    });

// A picture is looked for in the language's folder first, and where that has
// none the game's own is drawn.
class LanguagePictures : public KitTest {};

TEST_F(LanguagePictures, ComeFromTheLanguagesFolderWhereItHasThem) {
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::create_directories(scratch.Path("RuvoImg"));
    std::filesystem::create_directories(scratch.Path("en/RuvoImg"));
    const Rgba red{200, 0, 0, 255}, green{0, 200, 0, 255}, blue{0, 0, 200, 255};
    WritePng(scratch, "RuvoImg/Words.png", 4, 4, [&](int, int) { return red; });
    WritePng(scratch, "en/RuvoImg/Words.png", 4, 4, [&](int, int) { return green; });
    WritePng(scratch, "RuvoImg/Plain.png", 8, 4, [&](int, int) { return blue; });
    std::filesystem::current_path(scratch.Path(""));

    auto drawn = [](bool divided) {
        int handle = 0, cells[2] = {};
        if (divided) {
            EXPECT_TRUE(kit::LoadDividedImage("RuvoImg/Words.png", 2, 2, 1, 2, 4, cells));
            handle = cells[0];
        } else {
            handle = kit::LoadImage("RuvoImg/Words.png");
        }
        const int plain = kit::LoadImage("RuvoImg/Plain.png");
        kit::ClearScreen();
        kit::DrawImage(0, 0, handle, false);
        kit::DrawImage(10, 0, plain, false);
        const auto s = kit::sdl::ReadScreen();
        return std::pair{s.At(1, 1), s.At(11, 1)};
    };
    EXPECT_EQ(drawn(false), std::pair(red, blue));
    lang::Use("en");
    EXPECT_EQ(drawn(false), std::pair(green, blue));
    EXPECT_EQ(drawn(true), std::pair(green, blue));
    lang::Use(lang::Own);
    EXPECT_EQ(drawn(true), std::pair(red, blue));
    std::filesystem::current_path(previous);
}

// A picture that names keys has copies for a pad and for touch beside it,
// in each language's folder (and one for the keyboard where Enter's part is
// on a key of the player's own); a draw shows the copy for the input in
// hand, switching as the player switches, and the picture itself where
// there is no copy for that kind in that language.
TEST_F(LanguagePictures, ComeAsTheInputInHandNamesItsControls) {
    using K = kit::input::Kind;
    const std::string previous = std::filesystem::current_path().string();
    for (const char* folder : {"RuvoImg/pad", "RuvoImg/keys", "en/RuvoImg/touch"})
        std::filesystem::create_directories(scratch.Path(folder));
    const Rgba red{200, 0, 0, 255}, green{0, 200, 0, 255}, blue{0, 0, 200, 255},
        white{200, 200, 200, 255}, yellow{200, 200, 0, 255};
    WritePng(scratch, "RuvoImg/Words.png", 4, 4, [&](int, int) { return red; });
    WritePng(scratch, "RuvoImg/pad/Words.png", 4, 4, [&](int, int) { return green; });
    WritePng(scratch, "RuvoImg/keys/Words.png", 4, 4, [&](int, int) { return yellow; });
    WritePng(scratch, "en/RuvoImg/Words.png", 4, 4, [&](int, int) { return blue; });
    WritePng(scratch, "en/RuvoImg/touch/Words.png", 4, 4, [&](int, int) { return white; });
    std::filesystem::current_path(scratch.Path(""));

    const struct {
        const char* language;
        std::vector<std::pair<K, Rgba>> shown;
    } cases[] = {
        {"ja",
         {{K::Keyboard, red},
          {K::Pad, green},
          {K::Touch, red},
          {K::Pad, green},
          {K::Keyboard, red}}},
        {"en",
         {{K::Keyboard, blue},
          {K::Touch, white},
          {K::Pad, blue},
          {K::Touch, white},
          {K::Keyboard, blue}}},
    };
    for (const auto& c : cases) {
        lang::Use(c.language);
        const int words = kit::LoadImage("RuvoImg/Words.png");
        for (const auto& [kind, colour] : c.shown) {
            kit::input::Used(kind);
            // A whole frame each time, as the game draws one, shown: a frame
            // with the copy in place of the picture is a changed frame.
            kit::ClearScreen();
            kit::DrawImage(0, 0, words, false);
            kit::DrawScaled(20, 20, 1.0, 0.0, words, false, false);
            kit::DrawStretched(40, 0, 44, 4, words, false);
            kit::Present();
            const auto s = kit::sdl::ReadScreen();
            EXPECT_EQ(s.At(1, 1), colour) << c.language;
            EXPECT_EQ(s.At(19, 19), colour) << c.language << ", scaled";
            EXPECT_EQ(s.At(41, 1), colour) << c.language << ", stretched";
        }
    }
    lang::Use(lang::Own);

    // The player's own keys: the keyboard's copy only while Enter's part is
    // on another key; a pad in hand names its own buttons all the same.
    using First = std::array<std::string, kit::settings::GameKeyCount>;
    const First enterOnJ{"Up", "Down", "Left", "Right", "J", "Space", "Esc"},
        upOnW{"W", "Down", "Left", "Right", "Enter", "Space", "Esc"};
    const struct {
        std::optional<First> keys;
        K kind;
        Rgba colour;
    } own[] = {{enterOnJ, K::Keyboard, yellow},
               {upOnW, K::Keyboard, red},
               {enterOnJ, K::Pad, green},
               {std::nullopt, K::Keyboard, red}};
    const int words = kit::LoadImage("RuvoImg/Words.png");
    for (const auto& o : own) {
        kit::input::UseOwnKeys(o.keys);
        kit::input::Used(o.kind);
        kit::ClearScreen();
        kit::DrawImage(0, 0, words, false);
        kit::Present();
        EXPECT_EQ(kit::sdl::ReadScreen().At(1, 1), o.colour);
    }
    kit::input::Used(K::Keyboard);
    std::filesystem::current_path(previous);
}

}  // namespace
