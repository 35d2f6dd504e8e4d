// The chase shown as well as heard: the whole story on the shipped maps, with
// the player hearing the game or not and captions asked for or not. The
// caption is drawn in exactly the frames of play in which the chase's music
// loops (but for the pause menu's, which covers its corner), where it is
// wanted, and in none where it is not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/recording/recording.h"
#include "kit/settings.h"
#include "main/game.h"
#include "support/game_dir.h"
#include "support/playthrough_bot.h"
#include "support/story.h"

namespace rec = kit::recording;
using rec::Op;
using namespace playthrough;

namespace {

struct Case {
    const char* name;
    bool hears;
    kit::Captions asked;
    bool wanted;
};

class ChaseCaption : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        rec::Reset();
        rec::SetPlayerHears(GetParam().hears);
        kit::AskForCaptions(GetParam().asked);
        game = CreateGame();
    }
    void TearDown() override { rec::Reset(); }

    InAssetsDir assets;
    std::unique_ptr<Game> game;
};

// Frame by frame: whether the chase's music looped at the present, whether
// the caption was drawn (and where), and whether the pause menu was.
struct Frame {
    bool chase = false, caption = false, icon = false, menu = false, captionWithoutMusic = false;
    int x = 0, y = 0;
};

std::vector<Frame> FramesOf(const std::vector<rec::Event>& events, const Game& g) {
    std::vector<Frame> frames(1);
    bool looping = false;
    for (const rec::Event& e : events) {
        Frame& f = frames.back();
        if (e.op == Op::Play && e.handle == g.enemy->runBgm) looping = e.loop;
        if (e.op == Op::Stop && e.handle == g.enemy->runBgm) looping = false;
        if (e.op == Op::DrawImage && e.handle == g.menu->image) f.menu = true;
        if (e.op == Op::DrawImage && e.handle == g.captionIcon) f.icon = true;
        if (e.op == Op::Text && e.text == caption::Chase) {
            f.caption = true;
            f.captionWithoutMusic = !looping;
            f.x = e.x;
            f.y = e.y;
        }
        if (e.op == Op::Present) {
            f.chase = looping;
            frames.emplace_back();
        }
    }
    return frames;
}

TEST_P(ChaseCaption, ShowsWhileTheChaseMusicPlaysWhereItIsWanted) {
    Bot bot(*game);
    bot.Run(story::WholeStory(*game), 8000);
    ASSERT_EQ(bot.failure(), "") << bot.Summary();

    int chaseFrames = 0, captioned = 0;
    const std::vector<Frame> frames = FramesOf(bot.Events(), *game);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        EXPECT_FALSE(f.captionWithoutMusic) << "frame " << i;
        EXPECT_FALSE(f.caption && f.menu) << "frame " << i << ": under the pause menu";
        EXPECT_EQ(f.icon, f.caption) << "frame " << i << ": the note beside the words";
        if (f.chase && !f.menu) {
            ++chaseFrames;
            EXPECT_EQ(f.caption, GetParam().wanted) << "frame " << i;
        }
        if (!f.caption) continue;
        ++captioned;
        EXPECT_EQ(f.x, caption::X);
        EXPECT_EQ(f.y, caption::Y);
    }
    // The story's three chases take hundreds of frames.
    EXPECT_GT(chaseFrames, 200);
    EXPECT_EQ(captioned > 0, GetParam().wanted);
}

INSTANTIATE_TEST_SUITE_P(
    HearingAndAsking, ChaseCaption,
    ::testing::Values(Case{"Hears", true, kit::Captions::Auto, false},
                      Case{"CannotHear", false, kit::Captions::Auto, true},
                      Case{"HearsAndAsksForThem", true, kit::Captions::On, true},
                      Case{"CannotHearButTurnsThemOff", false, kit::Captions::Off, false}),
    [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

bool DrewCaption() {
    for (const std::string& t : rec::Texts())
        if (t == caption::Chase) return true;
    return false;
}

// One chase on a plain floor: the caption comes with the music, hides under
// the pause menu, and goes when the music stops.
TEST(ChaseCaptionInPlay, ComesWithTheMusicHidesUnderTheMenuAndGoesWithTheMusic) {
    GameDir dir;
    rec::SetPlayerHears(false);
    auto game = CreateGame();
    ResetFrame(*game);
    game->scene->state = Play;
    game->comment->shown = false;
    game->enemy->active = true;

    rec::ClearLog();
    PlayFrame(*game);
    EXPECT_TRUE(rec::SoundLooping(game->enemy->runBgm));
    EXPECT_TRUE(DrewCaption()) << "the first frame of the chase";

    rec::ClearLog();
    game->menu->open = true;
    PlayFrame(*game);
    EXPECT_TRUE(rec::SoundLooping(game->enemy->runBgm));
    EXPECT_FALSE(DrewCaption()) << "under the pause menu";

    rec::ClearLog();
    game->menu->open = false;
    PlayFrame(*game);
    EXPECT_TRUE(DrewCaption());

    // Hidden: the next update stops the music.
    rec::ClearLog();
    game->enemy->active = false;
    PlayFrame(*game);
    EXPECT_FALSE(rec::SoundLooping(game->enemy->runBgm));
    EXPECT_FALSE(DrewCaption());
    rec::Reset();
}

}  // namespace

// The player's own choice counts where the command line asks for nothing,
// and the command line wins over it.
TEST(ChaseCaptionWanted, FollowsThePlayersSettingsUnlessTheCommandLineSays) {
    struct Choice {
        bool hears;
        kit::Captions asked;
        kit::settings::Captions chosen;
        bool wanted;
    } choices[] = {
        {true, kit::Captions::Auto, kit::settings::Captions::Auto, false},
        {false, kit::Captions::Auto, kit::settings::Captions::Auto, true},
        {true, kit::Captions::Auto, kit::settings::Captions::On, true},
        {false, kit::Captions::Auto, kit::settings::Captions::Off, false},
        {true, kit::Captions::Off, kit::settings::Captions::On, false},
        {false, kit::Captions::On, kit::settings::Captions::Off, true},
    };
    for (const Choice& c : choices) {
        rec::Reset();
        rec::SetPlayerHears(c.hears);
        kit::AskForCaptions(c.asked);
        kit::settings::Settings s;
        s.captions = c.chosen;
        rec::UseSettings(s);
        EXPECT_EQ(kit::CaptionsWanted(), c.wanted)
            << "hears " << c.hears << ", asked " << static_cast<int>(c.asked) << ", chosen "
            << static_cast<int>(c.chosen);
    }
    rec::Reset();
}
