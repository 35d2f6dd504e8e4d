// The loop over scene phases, run whole on the recording backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/game_dir.h"
#include "support/playthrough_bot.h"

namespace rec = kit::recording;
using rec::Op;
using namespace playthrough;

namespace {

// The events of one kind, in order.
std::vector<rec::Event> Only(const std::vector<rec::Event>& events, Op op) {
    std::vector<rec::Event> out;
    for (const auto& e : events)
        if (e.op == op) out.push_back(e);
    return out;
}

// Waits that came after the last present.
std::vector<int> WaitsAfterLastPresent(const std::vector<rec::Event>& events) {
    std::vector<int> waits;
    for (const auto& e : events) {
        if (e.op == Op::Present) waits.clear();
        if (e.op == Op::Wait) waits.push_back(e.ms);
    }
    return waits;
}

class MainLoop : public ::testing::Test {
protected:
    // Runs the loop through the tasks (support/playthrough_bot.h); the window
    // closes once they are over, unless the game has ended before. Returns
    // everything the game did.
    std::vector<rec::Event> Run(std::vector<Task> tasks) {
        Bot bot(*game);
        bot.Run(std::move(tasks));
        EXPECT_EQ(bot.failure(), "");
        return bot.Events();
    }

    GameDir dir;
    std::unique_ptr<Game> game = CreateGame();
};

}  // namespace

TEST_F(MainLoop, QuitFromTitleEndsAfterTheTitleWaitAndTheFiveWaitsOfThePass) {
    // Frame 0 is the Reset frame; frames 1.. are title frames.
    const auto events = Run({
        Idle("reset frame", Frames(1)),
        Hold("down", {kit::key::Down}, Frames(1)),
        Hold("down again", {kit::key::Down}, Frames(1)),
        Hold("quit", {kit::key::Enter}),
    });
    EXPECT_EQ(game->scene->state, Quit);
    EXPECT_EQ(rec::FramesPresented(), 4);
    // The title frame's own 100 ms wait comes before its present; then the pass.
    EXPECT_EQ(WaitsAfterLastPresent(events), (std::vector<int>{300, 100, 300, 300, 300}));
    EXPECT_EQ(rec::TotalWaitMs(), 3 * 100 + 1300);  // three title frames
}

TEST_F(MainLoop, NewGameRunsPlayFramesAfterTheTitleWaits) {
    const auto events = Run({
        Idle("reset frame", Frames(1)), Hold("new game", {kit::key::Enter}, Frames(1)),
        Idle("play", Frames(4)),  // the window closes before frame 6
    });
    EXPECT_EQ(rec::FramesPresented(), 6);
    EXPECT_EQ(game->scene->state, Play);
    // Reset, one title frame, then the 300 and 100 ms waits before play.
    std::vector<int> waits;
    for (const auto& e : Only(events, Op::Wait)) waits.push_back(e.ms);
    ASSERT_GE(waits.size(), 3u);
    EXPECT_EQ(std::vector<int>(waits.begin(), waits.begin() + 3),
              (std::vector<int>{100, 300, 100}));
}

TEST_F(MainLoop, TitleMusicStartsInEveryResetFrameAndEnterStopsIt) {
    const auto events = Run({
        Idle("reset frame", Frames(1)),
        Hold("new game", {kit::key::Enter}, Frames(1)),
        Idle("play", Frames(1)),
    });
    int starts = 0, stops = 0;
    for (const auto& e : events) {
        if (e.op == Op::Play && e.handle == game->scene->titleBgm) starts += e.loop;
        if (e.op == Op::Stop && e.handle == game->scene->titleBgm) ++stops;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(rec::SoundLooping(game->scene->titleBgm));
}

TEST_F(MainLoop, GameOverScreenLeadsBackToResetAndTheTitle) {
    const auto events = Run({
        Idle("reset frame", Frames(1)),
        // Put the game straight onto the game-over screen after the title.
        Then(Hold("new game", {kit::key::Enter}, Frames(1)),
             [this](const Game&, const Stretch&) { game->scene->state = GameOver; }),
        Idle("game over", Frames(2)),
        Hold("leave the game-over screen", {kit::key::Enter}, Frames(1)),
        Idle("reset and title", Frames(2)),
    });
    // Frames: reset, title, game over x2 (Enter on the second), reset, title.
    EXPECT_EQ(rec::FramesPresented(), 7);
    EXPECT_EQ(game->scene->state, Title);
    int titleStarts = 0;
    for (const auto& e : Only(events, Op::Play)) titleStarts += e.handle == game->scene->titleBgm;
    EXPECT_EQ(titleStarts, 2);
}

TEST_F(MainLoop, EnterHeldIntoTheFirstTitleFrameConfirmsAtOnce) {
    game->scene->state = GameOver;
    game->scene->cursor = Scene::QuitEntry;
    rec::SetKey(kit::key::Enter, true);
    RunGame(*game);
    // One game-over frame, one reset frame, one title frame that quits.
    EXPECT_EQ(rec::FramesPresented(), 3);
    EXPECT_EQ(game->scene->state, Quit);
}

// Closing the window in any phase ends the program after the current frame:
// no further frame, and every wait still to come takes no time.
class CloseInPhase : public MainLoop, public ::testing::WithParamInterface<int> {};

TEST_P(CloseInPhase, EndsWithNoFurtherFrame) {
    const int phase = GetParam();
    game->scene->state = phase;
    if (phase == Title) game->scene->state = Reset;
    if (phase == Continue) game->scene->state = Continue;
    const auto events = Run({Idle("one frame", Frames(1))});
    EXPECT_EQ(rec::FramesPresented(), 1);
    // Only a wait inside the first frame can have taken time.
    int waitedAfterClose = 0;
    bool closedPassed = false;
    for (const auto& e : events) {
        if (e.op == Op::Present) closedPassed = true;
        if (closedPassed && e.op == Op::Wait) waitedAfterClose += e.ms;
    }
    EXPECT_EQ(waitedAfterClose, 0);
}

std::string PhaseName(const ::testing::TestParamInfo<int>& phase) {
    static const char* const names[] = {"Reset", "Continue", "Title",    "Play",
                                        "Quit",  "GameOver", "GameClear"};
    return names[phase.param];
}

INSTANTIATE_TEST_SUITE_P(Phases, CloseInPhase,
                         ::testing::Values(Reset, Title, Continue, Play, GameOver, GameClear),
                         PhaseName);

TEST_F(MainLoop, ResetFrameInitialisesAndGoesToTitle) {
    game->player->x = 5;
    game->comment->shown = false;
    ResetFrame(*game);
    EXPECT_EQ(game->scene->state, Title);
    EXPECT_EQ(game->player->x, 1300);
    EXPECT_EQ(game->player->y, 400);
    EXPECT_TRUE(game->comment->shown);
}

TEST_F(MainLoop, KeyHelpAndEscOnlyWhileNoWindowIsOpen) {
    game->scene->state = Play;
    game->comment->shown = false;
    rec::SetKey(kit::key::Esc, true);
    PlayFrame(*game);
    EXPECT_TRUE(game->menu->open);
    auto texts = rec::Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], key_help::Heading);
    EXPECT_EQ(texts[1], key_help::Moves);
    EXPECT_EQ(texts[2], key_help::Menu);
    auto all = rec::Events(Op::Text);
    EXPECT_EQ(all[0].colour, kit::MakeColour(255, 255, 255));
    EXPECT_EQ(all[1].x, 10);
    EXPECT_EQ(all[1].y, 780);
    EXPECT_EQ(all[1].colour, kit::MakeColour(25, 255, 25));
    EXPECT_EQ(all[2].y, 840);
    EXPECT_EQ(all[2].colour, kit::MakeColour(25, 255, 255));

    // With the menu open: no key help, and the player does not move.
    rec::ClearLog();
    rec::SetKey(kit::key::Esc, false);
    rec::SetKey(kit::key::Right, true);
    int x = game->player->x;
    PlayFrame(*game);
    for (const auto& t : rec::Texts()) EXPECT_NE(t, key_help::Heading);
    EXPECT_EQ(game->player->x, x);
}

TEST(PlayFrameOrder, StepsRunInTheirOrder) {
    // One furniture cell and a key spot in the classroom, so every layer draws.
    GameDir dir("", "0,1\n", "0\n");
    auto game = CreateGame();
    ResetFrame(*game);
    game->scene->state = Play;
    game->comment->shown = false;
    game->enemy->active = true;
    game->enemy->visible = true;
    rec::ClearLog();
    rec::SetKey(kit::key::Right, true);
    rec::SetKey(kit::key::Esc, true);
    PlayFrame(*game);

    // The position in the log of the first event matching each step.
    const auto& log = rec::Log();
    auto first = [&](auto match) {
        for (size_t i = 0; i < log.size(); ++i)
            if (match(log[i])) return static_cast<int>(i);
        return -1;
    };
    const Game& g = *game;
    const int footsteps = first(
        [&](const rec::Event& e) { return e.op == Op::Play && e.handle == g.player->walkSound; });
    const int chaseMusic =
        first([&](const rec::Event& e) { return e.op == Op::Play && e.handle == g.enemy->runBgm; });
    const int keyHelp = first([](const rec::Event& e) { return e.op == Op::Text; });
    const int room = first([&](const rec::Event& e) {
        return e.op == Op::DrawImage && e.handle == roomTable[0][0].image;
    });
    const int furniture = first([](const rec::Event& e) { return e.op == Op::DrawStretched; });
    const int marker = first([&](const rec::Event& e) {
        return e.op == Op::DrawScaled && e.handle == g.item->itemImages[g.player->frame8];
    });
    const int pupil = first(
        [&](const rec::Event& e) { return e.op == Op::DrawScaled && e.handle == g.player->image; });
    const int monster = first(
        [&](const rec::Event& e) { return e.op == Op::DrawScaled && e.handle == g.enemy->image; });
    const int menu = first(
        [&](const rec::Event& e) { return e.op == Op::DrawImage && e.handle == g.menu->image; });
    const int windowFont = first([&](const rec::Event& e) {
        return e.op == Op::FontSize && static_cast<int>(&e - log.data()) > monster;
    });

    const std::vector<int> order = {footsteps, chaseMusic, keyHelp, room,       furniture,
                                    marker,    pupil,      monster, windowFont, menu};
    for (size_t i = 0; i < order.size(); ++i) ASSERT_GE(order[i], 0) << "step " << i;
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << "step " << i;
    // Esc opened the menu in this frame, and its wait ends the frame.
    EXPECT_TRUE(game->menu->open);
    EXPECT_EQ(log.back().op, Op::Wait);
    EXPECT_EQ(log.back().ms, 100);
}

// What a lost page kept is taken only as a snapshot the game could have made:
// anything else starts on the title as ever, with nothing restored.
TEST_F(MainLoop, AKeptGameIsTakenOnlyWhenTheGameCouldHaveMadeIt) {
    struct Case {
        const char* what;
        int index, value;  // the one value changed from a good game in play
        bool taken;
    } cases[] = {
        {"as it was kept", 0, 700, true},
        {"a room off the grid", 6, 5, false},
        {"a row below the school", 7, -1, false},
        {"progress past the end", 8, 6, false},
        {"a flag that is no flag", 4, 2, false},
        {"a pupil far outside the room", 0, 100000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec::Reset();
        GameDir caseDir;
        auto g = CreateGame();
        kit::KeptGame kept;
        kept.playing = true;
        const int now[kit::KeptValueCount] = {700, 500, 100, 100, 1, 1, 1, 0, 1, 0};
        std::copy(std::begin(now), std::end(now), kept.now);
        const int saved[kit::KeptValueCount] = {1300, 400, 0, 0, 0, 0, 0, 0, 0, 0};
        std::copy(std::begin(saved), std::end(saved), kept.saved);
        kept.now[c.index] = c.value;
        rec::SetKeptGame(kept);
        Bot bot(*g);
        bot.Run({Idle("first frames", Frames(2))});
        EXPECT_EQ(g->scene->state, c.taken ? Play : Title);
        EXPECT_EQ(g->menu->open, c.taken);
        EXPECT_EQ(g->collision->roomX, c.taken ? 1 : 0);
        EXPECT_EQ(g->enemy->active, c.taken);
    }
}

// A page lost on the title (or after a game ended) keeps only the save: the
// title shows, and its middle entry continues from that save.
TEST_F(MainLoop, AKeptSaveWithoutAGameInPlayIsTheTitlesToContinue) {
    kit::KeptGame kept;
    const int saved[kit::KeptValueCount] = {900, 600, 0, 0, 0, 0, 2, 0, 1, 0};
    std::copy(std::begin(saved), std::end(saved), kept.saved);
    rec::SetKeptGame(kept);
    Run({Idle("reset frame", Frames(1)), Hold("to continue", {kit::key::Down}, Frames(1)),
         Hold("continue", {kit::key::Enter}, InState(Play)), Idle("play", Frames(1))});
    EXPECT_EQ(PlaceOf(*game), (Place{2, 0, 900, 600}));
    EXPECT_EQ(game->item->progress, 1);
    EXPECT_FALSE(game->menu->open);
}
