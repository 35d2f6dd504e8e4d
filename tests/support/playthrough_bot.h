// The one way the tests script a run of the whole game: a bot runs the real
// loop on the recording backend through a list of tasks and chooses each
// frame's keys from the live game objects. A task holds keys (or none) until
// its condition holds, or walks somewhere: the bot searches the pupil's
// positions with the game's own Player and Collision code on scratch copies,
// then holds the arrow of the next step in every frame, searching again
// whenever the pupil ends up somewhere the search did not foresee. What each
// task saw (draws, texts, sounds, waits) is kept for the test's checks.
//
// As a short press on a real keyboard would, every press ends at the game's
// next wait.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/recording/recording.h"
#include "main/game.h"
#include "story/comment.h"
#include "story/item.h"
#include "world/collision.h"

namespace playthrough {

// The shipped game's working directory for the life of the object.
class InAssetsDir {
public:
    InAssetsDir();
    ~InAssetsDir();
    InAssetsDir(const InAssetsDir&) = delete;
    InAssetsDir& operator=(const InAssetsDir&) = delete;

private:
    std::filesystem::path previous_;
};

// Where the pupil stands: the room and the room-local position.
struct Place {
    int roomX = 0, roomY = 0, x = 0, y = 0;
    bool operator==(const Place&) const = default;
};
std::string Describe(const Place& p);
Place PlaceOf(const Game& game);

// The middle of a tile of a room in room-local pixels; for the entrance the
// row is the world row (16..33), as tools/assets/layout/rooms.txt lists it.
Place TileCentre(int roomX, int roomY, int column, int row);

// True when the item layer's box of a pupil at (x, y) takes in a cell of the
// given kind (pick-up spot or hiding place).
bool Reaches(const Item& item, int x, int y, int kind);

// What happened while one task was the bot's current task.
struct Stretch {
    std::vector<kit::recording::Event> events;
    int frames = 0;  // frames presented
    int plans = 0;   // path searches made

    std::vector<std::string> Texts() const;
    bool DrewText(const std::string& text) const;
    bool Drew(int image) const;
    int Plays(int sound) const;
};

// A test on the live game and on what the current task has seen so far.
using Condition = std::function<bool(const Game&, const Stretch&)>;

// One stretch of a run.
struct Task {
    enum class Kind { Hold, Walk };

    std::string name;
    Kind kind = Kind::Hold;
    std::vector<int> keys;  // Hold: held in every frame of the task
    // Hold: keys of the keyboard by their names in the settings, held in
    // every frame as a player holds them (they play what the settings say).
    std::vector<std::string> named;
    // Keys by name pressed and let go one after another, one at each call
    // of the pump hook, from the task's first frame: F1 opens the settings
    // panel, and the rest work it while the game holds.
    std::vector<std::string> presses;
    std::size_t pressed = 0;
    // Walk: where to go (tested on a place after each simulated step and on
    // the live game), and a point in the room the search heads for.
    std::function<bool(const Place&)> goal;
    Place toward;
    // The task is over (tested before every frame, with what it saw so far).
    // Without it the task lasts until the game ends.
    Condition done;
    // Runs once when the task is over: the test's checks of this stretch.
    std::function<void(const Game&, const Stretch&)> check;
    // The kind of input its keys come from (kit/input.h); unset, the kind the
    // task before it left.
    std::optional<kit::input::Kind> input;
};

// Holds the keys in every frame until `done` holds (until the game ends
// without it).
Task Hold(std::string name, std::vector<int> keys, Condition done = nullptr);
// Holds nothing until `done` holds.
Task Idle(std::string name, Condition done);
// Holds keys of the keyboard by name until `done` holds.
Task HoldNamed(std::string name, std::vector<std::string> keys, Condition done);
// Presses keys by name one after another (see Task::presses), then lets a
// frame of the game go by.
Task PressNamed(std::string name, std::vector<std::string> keys);

// Conditions: n frames presented in the task; the scene state is s.
Condition Frames(int n);
Condition InState(int state);

// Walks until the live pupil is at a place that meets `goal`. A goal in
// another room is reached through a passage; the search never takes a passage
// that does not meet the goal, nor a locked door.
Task Walk(std::string name, Place toward, std::function<bool(const Place&)> goal);

// Walks through a door or stairs near `toward` into room (roomX, roomY); an
// optional test on the place of arrival picks one of several passages.
Task WalkInto(std::string name, int roomX, int roomY, Place toward,
              std::function<bool(const Place&)> arrival = nullptr);

// Adds the check to a task: it runs once, when the task is over.
Task Then(Task task, std::function<void(const Game&, const Stretch&)> check);
// The task with its keys from this kind of input: from its first frame the
// platform takes them for that kind's.
Task From(kit::input::Kind kind, Task task);

class Bot {
public:
    explicit Bot(Game& game);
    ~Bot();

    // Runs the game loop through the tasks, then closes the window. Stops
    // early when the game runs past frameLimit frames or a walk finds no way,
    // and fails when the game ends during a task that has a condition;
    // failure() then says what went wrong.
    void Run(std::vector<Task> tasks, int frameLimit = 20000);

    const std::string& failure() const { return failure_; }
    int frames() const { return frames_; }
    int plans() const { return plans_; }
    // The frame at which the scene state was first seen as GameOver (-1: never).
    int caughtAtFrame() const { return caughtAt_; }
    // How near a chasing monster came, measured before every frame: the
    // larger of the pixels to spare across and down before a catch
    // (negative: caught), with where and when.
    struct Closest {
        int spare = 1 << 30;
        int frame = -1;
        Place pupil;
        int enemyX = 0, enemyY = 0;
        std::string task;
    };
    const Closest& closest() const { return closest_; }
    const Stretch& Seen(const std::string& task) const;
    // Everything the game did in the run, in order (after the last task too).
    std::vector<kit::recording::Event> Events() const;
    // Names and frame counts of the tasks in order, for messages.
    std::string Summary() const;

private:
    struct Step {
        int arrow;
        Place at;
    };

    void OnPump(int frames);
    std::vector<int> Decide(Task& task);
    void HoldKeys();
    // Presses the task's next key by name, if any is left.
    bool PressNext(Task& task);
    std::vector<int> WalkKeys(Task& task);
    std::optional<std::vector<Step>> Plan(const Place& from, const Task& task);
    // One frame of the pupil from `from` with the arrow held, on scratch copies.
    struct Outcome {
        Place at;
        bool passage = false;
        bool locked = false;
    };
    Outcome Simulate(const Place& from, int arrow);
    void Harvest();
    void Fail(const std::string& why);

    Game& game_;
    // Scratch copies for the search; the grids never change during a game.
    std::unique_ptr<Collision> collision_;
    std::unique_ptr<Item> item_;
    Player player_;
    Enemy enemy_;
    Comment comment_;
    // The live room's door and stair jumps, taken when a search begins.
    int doorStepX_ = 0, doorStepY_ = 0, stairStepY_ = 0;

    std::vector<Task> tasks_;
    std::vector<Stretch> seen_;  // one per task, and what came after the last
    std::size_t current_ = 0;
    int frameLimit_ = 0;
    int frames_ = -1;
    std::vector<int> keys_;
    bool planning_ = false;

    std::vector<Step> path_;
    std::size_t nextStep_ = 0;
    std::optional<Place> expected_;

    int plans_ = 0;
    int caughtAt_ = -1;
    Closest closest_;
    std::string failure_;
};

}  // namespace playthrough
