// Whole games on the shipped maps, played frame by frame through the real
// loop by a bot that walks with the game's own collision code: the story from
// the title to the clear screen, a catch, and a save continued from the title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/playthrough_bot.h"
#include "world/map.h"

namespace rec = kit::recording;
using namespace playthrough;
using kit::key::Down;
using kit::key::Enter;
using kit::key::Esc;

namespace {

const std::string Opening = "あれ？\nまだ誰も来てない？";
const std::string ToolRoomKey = "用具室のカギを手に入れた";
const std::string StudyRoomKey = "自習室のカギを手に入れた";
const std::string FrontEntranceKey = "正面玄関のカギを手に入れた";
const std::string SomethingThere = "............あれ...？\n何か.......いる.......？";
const std::string Epilogue =
    "化け物は校舎の外までは追ってこなかった...。\nあれから、何もなかったかのように日常生活を過ごしている...。\nアレが何だったのか...今でもわからない。";
const std::string KeyHelp = "操作説明\n";

bool InRoom(const Place& p, int roomX, int roomY) { return p.roomX == roomX && p.roomY == roomY; }

class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Reset();
        game = CreateGame();
    }
    void TearDown() override { rec::Reset(); }

    // The pupil stands where the item layer's box takes in a spot of the kind.
    Task WalkToSpot(std::string name, Place toward, int kind) {
        const Item* item = game->item.get();
        return Walk(std::move(name), toward, [item, toward, kind](const Place& p) {
            return InRoom(p, toward.roomX, toward.roomY) && Reaches(*item, p.x, p.y, kind);
        });
    }

    static Task CloseMessage(std::string name) {
        return Hold(std::move(name), {Enter}, [](const Game& g, const Stretch&) { return !g.comment->shown; });
    }

    // The title, a new game and its opening message.
    std::vector<Task> NewGame() {
        return {
            Then(Idle("title",
                      [](const Game& g, const Stretch& s) {
                          return g.scene->state == Title && s.Drew(g.scene->titleImage);
                      }),
                 [](const Game& g, const Stretch&) {
                     EXPECT_TRUE(rec::SoundLooping(g.scene->titleBgm));
                 }),
            Hold("new game", {Enter}, [](const Game& g, const Stretch&) { return g.scene->state == Play; }),
            // The pupil's picture is chosen by the message after the pupil is
            // drawn, so the standing picture shows from the second frame on.
            Then(Idle("opening",
                      [](const Game&, const Stretch& s) { return s.DrewText(Opening) && s.frames >= 2; }),
                 [](const Game& g, const Stretch& s) {
                     EXPECT_TRUE(g.comment->shown);
                     EXPECT_TRUE(s.Drew(g.player->imgNormal)) << "standing sideways";
                     EXPECT_FALSE(s.DrewText(KeyHelp)) << "no key help under a message";
                     EXPECT_EQ(PlaceOf(g), (Place{0, 0, 1300, 400}));
                 }),
            CloseMessage("close the opening"),
        };
    }

    // From the opening to the tool room with the first key.
    std::vector<Task> ToTheToolRoom() {
        return {
            Then(WalkToSpot("to the tool-room key", {0, 0, 672, 448}, PickUpSpot),
                 [](const Game& g, const Stretch& s) {
                     EXPECT_EQ(g.item->progress, 0);
                     EXPECT_TRUE(s.DrewText(KeyHelp));
                     EXPECT_TRUE(g.item->itemShown) << "the key glints by the blackboard";
                 }),
            Then(Hold("pick up the tool-room key", {Enter},
                      [](const Game& g, const Stretch&) { return g.item->progress == 1; }),
                 [](const Game& g, const Stretch& s) {
                     EXPECT_EQ(s.Plays(g.item->pickUpSound), 1);
                     EXPECT_TRUE(s.DrewText(ToolRoomKey));
                     EXPECT_TRUE(g.comment->shown);
                 }),
            CloseMessage("close the key message"),
            WalkInto("out of the classroom", 1, 0, TileCentre(0, 0, 29, 15)),
            Then(WalkInto("into the tool room", 2, 0, TileCentre(1, 0, 6, 5)),
                 [](const Game& g, const Stretch& s) {
                     EXPECT_EQ(g.item->progress, 1);
                     EXPECT_EQ(s.Plays(g.collision->doorSound), 1);
                     EXPECT_FALSE(s.DrewText("鍵がかかっている")) << "the key opened the door";
                 }),
        };
    }

    // On through the corridor's east end and down to the landing, where the
    // monster is first seen.
    std::vector<Task> ToTheSighting() {
        return {
            WalkInto("to the corridor's east end", 1, 0, TileCentre(2, 0, 27, 16),
                     [](const Place& p) { return p.x > 25 * 64; }),
            WalkInto("down to the landing", 3, 0, TileCentre(1, 0, 27, 17)),
            Then(Idle("the monster is seen",
                      [](const Game& g, const Stretch& s) {
                          return g.comment->shown && s.DrewText(SomethingThere);
                      }),
                 [](const Game& g, const Stretch& s) {
                     EXPECT_TRUE(g.enemy->visible);
                     EXPECT_FALSE(g.enemy->active) << "it waits until the message is closed";
                     EXPECT_TRUE(s.Drew(g.enemy->imgIdle));
                     EXPECT_EQ(g.item->progress, 1);
                     EXPECT_LT(g.player->y, 3 * 64) << "on the landing";
                 }),
        };
    }

    void Run(std::vector<Task> tasks) {
        bot = std::make_unique<Bot>(*game);
        // The story takes some 2300 frames; a stuck task ends the run early.
        bot->Run(std::move(tasks), 5000);
    }

    InAssetsDir assets;
    std::unique_ptr<Game> game;
    std::unique_ptr<Bot> bot;
};

std::vector<Task> operator+(std::vector<Task> a, std::vector<Task> b) {
    for (Task& t : b) a.push_back(std::move(t));
    return a;
}

}  // namespace

TEST_F(Playthrough, TheWholeStoryFromTheTitleToTheClearScreen) {
    std::vector<Task> story = NewGame() + ToTheToolRoom() + ToTheSighting() + std::vector<Task>{
        Then(CloseMessage("close the sighting"),
             [](const Game& g, const Stretch&) {
                 EXPECT_TRUE(g.enemy->active) << "closing the message sets it loose";
                 EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm)) << "it starts with its first step";
             }),
        Then(WalkInto("into the dark storage", 2, 0, TileCentre(3, 0, 25, 2)),
             [](const Game& g, const Stretch&) {
                 EXPECT_TRUE(g.enemy->active) << "it follows through the door";
                 EXPECT_TRUE(rec::SoundLooping(g.enemy->runBgm));
                 EXPECT_FALSE(g.enemy->visible) << "unseen in the dark";
             }),
        Then(WalkToSpot("to the locker", TileCentre(2, 0, 17, 7), HidingPlace),
             [](const Game& g, const Stretch&) {
                 EXPECT_TRUE(g.enemy->active);
                 EXPECT_FALSE(g.enemy->visible);
             }),
        Then(Hold("hide", {Enter}, [](const Game& g, const Stretch&) { return g.player->hidden; }),
             [](const Game& g, const Stretch&) {
                 EXPECT_EQ(g.item->progress, 2);
                 EXPECT_FALSE(g.enemy->active) << "it lost the pupil";
             }),
        Then(Idle("inside", [](const Game&, const Stretch& s) { return s.frames >= 30; }),
             [](const Game& g, const Stretch& s) {
                 EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm)) << "the chase is over";
                 EXPECT_FALSE(s.Drew(g.player->image)) << "nobody in sight";
             }),
        Then(Hold("come out", {Enter}, [](const Game& g, const Stretch&) { return !g.player->hidden; }),
             [](const Game& g, const Stretch&) {
                 EXPECT_FALSE(g.enemy->active);
                 EXPECT_EQ(g.item->progress, 2);
             }),
        WalkInto("through the tool room's top door", 3, 0, TileCentre(2, 0, 5, 5)),
        Then(WalkInto("down to the entrance", 0, 1, TileCentre(3, 0, 3, 17)),
             [](const Game& g, const Stretch& s) {
                 EXPECT_FALSE(s.DrewText(SomethingThere)) << "the monster is no news now";
                 EXPECT_FALSE(g.enemy->active);
             }),
        WalkToSpot("to the study-room key", {0, 1, 672, 448}, PickUpSpot),
        Then(Hold("pick up the study-room key", {Enter},
                  [](const Game& g, const Stretch&) { return g.item->progress == 3; }),
             [](const Game&, const Stretch& s) { EXPECT_TRUE(s.DrewText(StudyRoomKey)); }),
        CloseMessage("close the study-room key message"),
        WalkInto("up the stairs", 3, 0, TileCentre(0, 1, 13, 24)),
        Then(Idle("the monster waits", [](const Game& g, const Stretch&) { return g.enemy->active; }),
             [](const Game& g, const Stretch&) {
                 EXPECT_TRUE(g.enemy->visible);
                 EXPECT_EQ(g.enemy->x, 1200);
                 EXPECT_EQ(g.enemy->y, 950);
             }),
        Then(WalkInto("into the study room", 4, 0, TileCentre(3, 0, 24, 5)),
             [](const Game& g, const Stretch&) { EXPECT_TRUE(g.enemy->active) << "it follows"; }),
        WalkToSpot("to the front-entrance key", {4, 0, 736, 640}, PickUpSpot),
        Then(Hold("pick up the front-entrance key", {Enter},
                  [](const Game& g, const Stretch&) { return g.item->progress == 4; }),
             [](const Game&, const Stretch& s) { EXPECT_TRUE(s.DrewText(FrontEntranceKey)); }),
        CloseMessage("close the front-entrance key message"),
        WalkInto("to the entrance", 0, 1, TileCentre(4, 0, 20, 5)),
        Then(Idle("the last chase", [](const Game& g, const Stretch&) { return g.item->progress == 5; }),
             [](const Game& g, const Stretch&) {
                 EXPECT_TRUE(g.enemy->active);
                 EXPECT_TRUE(g.enemy->visible);
                 EXPECT_EQ(g.enemy->x, 800);
                 EXPECT_EQ(g.enemy->y, 800);
             }),
        WalkInto("out through the front doors", 1, 1, TileCentre(0, 1, 29, 28)),
        Then(Idle("the epilogue", [](const Game&, const Stretch& s) { return s.DrewText(Epilogue); }),
             [](const Game& g, const Stretch&) {
                 EXPECT_TRUE(g.comment->shown);
                 EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm)) << "the chase is over";
             }),
        Hold("close the epilogue", {Enter}, [](const Game& g, const Stretch&) { return g.scene->state == GameClear; }),
        Idle("the clear screen", [](const Game& g, const Stretch& s) { return s.Drew(g.scene->gameClearImage); }),
        Then(Hold("leave the clear screen", {Enter},
                  [](const Game& g, const Stretch&) { return g.scene->state == Title; }),
             [](const Game& g, const Stretch& s) { EXPECT_EQ(s.Plays(g.scene->titleBgm), 1); }),
        Then(Idle("the title again", [](const Game& g, const Stretch& s) { return s.Drew(g.scene->titleImage); }),
             [](const Game& g, const Stretch&) { EXPECT_TRUE(rec::SoundLooping(g.scene->titleBgm)); }),
    };
    Run(std::move(story));
    ASSERT_EQ(bot->failure(), "") << bot->Summary();
    EXPECT_EQ(bot->caughtAtFrame(), -1) << bot->Summary();
    RecordProperty("frames", bot->frames());
    RecordProperty("closest", bot->closest().spare);
}

TEST_F(Playthrough, StandingInTheLightAfterTheSightingIsCaught) {
    Run(NewGame() + ToTheToolRoom() + ToTheSighting() + std::vector<Task>{
        CloseMessage("close the sighting"),
        WalkInto("into the dark storage", 2, 0, TileCentre(3, 0, 25, 2)),
        // Out of the dark onto the lit floor, and no hiding: it comes through
        // the walls after the pupil.
        Then(Walk("onto the lit floor", TileCentre(2, 0, 20, 11),
                  [](const Place& p) {
                      const Place c = TileCentre(2, 0, 20, 11);
                      return p.roomX == 2 && std::abs(p.x - c.x) < 20 && std::abs(p.y - c.y) < 20;
                  }),
             [](const Game& g, const Stretch&) {
                 EXPECT_TRUE(g.enemy->active);
                 EXPECT_TRUE(rec::SoundLooping(g.enemy->runBgm));
             }),
        Then(Idle("wait for it", [](const Game& g, const Stretch&) { return g.scene->state != Play; }),
             [](const Game& g, const Stretch&) {
                 EXPECT_EQ(g.scene->state, GameOver);
                 EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm)) << "the catch ends the chase music";
                 EXPECT_LT(std::abs(g.enemy->x - g.player->x), 32);
                 EXPECT_LT(std::abs(g.enemy->y - g.player->y), 52);
             }),
        Then(Idle("game over", [](const Game& g, const Stretch& s) { return s.Drew(g.scene->gameOverImage); }),
             [](const Game& g, const Stretch& s) {
                 EXPECT_EQ(g.scene->state, GameOver);
                 EXPECT_FALSE(s.Drew(roomTable[0][3].image)) << "no play frame after the catch";
                 EXPECT_FALSE(s.DrewText(KeyHelp));
             }),
        Hold("leave the game-over screen", {Enter},
             [](const Game& g, const Stretch&) { return g.scene->state == Title; }),
        Then(Idle("the title again", [](const Game& g, const Stretch& s) { return s.Drew(g.scene->titleImage); }),
             [](const Game& g, const Stretch&) {
                 EXPECT_TRUE(rec::SoundLooping(g.scene->titleBgm));
                 EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm));
                 EXPECT_FALSE(rec::SoundLooping(g.player->walkSound));
                 EXPECT_EQ(PlaceOf(g), (Place{0, 0, 1300, 400})) << "a new game is set up";
                 EXPECT_EQ(g.item->progress, 0);
                 EXPECT_FALSE(g.enemy->active);
             }),
    });
    ASSERT_EQ(bot->failure(), "") << bot->Summary();
    EXPECT_NE(bot->caughtAtFrame(), -1);
    RecordProperty("frames", bot->frames());
}

TEST_F(Playthrough, ASaveInTheToolRoomContinuesFromTheTitle) {
    Place saved;
    Run(NewGame() + ToTheToolRoom() + std::vector<Task>{
        Then(Hold("open the menu", {Esc}, [](const Game& g, const Stretch&) { return g.menu->open; }),
             [](const Game& g, const Stretch&) { EXPECT_EQ(g.menu->cursor, 35) << "on its first entry"; }),
        Hold("to the save entry", {Down}, [](const Game& g, const Stretch&) { return g.menu->cursor == 107; }),
        Then(Hold("save", {Enter}, [](const Game& g, const Stretch& s) { return s.Plays(g.scene->enterSound) > 0; }),
             [&](const Game& g, const Stretch&) {
                 saved = PlaceOf(g);
                 EXPECT_TRUE(g.menu->open) << "saving keeps the menu open";
                 EXPECT_EQ(g.menu->snapshot.roomX, 2);
                 EXPECT_EQ(g.menu->snapshot.progress, 1);
             }),
        Hold("to the title entry", {Down}, [](const Game& g, const Stretch&) { return g.menu->cursor == 179; }),
        Hold("back to the title", {Enter}, [](const Game& g, const Stretch&) { return g.scene->state == Title; }),
        Then(Idle("title", [](const Game& g, const Stretch& s) { return s.Drew(g.scene->titleImage); }),
             [](const Game& g, const Stretch&) {
                 EXPECT_EQ(PlaceOf(g), (Place{0, 0, 1300, 400}));
                 EXPECT_EQ(g.item->progress, 0);
             }),
        Hold("to continue", {Down}, [](const Game& g, const Stretch&) { return g.scene->cursor == 113; }),
        Hold("continue", {Enter}, [](const Game& g, const Stretch&) { return g.scene->state == Play; }),
        Then(Idle("resumed", [](const Game&, const Stretch& s) { return s.frames >= 2; }),
             [&](const Game& g, const Stretch& s) {
                 EXPECT_EQ(PlaceOf(g), saved);
                 EXPECT_EQ(g.item->progress, 1);
                 EXPECT_FALSE(g.comment->shown);
                 EXPECT_FALSE(g.menu->open);
                 EXPECT_TRUE(s.Drew(roomTable[0][2].image)) << "the tool room";
                 EXPECT_TRUE(s.DrewText(KeyHelp));
                 EXPECT_FALSE(s.DrewText(Opening));
                 EXPECT_FALSE(s.DrewText(ToolRoomKey));
             }),
        // The story goes on from there: the key still opens the way on.
        WalkInto("on to the corridor's east end", 1, 0, TileCentre(2, 0, 27, 16),
                 [](const Place& p) { return p.x > 25 * 64; }),
    });
    ASSERT_EQ(bot->failure(), "") << bot->Summary();
    EXPECT_EQ(bot->caughtAtFrame(), -1);
    RecordProperty("frames", bot->frames());
}
