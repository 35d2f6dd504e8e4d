// The rooms the benchmark measures a play frame in, the place in each where
// the pupil stands, and that frame: shared by the game's side (bench_game)
// and the recorder of the frame's calls (bench_record), which must draw the
// very same frame.
#pragma once

#include "kit/kit.h"
#include "main/game.h"
#include "world/school.h"

namespace bench {

struct Room {
    const char* name;
    int x, y;
};
constexpr Room Rooms[] = {{"classroom", 0, 0},      {"corridor", 1, 0},   {"tool_room", 2, 0},
                          {"lower_corridor", 3, 0}, {"study_room", 4, 0}, {"entrance", 0, 1}};

inline bool FreeAt(const Collision& c, int wx, int wy, int left, int right, int top, int bottom) {
    for (int row = TileOf(wy + top); row <= TileOf(wy + bottom); ++row)
        for (int column = TileOf(wx + left); column <= TileOf(wx + right); ++column) {
            if (column < 0 || column >= Collision::Columns || row < 0 || row >= Collision::Rows)
                return false;
            if (c.cells[column][row] != c.tiles[Free]) return false;
        }
    return true;
}

// A place in the room where a frame of standing still moves nobody on: the
// floor under the pupil's feet and around them, as far as the stairs reach.
inline bool StandingPlace(const Collision& c, const Room& room, int& x, int& y) {
    for (int radius = 0; radius < 900; radius += 32) {
        for (int dy = -radius; dy <= radius; dy += 32) {
            for (int dx = -radius; dx <= radius; dx += 32) {
                x = RoomWidth / 2 + dx;
                y = RoomHeight / 2 + dy;
                if (y < 80 || y > RoomHeight - 80 || x < 80 || x > RoomWidth - 80) continue;
                const int wx = WorldX(x, room.x), wy = WorldY(y, room.y);
                if (FreeAt(c, wx, wy, -80, 80, -26, 58)) return true;
            }
        }
    }
    return false;
}

// One play frame in the room with the pupil standing at (x, y), nobody
// talking: the frame the benchmark times.
inline void DrawRoomFrame(Game& game, const Room& room, int x, int y) {
    game.collision->roomX = room.x;
    game.collision->roomY = room.y;
    game.player->x = x;
    game.player->y = y;
    game.comment->shown = false;
    kit::ClearScreen();
    PlayFrame(game);
    kit::Present();
}

}  // namespace bench
