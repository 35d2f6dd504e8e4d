// The whole story on the shipped maps as the playthrough bot's tasks, from
// the title through a new game, the pause menu, a locked door, every key, the
// sighting and the first chase, hiding, the monster by the study room, the
// last chase and the escape, to the clear screen and the title again.
//
// The playthrough tests add their checks to it (or to the part of it they
// play before going their own way), record_playthrough records it (and the
// catch in the light) for the real backend, and the soak starts games from
// places along it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "main/game.h"
#include "support/playthrough_bot.h"

namespace story {

bool InRoom(const playthrough::Place& p, int roomX, int roomY);

// Walks until the item layer's box of the pupil takes in a spot of the kind
// (a pick-up spot or the hiding place) in the room of `toward`.
playthrough::Task WalkToSpot(const Game& game, std::string name, playthrough::Place toward,
                             int kind);

// Holds Enter until the message window has closed.
playthrough::Task CloseMessage(std::string name);

// The whole story. Every task has its own name.
std::vector<playthrough::Task> WholeStory(const Game& game);

// A story (the whole one, or the same with a test's checks) as far as the
// dark storage after the sighting; then out onto its lit floor, and no
// hiding, until the monster catches the pupil; the game-over screen, and
// Enter back to the title.
std::vector<playthrough::Task> CaughtInTheLight(std::vector<playthrough::Task> story);

// The tasks up to and including the one named `last`.
std::vector<playthrough::Task> Through(std::vector<playthrough::Task> tasks,
                                       const std::string& last);

// Adds a check to the task named `task`, run when that task is over (after
// any check it has already).
void CheckAt(std::vector<playthrough::Task>& tasks, const std::string& task,
             std::function<void(const Game&, const playthrough::Stretch&)> check);

}  // namespace story
