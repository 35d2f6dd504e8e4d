// A soak: a million frames of random keys, held for random spans, through the
// whole game loop on the shipped files, with the game's invariants checked
// after every frame. Out-of-bounds reads of a grid or table are the
// sanitizers' to catch (the asan preset runs this too).
//
// Random keys alone rarely get past the first key. So the soak first plays
// the whole story with the playthrough bot and keeps what a save would hold
// every few frames along it; each time the game is back on the title, one of
// those saves is what the title's continue entry restores, should the keys
// choose it. Everything after that is random keys again, but for a game that
// has gone on for a while without the title: the pause menu then takes it
// back there, so that the million frames see many places, not one room.
//
// Set FIRSTBELL_SOAK_FRAMES to run longer or shorter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>

#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/playthrough_bot.h"
#include "support/story.h"
#include "world/school.h"

namespace rec = kit::recording;

namespace {

// About 15 s in the everyday build and 80 s under the sanitizers.
constexpr long DefaultFrames = 1'000'000;

long Frames() {
    const char* env = std::getenv("FIRSTBELL_SOAK_FRAMES");
    return env != nullptr && std::atol(env) > 0 ? std::atol(env) : DefaultFrames;
}

constexpr int GameKeys[] = {kit::key::Right, kit::key::Left,  kit::key::Down, kit::key::Up,
                            kit::key::Enter, kit::key::Space, kit::key::Esc};

// The rooms past an edge that the game allows for one frame, and where the
// next frame takes them: past the last column of the upper floor is the
// entrance; back from the entrance is the corridor of column 3.
bool PassingEdge(int roomX, int roomY) {
    return (roomX == RoomColumns && roomY == 0) || (roomX == -2 && roomY == 1);
}

// What a save holds, every 20 frames along the whole story.
std::vector<Snapshot> SavesAlongTheStory() {
    std::vector<Snapshot> saves;
    rec::Reset();
    auto game = CreateGame();
    std::vector<playthrough::Task> tasks = story::WholeStory(*game);
    int frames = 0;
    for (auto& task : tasks) {
        task.done = [done = std::move(task.done), &saves, &frames](const Game& g,
                                                                   const playthrough::Stretch& s) {
            if (g.scene->state == Play && frames++ % 20 == 0) {
                saves.push_back({g.player->x, g.player->y, g.enemy->x, g.enemy->y, g.enemy->active,
                                 g.enemy->visible, g.collision->roomX, g.collision->roomY,
                                 g.item->progress, g.comment->shown ? 1 : 0});
            }
            return done(g, s);
        };
    }
    playthrough::Bot bot(*game);
    bot.Run(std::move(tasks), 8000);
    EXPECT_EQ(bot.failure(), "");
    rec::Reset();
    return saves;
}

class Soak {
public:
    Soak(long frames, std::vector<Snapshot> saves)
        : frames_(frames), saves_(std::move(saves)), random_(20261215) {}

    void Run() {
        rec::Reset();
        rec::OnPump([this](int) { AfterFrame(); });
        // A press lasts until the game's next wait, as a real key press ends.
        rec::OnWait([this](int) {
            if (!returning_) rec::ReleaseAllKeys();
        });
        while (!rec::WindowClosed() && failures_ < 10) {
            // Quitting from the title ends the program; the soak starts it again.
            game_ = CreateGame();
            RunGame(*game_);
            ++runs_;
        }
        rec::OnPump(nullptr);
        rec::OnWait(nullptr);
        game_.reset();
    }

    void Report() const {
        std::string rooms, states;
        for (const auto& [r, n] : rooms_) rooms += " " + r + " (" + std::to_string(n) + ")";
        for (int s : states_) states += " " + std::to_string(s);
        std::printf(
            "soak: %ld frames, %d runs, %ld continued; states%s; rooms%s; highest progress %d; "
            "%ld catches, %ld clears\n",
            seen_, runs_, continues_, states.c_str(), rooms.c_str(), highestProgress_, catches_,
            clears_);
    }

    int failures() const { return failures_; }

private:
    void Fail(const std::string& what) {
        if (failures_++ < 10) ADD_FAILURE() << "frame " << seen_ << ": " << what;
        if (failures_ >= 10) rec::CloseWindow();
    }

    // Before every frame (and every phase test): the last frame's outcome.
    void AfterFrame() {
        rec::ClearLog();  // a million frames of draws would not fit
        const Game& g = *game_;
        const int state = g.scene->state;
        const int roomX = g.collision->roomX, roomY = g.collision->roomY;
        const int progress = g.item->progress;
        ++seen_;
        // Back on the title: a save from along the story to continue from,
        // and three times in four the cursor already on the continue entry.
        if (state == Title && lastState_ != Title && !saves_.empty()) {
            game_->menu->snapshot = saves_[random_() % saves_.size()];
            if (random_() % 4 != 0) game_->scene->cursor = Scene::ContinueEntry;
        }
        if (state == Continue) ++continues_;
        sinceTitle_ = state == Title ? 0 : sinceTitle_ + 1;
        states_.insert(state);
        if (state < Reset || state > GameClear) Fail("scene state " + std::to_string(state));
        if (progress < 0 || progress > 5) Fail("progress " + std::to_string(progress));
        highestProgress_ = std::max(highestProgress_, progress);
        if (state == GameOver && lastState_ != GameOver) ++catches_;
        if (state == GameClear && lastState_ != GameClear) ++clears_;
        lastState_ = state;

        if (OnRoomGrid(roomX, roomY)) {
            ++rooms_[std::to_string(roomX) + "," + std::to_string(roomY)];
            passing_ = false;
        } else if (PassingEdge(roomX, roomY) && !passing_) {
            passing_ = true;  // one frame only
            ++rooms_["edge"];
        } else {
            Fail("room (" + std::to_string(roomX) + ", " + std::to_string(roomY) + ")" +
                 (passing_ ? " a second frame past the edge" : ""));
        }
        auto bounded = [](int v, int low, int high) { return v >= low && v <= high; };
        if (!bounded(g.player->x, -2000, 4000) || !bounded(g.player->y, -2000, 3200))
            Fail("pupil at (" + std::to_string(g.player->x) + ", " + std::to_string(g.player->y) +
                 ")");
        if (!bounded(g.enemy->x, -2000, 4000) || !bounded(g.enemy->y, -2000, 3200))
            Fail("monster at (" + std::to_string(g.enemy->x) + ", " + std::to_string(g.enemy->y) +
                 ")");
        const int title = g.scene->cursor, menu = g.menu->cursor;
        if (title != Scene::NewGameEntry && title != Scene::ContinueEntry &&
            title != Scene::QuitEntry)
            Fail("title cursor " + std::to_string(title));
        if (menu != Menu::CloseEntry && menu != Menu::SaveEntry && menu != Menu::TitleEntry)
            Fail("menu cursor " + std::to_string(menu));

        if (rec::FramesPresented() >= frames_) {
            rec::CloseWindow();
            return;
        }
        NextKeys();
    }

    // One or two keys held for one frame to two seconds; now and then none.
    void NextKeys() {
        const Game& g = *game_;
        returning_ = sinceTitle_ > 20'000 && g.scene->state == Play;
        if (returning_) {
            // Back to the title through the pause menu's last entry, keys
            // held through the waits (standing on the hiding place, Enter
            // would otherwise only hide and come out again).
            rec::ReleaseAllKeys();
            if (!g.menu->open)
                rec::SetKey(g.comment->shown ? kit::key::Enter : kit::key::Esc, true);
            else
                rec::SetKey(g.menu->cursor == Menu::TitleEntry ? kit::key::Enter : kit::key::Down,
                            true);
            span_ = 0;
            return;
        }
        if (span_-- > 0) return;
        rec::ReleaseAllKeys();
        span_ = static_cast<int>(random_() % 120);
        if (random_() % 8 == 0) return;
        rec::SetKey(GameKeys[random_() % 7], true);
        if (random_() % 4 == 0) rec::SetKey(GameKeys[random_() % 7], true);
    }

    long frames_;
    std::vector<Snapshot> saves_;
    std::mt19937 random_;
    std::unique_ptr<Game> game_;
    int span_ = 0;
    long sinceTitle_ = 0;
    bool returning_ = false;
    long seen_ = 0;
    int runs_ = 0;
    int failures_ = 0;
    bool passing_ = false;
    int lastState_ = Reset;
    int highestProgress_ = 0;
    long catches_ = 0, clears_ = 0, continues_ = 0;
    std::set<int> states_;
    std::map<std::string, long> rooms_;
};

TEST(Soak, RandomKeysThroughTheWholeLoopKeepTheGameInBounds) {
    playthrough::InAssetsDir assets;
    std::vector<Snapshot> saves = SavesAlongTheStory();
    ASSERT_GT(saves.size(), 100u);
    Soak soak(Frames(), std::move(saves));
    soak.Run();
    soak.Report();
    EXPECT_EQ(soak.failures(), 0);
    EXPECT_GE(rec::FramesPresented(), Frames());
    rec::Reset();
}

}  // namespace
