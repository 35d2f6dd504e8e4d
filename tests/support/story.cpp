/*
 * Builds task lists for the bot: one that plays the story from title to title, and ways to cut it
 * short or add checks by task name. The conditions read the live game when the bot runs them, not
 * when the list is built. The order is the route itself: each walk starts where the tasks before
 * it left the pupil, so moving or dropping one can strand those that follow. CaughtInTheLight
 * keeps the start of the story and adds its own ending.
 */
#include "support/story.h"

#include <cstdlib>
#include <stdexcept>

#include "world/school.h"

namespace story {

using namespace playthrough;
using kit::key::Enter;
using kit::key::Esc;

bool InRoom(const Place& p, int roomX, int roomY) { return p.roomX == roomX && p.roomY == roomY; }

Task WalkToSpot(const Game& game, std::string name, Place toward, int kind) {
    const Item* item = game.item.get();
    // The place serves twice, as the point the search heads for and as the room the pupil must be
    // in. The raw item pointer means the game must outlive the task.
    return Walk(std::move(name), toward, [item, toward, kind](const Place& p) {
        return InRoom(p, toward.roomX, toward.roomY) && Reaches(*item, p.x, p.y, kind);
    });
}

// If no message is up when this task begins, it ends before Enter is pressed, so the task before
// it must last until the message shows.
Task CloseMessage(std::string name) {
    return Hold(std::move(name), {Enter},
                [](const Game& g, const Stretch&) { return !g.comment->shown; });
}

std::vector<Task> WholeStory(const Game& game) {
    // A screen or message is over once it has been drawn and seen for a few frames.
    auto shown = [](int frames, Condition drawn) {
        // Both parts must hold: s.frames counts from the start of the task, so a text drawn at
        // once still stays for the given number of frames.
        return [frames, drawn](const Game& g, const Stretch& s) {
            return s.frames >= frames && drawn(g, s);
        };
    };
    auto drewText = [](const std::string& text) {
        return [text](const Game&, const Stretch& s) { return s.DrewText(text); };
    };
    // Under the tool-room door, in line with it.
    auto underTheDoor = [](const Place& p) {
        // Less than 8 pixels either side of the middle of column 6, so that holding Up alone then
        // leads to the door.
        return InRoom(p, 1, 0) && p.y < 7 * TileSize + 40 &&
               std::abs(p.x - (6 * TileSize + TileSize / 2)) < 8;
    };
    // The corridor's tool-room door is at column 6, so refusing arrivals up to column 25 makes the
    // search take the other passage.
    auto pastColumn25 = [](const Place& p) { return p.x > 25 * TileSize; };
    // Item progress marks the way: 1 after the tool-room key, 3 after the study-room key, 4 after
    // the front-entrance key and 5 when the last chase begins. The idle tasks between presses of
    // Enter let the key go, as in the locker.
    return {
        Idle("title", shown(3,
                            [](const Game& g, const Stretch& s) {
                                return g.scene->state == Title && s.Drew(g.scene->titleImage);
                            })),
        Hold("new game", {Enter}, InState(Play)),
        Idle("opening", shown(3, drewText(message::Opening))),
        CloseMessage("close the opening"),
        Hold("open the menu", {Esc}, [](const Game& g, const Stretch&) { return g.menu->open; }),
        Idle("menu", Frames(2)),
        Hold("close the menu", {Enter},
             [](const Game& g, const Stretch&) { return !g.menu->open; }),
        WalkInto("out of the classroom", 1, 0, TileCentre(0, 0, 29, 15)),
        // The tool-room door, before its key: locked.
        Walk("under the tool-room door", TileCentre(1, 0, 6, 7), underTheDoor),
        Hold("try the locked door", {kit::key::Up},
             [](const Game& g, const Stretch&) { return g.comment->locked; }),
        CloseMessage("close the locked message"),
        WalkInto("back into the classroom", 0, 0, TileCentre(1, 0, 0, 15)),
        WalkToSpot(game, "to the tool-room key", {0, 0, 672, 448}, PickUpSpot),
        Hold("pick up the tool-room key", {Enter},
             [](const Game& g, const Stretch&) { return g.item->progress == 1; }),
        CloseMessage("close the key message"),
        WalkInto("out of the classroom again", 1, 0, TileCentre(0, 0, 29, 15)),
        WalkInto("into the tool room", 2, 0, TileCentre(1, 0, 6, 5)),
        WalkInto("to the corridor's east end", 1, 0, TileCentre(2, 0, 27, 16), pastColumn25),
        WalkInto("down to the landing", 3, 0, TileCentre(1, 0, 27, 17)),
        Idle("the monster is seen",
             [](const Game& g, const Stretch& s) {
                 // The text is tested as well, so another message cannot pass for the sighting.
                 return g.comment->shown && s.DrewText(message::SomethingThere);
             }),
        CloseMessage("close the sighting"),
        WalkInto("into the dark storage", 2, 0, TileCentre(3, 0, 25, 2)),
        WalkToSpot(game, "to the locker", TileCentre(2, 0, 17, 7), HidingPlace),
        Hold("hide", {Enter}, [](const Game& g, const Stretch&) { return g.player->hidden; }),
        Idle("inside", Frames(30)),
        Hold("come out", {Enter}, [](const Game& g, const Stretch&) { return !g.player->hidden; }),
        WalkInto("through the tool room's top door", 3, 0, TileCentre(2, 0, 5, 5)),
        WalkInto("down to the entrance", 0, 1, TileCentre(3, 0, 3, 17)),
        WalkToSpot(game, "to the study-room key", {0, 1, 672, 448}, PickUpSpot),
        Hold("pick up the study-room key", {Enter},
             [](const Game& g, const Stretch&) { return g.item->progress == 3; }),
        CloseMessage("close the study-room key message"),
        WalkInto("up the stairs", 3, 0, TileCentre(0, 1, 13, 24)),
        Idle("the monster waits", [](const Game& g, const Stretch&) { return g.enemy->active; }),
        WalkInto("into the study room", 4, 0, TileCentre(3, 0, 24, 5)),
        WalkToSpot(game, "to the front-entrance key", {4, 0, 736, 640}, PickUpSpot),
        Hold("pick up the front-entrance key", {Enter},
             [](const Game& g, const Stretch&) { return g.item->progress == 4; }),
        CloseMessage("close the front-entrance key message"),
        WalkInto("to the entrance", 0, 1, TileCentre(4, 0, 20, 5)),
        Idle("the last chase", [](const Game& g, const Stretch&) { return g.item->progress == 5; }),
        WalkInto("out through the front doors", 1, 1, TileCentre(0, 1, 29, 28)),
        Idle("the epilogue", shown(3, drewText(message::Epilogue))),
        Hold("close the epilogue", {Enter}, InState(GameClear)),
        Idle("the clear screen",
             shown(3, [](const Game& g,
                         const Stretch& s) { return s.Drew(g.scene->gameClearImage); })),
        Hold("leave the clear screen", {Enter}, InState(Title)),
        Idle("the title again",
             shown(3, [](const Game& g, const Stretch& s) { return s.Drew(g.scene->titleImage); })),
    };
}

std::vector<Task> CaughtInTheLight(std::vector<Task> story) {
    std::vector<Task> tasks = Through(std::move(story), "into the dark storage");
    const Place litFloor = TileCentre(2, 0, 20, 11);
    tasks.push_back(Walk("onto the lit floor", litFloor, [litFloor](const Place& p) {
        // The spot may be off the tile's centre by less than 20 pixels each way: 19 passes, 20
        // does not.
        return p.roomX == 2 && std::abs(p.x - litFloor.x) < 20 && std::abs(p.y - litFloor.y) < 20;
    }));
    // Leaving Play is enough here; the next task waits for the game-over picture itself.
    tasks.push_back(
        Idle("wait for it", [](const Game& g, const Stretch&) { return g.scene->state != Play; }));
    tasks.push_back(Idle("game over", [](const Game& g, const Stretch& s) {
        return s.Drew(g.scene->gameOverImage);
    }));
    tasks.push_back(Hold("leave the game-over screen", {Enter}, InState(Title)));
    tasks.push_back(Idle("the title after the catch", [](const Game& g, const Stretch& s) {
        return s.Drew(g.scene->titleImage);
    }));
    return tasks;
}

namespace {

// The first match counts, and an unknown name throws, so a renamed task cannot silently lose a
// check or a cut.
std::size_t IndexOf(const std::vector<Task>& tasks, const std::string& name) {
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].name == name) return i;
    throw std::invalid_argument("the story has no task \"" + name + "\"");
}

}  // namespace

// The + 1 keeps the named task: with it at index 4, erasing starts at 5 and five tasks stay.
std::vector<Task> Through(std::vector<Task> tasks, const std::string& last) {
    tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(IndexOf(tasks, last)) + 1, tasks.end());
    return tasks;
}

void CheckAt(std::vector<Task>& tasks, const std::string& task,
             std::function<void(const Game&, const Stretch&)> check) {
    auto& checks = tasks[IndexOf(tasks, task)].check;
    if (checks) {
        // The old check is moved into the new one before the slot is overwritten, so both run, the
        // older first. Plain assignment, as in Then, would lose it.
        checks = [first = std::move(checks), check = std::move(check)](const Game& g,
                                                                       const Stretch& s) {
            first(g, s);
            check(g, s);
        };
    } else {
        checks = std::move(check);
    }
}

}  // namespace story
