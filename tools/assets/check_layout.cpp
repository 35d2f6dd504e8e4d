// Walks the pupil over every reachable place of the shipped maps, using the
// game's own collision and item code, and fails on a layout that can break a
// game: an arrival inside a wall or on a door, a passage that bounces back or
// is met from the wrong side, a story step reachable out of order, a key or
// door that can't be reached, and a place that can be entered but not left.
//
// Run it from the assets folder (the game's working directory). It prints
// what it found and exits non-zero on any fault.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/recording/recording.h"
#include "story/comment.h"
#include "story/item.h"
#include "world/collision.h"
#include "world/school.h"

namespace {

// A door or stair jump that no room should ever use: a passage that moves
// the pupil by it was met from a side the layout did not plan for.
constexpr int Unplanned = 100000;

// The story, step by step. Progress 1 has two steps: before and after the
// monster has been seen.
enum Stage { KeyOne, Sighting, Hiding, KeyTwo, KeyThree, LastChase, Escape, StageCount };
const char* const StageNames[] = {
    "find the tool-room key",        "see the monster",
    "hide from the chase",           "find the study-room key",
    "find the front-entrance key",   "reach the entrance",
    "escape through the front door",
};

struct State {
    int stage, roomX, roomY, x, y;
};

std::uint64_t Key(const State& s) {
    return (std::uint64_t(s.stage) << 56) | (std::uint64_t(s.roomX + 16) << 48) |
           (std::uint64_t(s.roomY + 16) << 40) | (std::uint64_t(s.x + 100000) << 20) |
           std::uint64_t(s.y + 100000);
}

int ProgressOf(int stage) {
    static const int progress[] = {0, 1, 1, 2, 3, 4, 5};
    return progress[stage];
}

std::string RoomName(int roomX, int roomY) {
    static const std::map<std::pair<int, int>, std::string> names = {
        {{0, 0}, "classroom"},      {{1, 0}, "corridor"},   {{2, 0}, "tool room"},
        {{3, 0}, "lower corridor"}, {{4, 0}, "study room"}, {{0, 1}, "entrance"}};
    auto it = names.find({roomX, roomY});
    if (it != names.end()) return it->second;
    return "room (" + std::to_string(roomX) + "," + std::to_string(roomY) + ")";
}

std::string Where(const State& s) {
    return RoomName(s.roomX, s.roomY) + " at (" + std::to_string(s.x) + ", " + std::to_string(s.y) +
           ")";
}

class Checker {
public:
    Checker() { player_.Init(); }

    int Run() {
        Explore();
        CheckGoals();
        CheckTraps();
        CheckUnusedPassages();
        std::printf("%zu places explored, %zu passages used\n", seen_.size(), usedPassages_.size());
        for (const std::string& f : faults_) std::printf("FAULT: %s\n", f.c_str());
        if (faults_.empty()) std::printf("layout ok\n");
        return faults_.empty() ? 0 : 1;
    }

private:
    struct Outcome {
        State next;
        bool passage = false;  // the room changed
        bool message = false;  // a message window opened
        bool locked = false;   // ... for a locked door
    };

    // One frame of play from s with the given arrow key held (0 for none).
    Outcome Step(const State& s, int arrow) {
        kit::recording::ClearLog();
        kit::recording::ReleaseAllKeys();
        if (arrow) kit::recording::SetKey(arrow, true);
        collision_.roomX = s.roomX;
        collision_.roomY = s.roomY;
        // Only the rooms' own rules may set the jumps; the vertical door jump
        // is the corridor's, kept from the first visit there on, and the rooms
        // without rules have vertical doors only.
        collision_.doorStepX = Unplanned;
        collision_.doorStepY = (s.roomX == 0) ? Unplanned : 510;
        collision_.stairStepY = Unplanned;
        player_.x = s.x;
        player_.y = s.y;
        player_.hidden = false;
        player_.Update();
        item_.progress = ProgressOf(s.stage);
        item_.itemShown = true;
        comment_.shown = false;
        comment_.locked = false;
        enemy_.active = false;
        enemy_.visible = false;
        enemy_.x = -5000;
        enemy_.y = -5000;
        collision_.Update(&player_, &comment_, &item_, &enemy_);

        Outcome out;
        out.next = {s.stage, collision_.roomX, collision_.roomY, player_.x, player_.y};
        out.passage = collision_.roomX != s.roomX || collision_.roomY != s.roomY;
        out.message = comment_.shown;
        out.locked = comment_.locked;
        if (item_.progress == 5 && ProgressOf(s.stage) == 4) out.next.stage = Escape;
        return out;
    }

    // Which spots are within the pupil's reach at s, and whether the room has
    // them live (rooms without a rule of their own carry the last room's
    // state, so there every spot counts as live).
    void Spots(const State& s, bool& pickUp, bool& hide) {
        pickUp = hide = false;
        const int left = s.x - 32, right = s.x + 32, top = s.y - 10, bottom = s.y + 42;
        if (TileOf(top) < 0 || TileOf(bottom) < 0) return;
        for (int row = TileOf(top); row <= TileOf(bottom); ++row) {
            for (int column = TileOf(left); column <= TileOf(right); ++column) {
                if (column < 0 || column >= Item::Columns || row >= Item::Rows) continue;
                pickUp = pickUp || item_.cells[column][row] == item_.tiles[PickUpSpot];
                hide = hide || item_.cells[column][row] == item_.tiles[HidingPlace];
            }
        }
        bool live = true;
        const int p = ProgressOf(s.stage);
        if (s.roomX == 0 && s.roomY == 0) live = p < 1;
        if (s.roomX == 0 && s.roomY == 1) live = p < 3;
        if (s.roomX == 4) live = p < 4;
        pickUp = pickUp && live;
        hide = hide && live;
    }

    void Fault(const std::string& what) {
        if (faults_.size() < 40 && reported_.insert(what).second) faults_.push_back(what);
    }

    void Reach(const State& from, const State& to) {
        edges_[Key(from)].push_back(Key(to));
        if (seen_.insert(Key(to)).second) {
            states_[Key(to)] = to;
            queue_.push_back(to);
        }
    }

    void Explore() {
        State start{KeyOne, 0, 0, 1300, 400};
        seen_.insert(Key(start));
        states_[Key(start)] = start;
        queue_.push_back(start);
        const int arrows[] = {0, kit::key::Right, kit::key::Left, kit::key::Down, kit::key::Up};
        while (!queue_.empty()) {
            const State s = queue_.front();
            queue_.pop_front();
            if (s.roomY == 1 && s.roomX > 0) {  // out of the building
                if (s.stage == Escape) goals_[Escape].insert(Key(s));
                continue;
            }
            StoryAt(s);
            for (int arrow : arrows) {
                const Outcome o = Step(s, arrow);
                if (o.passage) CheckArrival(s, o);
                if (o.next.x > 5000 || o.next.x < -5000 || o.next.y > 5000 || o.next.y < -5000)
                    continue;
                if (!o.passage && OnRoomGrid(o.next.roomX, o.next.roomY) &&
                    (o.next.x < -TileSize || o.next.x > RoomWidth + TileSize ||
                     o.next.y < -TileSize || o.next.y > RoomHeight + TileSize)) {
                    Fault("the pupil can walk off the screen: " + Where(o.next));
                    continue;
                }
                State next = o.next;
                if (s.stage == Sighting && next.roomX == 3 && next.roomY == 0) {
                    // The monster is seen in the first frame spent there.
                    if (!Step(next, 0).message)
                        Fault("no sighting message on entering the lower corridor");
                    goals_[Sighting].insert(Key(s));
                    next.stage = Hiding;
                }
                if (s.stage == LastChase && next.stage == Escape) goals_[LastChase].insert(Key(s));
                Reach(s, next);
            }
        }
    }

    // Pick-ups and hiding where the pupil stands.
    void StoryAt(const State& s) {
        bool pickUp, hide;
        Spots(s, pickUp, hide);
        if (!OnRoomGrid(s.roomX, s.roomY)) return;
        const bool rulesOwnRoom = (s.roomX == 0 || s.roomX == 2 || s.roomX == 4);
        if ((pickUp || hide) && !rulesOwnRoom)
            Fault("a spot is within reach in the " + RoomName(s.roomX, s.roomY) + ", " + Where(s));
        if (pickUp) {
            const bool expected = (s.stage == KeyOne && s.roomX == 0 && s.roomY == 0) ||
                                  (s.stage == KeyTwo && s.roomX == 0 && s.roomY == 1) ||
                                  (s.stage == KeyThree && s.roomX == 4 && s.roomY == 0);
            if (!expected) {
                Fault(std::string("a key can be picked up out of order (while the story asks to ") +
                      StageNames[s.stage] + "): " + Where(s));
            } else {
                goals_[s.stage].insert(Key(s));
                State next = s;
                next.stage += 1;
                Reach(s, next);
            }
        }
        if (hide) {
            if (s.roomX != 2)
                Fault("the hiding place is within reach outside the tool room: " + Where(s));
            if (s.stage == Hiding) {
                goals_[Hiding].insert(Key(s));
                State next = s;
                next.stage = KeyTwo;
                Reach(s, next);
            }
        }
    }

    void CheckArrival(const State& from, const Outcome& o) {
        const State& at = o.next;
        std::string passage = Where(from) + " -> " + Where(at);
        usedPassages_.insert(PassageTile(from));
        if (at.x > 5000 || at.x < -5000 || at.y > 5000 || at.y < -5000 ||
            std::abs(at.x - from.x) > 5000 || std::abs(at.y - from.y) > 5000) {
            Fault("a passage met from an unplanned side: " + passage);
            return;
        }
        if (OnRoomGrid(from.roomX, from.roomY) && at.x == from.x && at.y == from.y &&
            at.roomX != from.roomX)
            Fault("stairs met from the side: " + passage);
        if (!OnRoomGrid(at.roomX, at.roomY)) {
            // Past the last column the next frame wraps to the entrance.
            const Outcome wrap = Step(at, 0);
            if (!OnRoomGrid(wrap.next.roomX, wrap.next.roomY))
                Fault("a passage leads off the school: " + passage);
            else CheckArrival(at, wrap);
            return;
        }
        if (at.roomY == 1 && at.roomX > 0) {
            if (ProgressOf(from.stage) < 5)
                Fault("out of the building before the last key: " + passage);
            return;
        }
        if (at.x < 24 || at.x > RoomWidth - 24 || at.y < 24 || at.y > RoomHeight - 50)
            Fault("an arrival off the screen: " + passage);
        if (InsideWall(at)) Fault("an arrival inside a wall: " + passage);
        const Outcome stay = Step(at, 0);
        if (stay.passage) Fault("a passage that bounces straight on: " + passage);
        else if (stay.next.x != at.x || stay.next.y != at.y || stay.locked)
            Fault("an arrival on a door or against a wall: " + passage);
    }

    bool InsideWall(const State& s) const {
        const int left = WorldX(s.x - 16, s.roomX), right = WorldX(s.x + 16, s.roomX);
        const int top = WorldY(s.y + 10, s.roomY), bottom = WorldY(s.y + 42, s.roomY);
        for (int row = TileOf(top); row <= TileOf(bottom); ++row) {
            for (int column = TileOf(left); column <= TileOf(right); ++column) {
                if (column < 0 || column >= Collision::Columns || row < 0 || row >= Collision::Rows)
                    continue;
                const int tx = column * TileSize, ty = row * TileSize;
                if (collision_.cells[column][row] == collision_.tiles[Wall] &&
                    left < tx + TileSize && tx < right && top < ty + TileSize && ty < bottom)
                    return true;
            }
        }
        return false;
    }

    // The door or stairs tile nearest to where a passage began.
    std::pair<int, int> PassageTile(const State& s) const {
        std::pair<int, int> best{-1, -1};
        int bestDistance = 1 << 30;
        const int wx = WorldX(s.x, s.roomX), wy = WorldY(s.y, s.roomY);
        for (int column = std::max(0, TileOf(wx) - 3);
             column <= std::min(Collision::Columns - 1, TileOf(wx) + 3); ++column) {
            for (int row = std::max(0, TileOf(wy) - 3);
                 row <= std::min(Collision::Rows - 1, TileOf(wy) + 3); ++row) {
                const int cell = collision_.cells[column][row];
                if (cell != collision_.tiles[DoorForward] && cell != collision_.tiles[DoorBack] &&
                    cell != collision_.tiles[StairsForward] && cell != collision_.tiles[StairsBack])
                    continue;
                const int dx = column * TileSize + TileSize / 2 - wx,
                          dy = row * TileSize + TileSize / 2 - wy;
                if (dx * dx + dy * dy < bestDistance) {
                    bestDistance = dx * dx + dy * dy;
                    best = {column, row};
                }
            }
        }
        return best;
    }

    void CheckGoals() {
        for (int stage = KeyOne; stage < StageCount; ++stage) {
            if (goals_[stage].empty())
                Fault(std::string("the story cannot go on: nowhere to ") + StageNames[stage]);
        }
        // Where the pupil can be at each step of the story, room by room.
        std::map<int, std::set<std::string>> rooms;
        for (const auto& [key, s] : states_) rooms[s.stage].insert(RoomName(s.roomX, s.roomY));
        for (const auto& [stage, names] : rooms) {
            std::string line;
            for (const std::string& n : names) line += (line.empty() ? "" : ", ") + n;
            std::printf("to %s: %s\n", StageNames[stage], line.c_str());
        }
    }

    // Every place must still lead to the next step of the story.
    void CheckTraps() {
        std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> reverse;
        for (const auto& [from, tos] : edges_)
            for (std::uint64_t to : tos) reverse[to].push_back(from);
        std::unordered_set<std::uint64_t> canFinish;
        std::deque<std::uint64_t> work;
        for (std::uint64_t g : goals_[Escape]) {
            canFinish.insert(g);
            work.push_back(g);
        }
        while (!work.empty()) {
            const std::uint64_t k = work.front();
            work.pop_front();
            for (std::uint64_t from : reverse[k])
                if (canFinish.insert(from).second) work.push_back(from);
        }
        int traps = 0;
        for (const auto& [key, s] : states_) {
            if (canFinish.count(key) == 0 && !(s.roomY == 1 && s.roomX == 1)) {
                if (++traps <= 5)
                    Fault(std::string(
                              "a place the story cannot go on from (while the story asks to ") +
                          StageNames[s.stage] + "): " + Where(s));
            }
        }
    }

    void CheckUnusedPassages() {
        for (int column = 0; column < Collision::Columns; ++column) {
            for (int row = 0; row < Collision::Rows; ++row) {
                const int cell = collision_.cells[column][row];
                const bool passage =
                    cell == collision_.tiles[DoorForward] || cell == collision_.tiles[DoorBack] ||
                    cell == collision_.tiles[StairsForward] || cell == collision_.tiles[StairsBack];
                if (passage && usedPassages_.count({column, row}) == 0)
                    Fault("a door or stairs that is never used: world tile (" +
                          std::to_string(column) + ", " + std::to_string(row) + ")");
            }
        }
    }

    Collision collision_;
    Item item_;
    Player player_;
    Enemy enemy_;
    Comment comment_;

    std::unordered_set<std::uint64_t> seen_;
    std::unordered_map<std::uint64_t, State> states_;
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> edges_;
    std::deque<State> queue_;
    std::array<std::unordered_set<std::uint64_t>, StageCount> goals_;
    std::set<std::pair<int, int>> usedPassages_;
    std::vector<std::string> faults_;
    std::set<std::string> reported_;
};

}  // namespace

int main() {
    kit::recording::Reset();
    kit::recording::SetAutoClock(false);
    Checker checker;
    return checker.Run();
}
