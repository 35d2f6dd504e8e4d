// The whole story on the shipped maps as the playthrough bot's tasks: the
// title, a new game, the pause menu, a locked door, every key, the sighting
// and the first chase, hiding, the monster by the study room, the last chase
// and the escape, the clear screen and the title again. Shared by the
// recorded playthrough (record_playthrough) and the soak, which starts some
// of its games from places along it.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "main/game.h"
#include "support/playthrough_bot.h"

namespace story {

// Both numbers are needed to tell rooms apart: the story visits (1, 0), (0, 1) and (1, 1). The
// position inside the room plays no part.
inline bool InRoom(const playthrough::Place& p, int roomX, int roomY) {
    return p.roomX == roomX && p.roomY == roomY;
}

// Only builds the list; nothing is played until a bot runs it. The end conditions are called
// later, long after this function has returned, so they hold copies of what they need rather than
// references to its locals.
inline std::vector<playthrough::Task> WholeStory(const Game& game) {
    using namespace playthrough;
    using kit::key::Enter;
    using kit::key::Esc;
    // A plain pointer into the game, kept by the toSpot conditions because they are given a Place
    // and no Game. The game passed in must therefore outlive the tasks and keep this same item
    // object.
    const Item* item = game.item.get();
    // The target only gives the direction and the room: the walk's condition is met at any
    // position in that room from which Reaches accepts the kind. With 64-pixel tiles, the target
    // (672, 448) is the middle of column 10 (10 * 64 + 32) at the top edge of row 7.
    auto toSpot = [item](std::string name, Place toward, int kind) {
        return Walk(std::move(name), toward, [item, toward, kind](const Place& p) {
            return InRoom(p, toward.roomX, toward.roomY) && Reaches(*item, p.x, p.y, kind);
        });
    };
    auto state = [](int s) { return [s](const Game& g, const Stretch&) { return g.scene->state == s; }; };
    auto frames = [](int n) { return [n](const Game&, const Stretch& s) { return s.frames >= n; }; };
    // The condition is also true when no message is up yet, so it cannot prove that one appeared.
    // The sighting has its own Idle before it that waits for the message.
    auto closeMessage = [](std::string name) {
        return Hold(std::move(name), {Enter}, [](const Game& g, const Stretch&) { return !g.comment->shown; });
    };
    // The order is part of the story: the tool-room door is tried before its key is picked up.
    // Each WalkInto names the room to enter, then a tile in the room being left, so every walk
    // must begin where the one before it ended; dropping or moving one breaks that chain. The
    // locked door needs a spot above y 488 (7 * 64 + 40) and less than 8 pixels from x 416 (6 * 64
    // + 32). The corridor's east end also needs x above 1600, as room (1, 0) is entered elsewhere
    // too.
    return {
        Idle("title", frames(3)),
        Hold("new game", {Enter}, state(Play)),
        Idle("opening", frames(3)),
        closeMessage("close the opening"),
        Hold("open the menu", {Esc}, [](const Game& g, const Stretch&) { return g.menu->open; }),
        Idle("menu", frames(2)),
        Hold("close the menu", {Enter}, [](const Game& g, const Stretch&) { return !g.menu->open; }),
        WalkInto("out of the classroom", 1, 0, TileCentre(0, 0, 29, 15)),
        // The tool-room door, before its key: locked.
        Walk("under the tool-room door", TileCentre(1, 0, 6, 7),
             [](const Place& p) { return InRoom(p, 1, 0) && p.y < 7 * 64 + 40 && std::abs(p.x - (6 * 64 + 32)) < 8; }),
        Hold("try the locked door", {kit::key::Up}, [](const Game& g, const Stretch&) { return g.comment->locked; }),
        closeMessage("close the locked message"),
        WalkInto("back into the classroom", 0, 0, TileCentre(1, 0, 0, 15)),
        toSpot("to the tool-room key", {0, 0, 672, 448}, PickUpSpot),
        Hold("pick up the tool-room key", {Enter}, [](const Game& g, const Stretch&) { return g.item->progress == 1; }),
        closeMessage("close the key message"),
        WalkInto("out of the classroom again", 1, 0, TileCentre(0, 0, 29, 15)),
        WalkInto("into the tool room", 2, 0, TileCentre(1, 0, 6, 5)),
        WalkInto("to the corridor's east end", 1, 0, TileCentre(2, 0, 27, 16),
                 [](const Place& p) { return p.x > 25 * 64; }),
        WalkInto("down to the landing", 3, 0, TileCentre(1, 0, 27, 17)),
        Idle("the monster is seen", [](const Game& g, const Stretch&) { return g.comment->shown; }),
        closeMessage("close the sighting"),
        WalkInto("into the dark storage", 2, 0, TileCentre(3, 0, 25, 2)),
        toSpot("to the locker", TileCentre(2, 0, 17, 7), HidingPlace),
        Hold("hide", {Enter}, [](const Game& g, const Stretch&) { return g.player->hidden; }),
        Idle("inside", frames(30)),
        Hold("come out", {Enter}, [](const Game& g, const Stretch&) { return !g.player->hidden; }),
        WalkInto("through the tool room's top door", 3, 0, TileCentre(2, 0, 5, 5)),
        WalkInto("down to the entrance", 0, 1, TileCentre(3, 0, 3, 17)),
        toSpot("to the study-room key", {0, 1, 672, 448}, PickUpSpot),
        Hold("pick up the study-room key", {Enter}, [](const Game& g, const Stretch&) { return g.item->progress == 3; }),
        closeMessage("close the study-room key message"),
        WalkInto("up the stairs", 3, 0, TileCentre(0, 1, 13, 24)),
        Idle("the monster waits", [](const Game& g, const Stretch&) { return g.enemy->active; }),
        WalkInto("into the study room", 4, 0, TileCentre(3, 0, 24, 5)),
        toSpot("to the front-entrance key", {4, 0, 736, 640}, PickUpSpot),
        Hold("pick up the front-entrance key", {Enter}, [](const Game& g, const Stretch&) { return g.item->progress == 4; }),
        closeMessage("close the front-entrance key message"),
        WalkInto("to the entrance", 0, 1, TileCentre(4, 0, 20, 5)),
        Idle("the last chase", [](const Game& g, const Stretch&) { return g.item->progress == 5; }),
        WalkInto("out through the front doors", 1, 1, TileCentre(0, 1, 29, 28)),
        Idle("the epilogue", frames(3)),
        Hold("close the epilogue", {Enter}, state(GameClear)),
        Idle("the clear screen", frames(3)),
        Hold("leave the clear screen", {Enter}, state(Title)),
        Idle("the title again", frames(3)),
    };
}

}  // namespace story
