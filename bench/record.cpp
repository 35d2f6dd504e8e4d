// The frames the benchmark times, as the calls the game makes for them:
// recorded once, on the recording backend, for the floor (bench_bare) to
// draw with plain SDL calls. One file for the first title frame and one for
// each room's play frame (the same frame bench_game times, bench/rooms.h):
//
//   bench_record DIR    writes DIR/title.calls and DIR/<room>.calls
//
// Run it in the game's working directory (assets/). Each line of a file is a
// call, its words apart by spaces, a text last (a line break in it as \n):
//   picture HANDLE X Y W H PATH       a picture, or a cell of it (W 0: whole)
//   clear
//   image HANDLE X Y TRANSPARENT
//   scaled HANDLE CX CY SCALE ANGLE TRANSPARENT MIRROR
//   stretched HANDLE LEFT TOP RIGHT BOTTOM TRANSPARENT
//   text SIZE COLOUR X Y TEXT
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/rooms.h"
#include "kit/recording/recording.h"
#include "main/game.h"
#include "main/startup_error.h"

namespace {

using kit::recording::Event;
using kit::recording::Op;

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// The frame's calls since the log was cleared, each picture it draws named
// first.
bool Write(const std::string& file, const std::map<int, Event>& pictures) {
    std::ofstream out(file);
    int size = 16;  // the font size the backend starts with
    std::map<int, bool> named;
    auto name = [&](int handle) {
        if (named[handle]) return;
        named[handle] = true;
        const auto it = pictures.find(handle);
        if (it == pictures.end()) return;
        const Event& p = it->second;
        out << "picture " << handle << ' ' << p.x << ' ' << p.y << ' ' << p.x2 << ' ' << p.y2 << ' '
            << p.text << '\n';
    };
    for (const Event& e : kit::recording::Log()) {
        switch (e.op) {
            case Op::Clear: out << "clear\n"; break;
            case Op::FontSize:
                if (e.size > 0) size = e.size;
                break;
            case Op::DrawImage:
                name(e.handle);
                out << "image " << e.handle << ' ' << e.x << ' ' << e.y << ' ' << e.transparent
                    << '\n';
                break;
            case Op::DrawScaled:
                name(e.handle);
                out << "scaled " << e.handle << ' ' << e.x << ' ' << e.y << ' ' << e.scale << ' '
                    << e.angle << ' ' << e.transparent << ' ' << e.mirror << '\n';
                break;
            case Op::DrawStretched:
                name(e.handle);
                out << "stretched " << e.handle << ' ' << e.x << ' ' << e.y << ' ' << e.x2 << ' '
                    << e.y2 << ' ' << e.transparent << '\n';
                break;
            case Op::Text:
                out << "text " << size << ' ' << e.colour << ' ' << e.x << ' ' << e.y << ' '
                    << Escaped(e.text) << '\n';
                break;
            default: break;
        }
    }
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_record DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    kit::recording::Reset();
    kit::recording::SetAutoClock(true);
    std::unique_ptr<Game> g;
    try {
        g = CreateGame();
    } catch (const StartupError& e) {
        std::fprintf(stderr, "bench_record: %s\n", e.what());
        return 1;
    }
    Game& game = *g;
    std::map<int, Event> pictures;
    for (const Event& e : kit::recording::Events(Op::LoadImage)) pictures[e.handle] = e;

    bool ok = true;
    kit::recording::ClearLog();
    kit::ClearScreen();
    game.scene->UpdateTitle();
    kit::Present();
    ok = Write(dir + "/title.calls", pictures) && ok;

    ResetFrame(game);
    game.scene->state = Play;
    for (const bench::Room& room : bench::Rooms) {
        int x = 0, y = 0;
        if (!bench::StandingPlace(*game.collision, room, x, y)) continue;
        kit::recording::ClearLog();
        bench::DrawRoomFrame(game, room, x, y);
        ok = Write(dir + "/" + room.name + ".calls", pictures) && ok;
    }
    return ok ? 0 : 1;
}
