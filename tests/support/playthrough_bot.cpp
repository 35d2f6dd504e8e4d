/*
 * Plays a running game from a list of tasks by choosing the keys held in each frame. Run hooks
 * into the recording backend, and the game's own loop then calls OnPump, which files the log under
 * the current task, moves past finished tasks and sets the keys. A walking task follows a path
 * from Plan, which tries arrows on scratch copies through Simulate; the path is kept while the
 * live pupil stands where it predicted. The search shares the backend's keys, log and clock with
 * the game, so Plan has to put them in order before it returns.
 */
#include "support/playthrough_bot.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <tuple>
#include <unordered_set>

#include "kit/kit.h"
#include "world/school.h"

namespace rec = kit::recording;

namespace playthrough {

namespace {

constexpr int Arrows[] = {kit::key::Right, kit::key::Left, kit::key::Down, kit::key::Up};
// A search that looks at more places than a room holds has lost its way.
constexpr std::size_t SearchLimit = 200000;

// Past the last room of the upper floor the next frame finds the entrance.
Place Settled(Place p) {
    // Only the goal test uses the settled place. The path keeps the raw one, because that is what
    // the live game shows right after the step.
    if (p.roomX == RoomColumns && p.roomY == 0) {
        p.roomX = 0;
        p.roomY = 1;
    }
    return p;
}

// The room is left out of the key: Plan never searches on from a step that changed rooms, so one
// search compares positions of a single room. For example (-5, 20) packs as 99995 and 100020.
std::uint64_t KeyOf(const Place& p) {
    return (std::uint64_t(std::uint32_t(p.x + 100000)) << 32) | std::uint32_t(p.y + 100000);
}

}  // namespace

// The working directory belongs to the whole process, so this object must outlive every load that
// uses a relative path.
InAssetsDir::InAssetsDir() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(FIRSTBELL_ASSETS_DIR);
}

InAssetsDir::~InAssetsDir() {
    // The error_code form keeps the destructor from throwing; a failed return to the old directory
    // goes unreported.
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

std::string Describe(const Place& p) {
    return "room (" + std::to_string(p.roomX) + ", " + std::to_string(p.roomY) + ") at (" +
           std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

Place PlaceOf(const Game& game) {
    return {game.collision->roomX, game.collision->roomY, game.player->x, game.player->y};
}

Place TileCentre(int roomX, int roomY, int column, int row) {
    return {roomX, roomY, column * TileSize + TileSize / 2,
            row * TileSize + TileSize / 2 - roomY * RoomHeight};
}

// The box tested runs from x - 32 to x + 32 and from y - 10 to y + 42, so (100, 100) covers 68 to
// 132 across and 90 to 142 down. One matching cell is enough. A negative top or bottom row rejects
// the whole box, while columns outside the grid are merely skipped.
bool Reaches(const Item& item, int x, int y, int kind) {
    const int top = TileOf(y - 10), bottom = TileOf(y + 42);
    if (top < 0 || bottom < 0) return false;
    for (int row = top; row <= bottom; ++row) {
        for (int column = TileOf(x - 32); column <= TileOf(x + 32); ++column) {
            if (column < 0 || column >= Item::Columns || row >= Item::Rows) continue;
            if (item.cells[column][row] == item.tiles[kind]) return true;
        }
    }
    return false;
}

std::vector<std::string> Stretch::Texts() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.op == rec::Op::Text) out.push_back(e.text);
    return out;
}

bool Stretch::DrewText(const std::string& text) const {
    for (const auto& e : events)
        if (e.op == rec::Op::Text && e.text == text) return true;
    return false;
}

bool Stretch::Drew(int image) const {
    for (const auto& e : events)
        if ((e.op == rec::Op::DrawImage || e.op == rec::Op::DrawScaled) && e.handle == image)
            return true;
    return false;
}

int Stretch::Plays(int sound) const {
    int n = 0;
    for (const auto& e : events)
        if (e.op == rec::Op::Play && e.handle == sound) ++n;
    return n;
}

Task Hold(std::string name, std::vector<int> keys, Condition done) {
    Task t;
    t.name = std::move(name);
    t.kind = Task::Kind::Hold;
    t.keys = std::move(keys);
    t.done = std::move(done);
    return t;
}

Task Idle(std::string name, Condition done) { return Hold(std::move(name), {}, std::move(done)); }

Task HoldNamed(std::string name, std::vector<std::string> keys, Condition done) {
    Task t = Hold(std::move(name), {}, std::move(done));
    t.named = std::move(keys);
    return t;
}

// OnPump gives one name per pump, and the task ends at the first new frame, so names beyond the
// pumps of a single frame are not pressed.
Task PressNamed(std::string name, std::vector<std::string> keys) {
    Task t = Hold(std::move(name), {}, [](const Game&, const Stretch& s) { return s.frames >= 1; });
    t.presses = std::move(keys);
    return t;
}

Condition Frames(int n) {
    return [n](const Game&, const Stretch& s) { return s.frames >= n; };
}

Condition InState(int state) {
    return [state](const Game& g, const Stretch&) { return g.scene->state == state; };
}

Task Walk(std::string name, Place toward, std::function<bool(const Place&)> goal) {
    Task t;
    t.name = std::move(name);
    t.kind = Task::Kind::Walk;
    t.toward = toward;
    // The goal is copied here before it is moved below. The copy judges the live game, the other
    // judges the places Plan simulates; `toward` only steers the search and need not meet the
    // goal.
    t.done = [goal](const Game& g, const Stretch&) { return goal(PlaceOf(g)); };
    t.goal = std::move(goal);
    return t;
}

// An empty `arrival` accepts any place in the room.
Task WalkInto(std::string name, int roomX, int roomY, Place toward,
              std::function<bool(const Place&)> arrival) {
    return Walk(std::move(name), toward, [=](const Place& p) {
        return p.roomX == roomX && p.roomY == roomY && (!arrival || arrival(p));
    });
}

Task Then(Task task, std::function<void(const Game&, const Stretch&)> check) {
    task.check = std::move(check);
    return task;
}

Task From(kit::input::Kind kind, Task task) {
    task.input = kind;
    return task;
}

Bot::Bot(Game& game)
    : game_(game),
      collision_(std::make_unique<Collision>(*game.collision)),
      item_(std::make_unique<Item>(*game.item)) {
    // The scratch objects make no sound: their handles are not live.
    collision_->lockSound = 0;
    collision_->doorSound = 0;
    item_->pickUpSound = 0;
}

// Both hooks hold `this`, so they must not outlive the bot, even when Run is left by an exception.
Bot::~Bot() {
    rec::OnPump(nullptr);
    rec::OnWait(nullptr);
}

void Bot::Run(std::vector<Task> tasks, int frameLimit) {
    tasks_ = std::move(tasks);
    // One stretch more than there are tasks: after the last task current_ equals the task count,
    // and what the game still logs goes there.
    seen_.assign(tasks_.size() + 1, Stretch{});
    current_ = 0;
    frameLimit_ = frameLimit;
    // With -1 the first pump is not taken for a repeat, and no frames are counted for it.
    frames_ = -1;
    rec::ClearLog();
    rec::OnPump([this](int frames) { OnPump(frames); });
    // A press lasts until the game's next wait, as a short press on a real
    // keyboard would: a key held across the 300 ms after hiding brings the
    // pupil straight out again.
    rec::OnWait([this](int) {
        if (!planning_) rec::ReleaseAllKeys();
    });
    RunGame(game_);
    Harvest();
    rec::OnPump(nullptr);
    rec::OnWait(nullptr);
    // A task with an empty condition never finishes by itself, so the game ending during it is no
    // failure.
    if (failure_.empty() && current_ < tasks_.size() && tasks_[current_].done)
        failure_ = "the game ended during \"" + tasks_[current_].name + "\"";
}

void Bot::Harvest() {
    auto& events = seen_[current_].events;
    events.insert(events.end(), rec::Log().begin(), rec::Log().end());
    rec::ClearLog();
}

// Only the first reason is kept; later calls just close the window again.
void Bot::Fail(const std::string& why) {
    if (failure_.empty()) {
        failure_ = (current_ < tasks_.size() ? "\"" + tasks_[current_].name + "\": " : "") + why +
                   " (frame " + std::to_string(frames_) + ", pupil in " + Describe(PlaceOf(game_)) +
                   ")";
    }
    rec::CloseWindow();
}

void Bot::OnPump(int frames) {
    // Harvested before the tasks are judged, so conditions and checks see what the game logged
    // since the last pump.
    Harvest();
    rec::ReleaseAllKeys();
    // The loop asks again before the next phase without a frame in between:
    // the same frame gets the same keys.
    if (frames == frames_) {
        // Decide is not called again here, since a walk would use up a second step of its path in
        // one frame.
        if (current_ < tasks_.size() && PressNext(tasks_[current_])) return;
        HoldKeys();
        return;
    }
    if (frames_ >= 0) seen_[current_].frames += frames - frames_;
    frames_ = frames;
    if (game_.scene->state == GameOver && caughtAt_ < 0) caughtAt_ = frames;
    if (game_.scene->state == Play && game_.enemy->active) {
        const Enemy& e = *game_.enemy;
        // The larger of the two gaps counts: an enemy 100 across and 20 down gives max(68, -32) =
        // 68. It is negative only when the enemy is within both distances.
        const int spare =
            std::max(std::abs(e.x - game_.player->x) - 32, std::abs(e.y - game_.player->y) - 52);
        if (spare < closest_.spare) {
            closest_ = {spare, frames, PlaceOf(game_),
                        e.x,   e.y,    current_ < tasks_.size() ? tasks_[current_].name : ""};
        }
    }

    // Several tasks may finish in one frame. Each check runs before current_ moves on, and the
    // path is dropped so that the next walk plans afresh.
    while (current_ < tasks_.size() && tasks_[current_].done &&
           tasks_[current_].done(game_, seen_[current_])) {
        if (tasks_[current_].check) tasks_[current_].check(game_, seen_[current_]);
        ++current_;
        path_.clear();
        expected_.reset();
    }
    if (current_ == tasks_.size()) {
        rec::CloseWindow();
        return;
    }
    // Tested after the tasks, so a run whose last task has just finished does not fail for its
    // length.
    if (frames > frameLimit_) {
        Fail("no end after " + std::to_string(frameLimit_) + " frames");
        return;
    }
    keys_ = Decide(tasks_[current_]);
    if (!failure_.empty()) return;
    if (tasks_[current_].input) rec::UseInput(*tasks_[current_].input);
    if (PressNext(tasks_[current_])) return;
    HoldKeys();
}

void Bot::HoldKeys() {
    for (int k : keys_) rec::SetKey(k, true);
    if (current_ < tasks_.size())
        for (const std::string& name : tasks_[current_].named) rec::PressKey(name, true);
}

bool Bot::PressNext(Task& task) {
    if (task.pressed >= task.presses.size()) return false;
    const std::string& name = task.presses[task.pressed++];
    rec::PressKey(name, true);
    rec::PressKey(name, false);
    return true;
}

std::vector<int> Bot::Decide(Task& task) {
    if (task.kind == Task::Kind::Hold) return task.keys;
    return WalkKeys(task);
}

std::vector<int> Bot::WalkKeys(Task& task) {
    // Nobody moves under a message or the pause menu, nor while hidden; and
    // just past the last room the next frame moves on to the entrance.
    if (game_.comment->shown || game_.menu->open || game_.player->hidden) return {};
    const Place live = PlaceOf(game_);
    if (!OnRoomGrid(live.roomX, live.roomY)) return {};
    // Plans anew when there is no prediction, when the live pupil is not where the last step
    // should have left it, or when the path is used up.
    if (!expected_ || !(*expected_ == live) || nextStep_ >= path_.size()) {
        auto plan = Plan(live, task);
        if (!plan) {
            Fail("no way found toward " + Describe(task.toward));
            return {};
        }
        path_ = std::move(*plan);
        nextStep_ = 0;
    }
    const Step& step = path_[nextStep_++];
    expected_ = step.at;
    return {step.arrow};
}

// Plays one frame with one arrow held on the scratch objects. The arrow stays held afterwards;
// Plan releases it at the end of the search.
Bot::Outcome Bot::Simulate(const Place& from, int arrow) {
    rec::ReleaseAllKeys();
    rec::SetKey(arrow, true);
    player_.x = from.x;
    player_.y = from.y;
    player_.speed = game_.player->speed;
    player_.hidden = false;
    player_.walkSoundOn = true;  // so that the scratch pupil starts no footsteps
    player_.Update();

    Collision& c = *collision_;
    c.roomX = from.roomX;
    c.roomY = from.roomY;
    // Set again for each try, since an earlier try may have left the scratch copy with another
    // room's jumps.
    c.doorStepX = doorStepX_;
    c.doorStepY = doorStepY_;
    c.stairStepY = stairStepY_;
    comment_.shown = false;
    comment_.locked = false;
    // The enemy is kept out of the search, so a path takes no account of where it stands.
    enemy_.active = false;
    enemy_.visible = false;
    enemy_.x = -10000;
    enemy_.y = -10000;
    c.Update(&player_, &comment_, item_.get(), &enemy_);

    Outcome out;
    out.at = {c.roomX, c.roomY, player_.x, player_.y};
    out.passage = c.roomX != from.roomX || c.roomY != from.roomY;
    out.locked = comment_.locked;
    return out;
}

// Gives the steps to the goal, or nothing when the places run out or SearchLimit is reached.
std::optional<std::vector<Bot::Step>> Bot::Plan(const Place& from, const Task& task) {
    ++plans_;
    ++seen_[current_].plans;
    // Rooms without rules of their own keep the jumps of the last room that
    // set them, so the live values are the ones that count here.
    doorStepX_ = game_.collision->doorStepX;
    doorStepY_ = game_.collision->doorStepY;
    stairStepY_ = game_.collision->stairStepY;
    item_->progress = game_.item->progress;
    planning_ = true;
    rec::SetAutoClock(false);

    // Best-first over the pupil's positions, one arrow per frame, heading for
    // `toward`; a step counts one, and the distance left is guessed at the
    // pupil's speed.
    struct Node {
        Place at;
        int parent;
        int arrow;
        int steps;
    };
    // At least 1, to keep the guess from dividing by zero. At speed 5, a place 90 across and 30
    // down from `toward` is guessed at 24 steps.
    const int speed = std::max(1, game_.player->speed);
    auto guess = [&](const Place& p) {
        return (std::abs(p.x - task.toward.x) + std::abs(p.y - task.toward.y)) / speed;
    };
    std::vector<Node> nodes{{from, -1, 0, 0}};
    std::unordered_set<std::uint64_t> seen{KeyOf(from)};
    using Entry = std::tuple<int, int, int>;  // estimate, guess, node
    // The smallest estimate comes out first; ties go to the place nearer `toward`, then to the
    // older node.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.emplace(guess(from), guess(from), 0);

    int found = -1;
    int lastArrow = 0;
    Place lastAt;
    while (!open.empty() && found < 0 && nodes.size() < SearchLimit) {
        const int index = std::get<2>(open.top());
        open.pop();
        // A copy, because push_back below may move the vector's contents.
        const Node node = nodes[index];
        for (int arrow : Arrows) {
            const Outcome o = Simulate(node.at, arrow);
            if (o.locked) continue;
            // Tested before the passage rule, so a door or stairs can be the last step of a path
            // but never a middle one. A walk through two rooms therefore needs a task for each.
            if (task.goal(Settled(o.at))) {
                found = index;
                lastArrow = arrow;
                lastAt = o.at;
                break;
            }
            if (o.passage) continue;
            // The first way to reach a position is kept, so the path found need not be the
            // shortest.
            if (!seen.insert(KeyOf(o.at)).second) continue;
            nodes.push_back({o.at, index, arrow, node.steps + 1});
            const int g = guess(o.at);
            open.emplace(node.steps + 1 + g, g, static_cast<int>(nodes.size()) - 1);
        }
    }

    rec::SetAutoClock(true);
    rec::ReleaseAllKeys();
    // Nothing of the game's is lost, as OnPump harvested the log before planning.
    rec::ClearLog();  // the scratch copies' clears and waits are not the game's
    planning_ = false;
    if (found < 0) return std::nullopt;

    // The goal has no node of its own, so its step goes in first and the parents are followed back
    // to the start. A path thus holds at least one step, which WalkKeys relies on.
    std::vector<Step> path{{lastArrow, lastAt}};
    for (int i = found; nodes[i].parent >= 0; i = nodes[i].parent)
        path.push_back({nodes[i].arrow, nodes[i].at});
    std::reverse(path.begin(), path.end());
    return path;
}

// With a repeated name the first task wins; an unknown name gives an empty stretch.
const Stretch& Bot::Seen(const std::string& task) const {
    for (std::size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i].name == task) return seen_[i];
    static const Stretch none;
    return none;
}

// Includes the extra stretch after the last task, which Summary leaves out.
std::vector<rec::Event> Bot::Events() const {
    std::vector<rec::Event> out;
    for (const Stretch& s : seen_) out.insert(out.end(), s.events.begin(), s.events.end());
    return out;
}

std::string Bot::Summary() const {
    std::string out;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        out += tasks_[i].name + ": " + std::to_string(seen_[i].frames) + " frames";
        if (seen_[i].plans) out += ", " + std::to_string(seen_[i].plans) + " plans";
        out += "\n";
    }
    return out;
}

}  // namespace playthrough
