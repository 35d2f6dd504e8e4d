// The game's side of the benchmark: the real game on the real SDL backend,
// started and driven as a player would, with figures printed as
// "<name> <value>" lines for the benchmark to read.
//
//   bench_game start      print "shown <monotonic ns>" when the first title
//                         frame is on screen, then exit
//   bench_game frames N   N play frames in each room with pacing off; the
//                         CPU and wall time of one frame, room by room
//   bench_game pacing S   S seconds of play with pacing on: frames a second
//   bench_game title S    S seconds on the title screen: CPU use
//   bench_game idle SCREEN S   the same on another screen that waits for a
//                         key: pause (the menu open in the classroom),
//                         gameover, clear
//   bench_game tour       every room, the message window, the pause menu and
//                         the three full-screen pictures: peak memory
//
// Run it in the game's working directory (assets/).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/measure.h"
#include "bench/rooms.h"
#include "kit/kit.h"
#include "kit/sdl/hooks.h"
#include "main/game.h"
#include "main/startup_error.h"
#include "tests/support/process_memory.h"
#include "tests/support/sdl_events.h"
#include "world/school.h"

namespace {

// The game holds while its window is inactive; a bare X server without a
// window manager gives no window the keyboard by itself, and the offscreen
// driver never does.
void TakeFocus() {
    SDL_Window* w = SDL_GetWindowFromID(kit::sdl::WindowId());
    if (w == nullptr) return;
    SDL_RaiseWindow(w);
    SDL_SetWindowInputFocus(w);
    // The offscreen driver never gives its window the keyboard: no waiting
    // for it (that would count half a second into the start-up).
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    for (int i = 0; !offscreen && i < 50 && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) == 0;
         ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    // Where the window has not got the keyboard, say it has.
    sdl_events::GiveFocus();
}

std::unique_ptr<Game> StartGame() {
    kit::sdl::SetInstanceName("firstbell-bench");
    if (kit::Start() != kit::StartResult::Ok) {
        std::fprintf(stderr, "bench_game: the platform did not start\n");
        std::exit(1);
    }
    TakeFocus();
    try {
        return CreateGame();
    } catch (const StartupError& e) {
        std::fprintf(stderr, "bench_game: %s\n", e.what());
        std::exit(1);
    }
}

void PrintRenderer() {
    SDL_RendererInfo info{};
    SDL_Renderer* r = kit::sdl::GetVideo().renderer;
    if (r != nullptr && SDL_GetRendererInfo(r, &info) == 0) std::printf("renderer %s\n", info.name);
}

void Finish() {
    PrintRenderer();
    if (std::getenv("BENCH_SMAPS") != nullptr) {  // where the memory is, by mapping
        std::string cmd =
            "awk '/^[0-9a-f]+-/{n=$6} /^Rss:/{r[n]+=$2} END{for(k in r) if (r[k]>500) print r[k], "
            "k}' /proc/" +
            std::to_string(getpid()) + "/smaps | sort -rn >&2";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "no smaps\n");
    }
    std::printf("peak_rss_kb %ld\n", process_memory::PeakRssKb());
    std::fflush(stdout);
    kit::End();
}

// --- start-up -------------------------------------------------------------

// The title is on screen once the first title frame has been shown: the
// first showing of the drawing area after a pump that found the Title state
// (the title's own wait shows it; the reset frame's present, which comes
// before, shows black).
int Start() {
    static bool titleFrame = false;
    static Game* game = nullptr;
    kit::sdl::OnPump([] {
        if (game != nullptr && game->scene->state == Title) titleFrame = true;
    });
    kit::sdl::OnShown([] {
        if (!titleFrame) return;
        std::printf("shown %lld\n", bench::MonotonicNs());
        std::fflush(stdout);
        std::_Exit(0);
    });
    auto g = StartGame();
    game = g.get();
    RunGame(*g);
    std::fprintf(stderr, "bench_game: the title never showed\n");
    return 1;
}

// --- frame cost -------------------------------------------------------------

// Every picture decoded and uploaded, as after the first seconds of a game,
// so that no frame measured pays for it (the decoding runs on another thread
// and would count in the process's CPU time).
void SettleLoading() { kit::Wait(2000); }

// A new game in play, unpaced, every picture loaded. Every frame is drawn
// and shown in full: standing still, the frames measured repeat one another,
// and a repeated frame is neither drawn nor shown (what a frame costs is
// what a frame costs while anything moves).
std::unique_ptr<Game> StartPlaying() {
    kit::sdl::SetPacing(false);
    kit::sdl::SetFrameReuse(false);
    auto g = StartGame();
    SettleLoading();
    ResetFrame(*g);
    g->scene->state = Play;
    return g;
}

int Frames(int n) {
    auto g = StartPlaying();
    Game& game = *g;
    for (const bench::Room& room : bench::Rooms) {
        int x = 0, y = 0;
        if (!bench::StandingPlace(*game.collision, room, x, y)) {
            std::fprintf(stderr, "bench_game: no place to stand in the %s\n", room.name);
            continue;
        }
        auto frame = [&] {
            kit::Pump();
            bench::DrawRoomFrame(game, room, x, y);
        };
        for (int i = 0; i < 30; ++i) frame();
        bench::Stopwatch watch;
        for (int i = 0; i < n; ++i) frame();
        watch.Report((std::string("play_") + room.name).c_str(), n);
    }
    Finish();
    return 0;
}

// What each kind of drawing costs, one at a time, in the classroom.
int Parts(int n) {
    auto g = StartPlaying();
    Game& game = *g;
    // The renderer queues its work: flushing after each call times the call.
    // (The CPU's renderer draws into the backend's own pixels, not the window.)
    SDL_Renderer* renderer = kit::sdl::GetVideo().renderer;
    auto time = [&](const char* name, auto work) {
        for (int i = 0; i < 5; ++i) work();
        SDL_RenderFlush(renderer);
        bench::Stopwatch watch;
        for (int i = 0; i < n; ++i) {
            work();
            SDL_RenderFlush(renderer);
        }
        watch.Report(name, n);
    };
    time("clear", [] { kit::ClearScreen(); });
    time("room", [&] { game.map->Draw(0, 0); });
    time("furniture", [&] { game.tool->Draw(0, 0); });
    time("pupil", [&] { game.player->Draw(); });
    game.enemy->visible = true;
    time("monster", [&] { game.enemy->Draw(); });
    time("message", [&] {
        game.comment->Update(0, 0, game.player.get(), game.enemy.get(), game.scene.get());
    });
    time("key_help", DrawKeyHelp);
    time("present", [] { kit::Present(); });
    time("title", [&] { kit::DrawImage(0, 0, game.scene->titleImage, false); });
    Finish();
    return 0;
}

// --- pacing -----------------------------------------------------------------

// New game from the title, close the opening message, then walk left and
// right in the classroom; frames are counted over `seconds` of play.
int Pacing(double seconds) {
    auto g = StartGame();
    static Game* game = g.get();
    static sdl_events::KeyHand keys;
    static int playFrames = 0;
    static long long firstNs = 0, lastNs = 0, firstCpuNs = 0, lastCpuNs = 0;
    static std::vector<double> intervalsMs;
    static double limit = 0;
    static bool done = false;
    limit = seconds;
    kit::sdl::OnPump([] {
        // After the quit the loop still asks before each phase it ends.
        if (done) return;
        const int state = game->scene->state;
        if (state == Title) {
            keys.Hold({SDL_SCANCODE_RETURN});
            return;
        }
        if (state != Play) {
            keys.Hold({});
            return;
        }
        const long long now = bench::MonotonicNs();
        if (game->comment->shown) {  // the opening message: closed at once
            keys.Hold({SDL_SCANCODE_RETURN});
            return;
        }
        if (firstNs == 0) {
            firstNs = now;
            firstCpuNs = bench::ProcessCpuNs();
        } else {
            intervalsMs.push_back((now - lastNs) / 1e6);
        }
        lastNs = now;
        lastCpuNs = bench::ProcessCpuNs();
        ++playFrames;
        if ((now - firstNs) / 1e9 >= limit) {
            done = true;
            sdl_events::PushQuit();
            return;
        }
        keys.Hold({(playFrames / 40) % 2 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT});
    });
    RunGame(*g);
    const double elapsed = (lastNs - firstNs) / 1e9;
    std::printf("play_fps %.3f\nplay_frames %d\n", (playFrames - 1) / elapsed, playFrames - 1);
    // What keeping time costs and how evenly it keeps it: the CPU of the
    // whole process while playing, and how far the slowest frames stray
    // from a sixtieth of a second.
    std::printf("play_cpu_percent %.2f\n", 100.0 * (lastCpuNs - firstCpuNs) / (lastNs - firstNs));
    if (!intervalsMs.empty()) {
        std::sort(intervalsMs.begin(), intervalsMs.end());
        const double p99 = intervalsMs[intervalsMs.size() * 99 / 100];
        std::printf("play_interval_p99_ms %.3f\nplay_interval_max_ms %.3f\n", p99,
                    intervalsMs.back());
    }
    Finish();
    return 0;
}

// --- title --------------------------------------------------------------

int Idle(const std::string& screen, double seconds) {
    auto g = StartGame();
    static Game* game = g.get();
    static std::string shown;
    shown = screen;
    static double limit = 0;
    static long long startNs = 0, startCpu = 0;
    static bool done = false;
    limit = seconds;
    static sdl_events::KeyHand keys;
    kit::sdl::OnPump([] {
        if (done) return;
        const long long now = bench::MonotonicNs();
        if (startNs == 0) {
            // Three seconds for every picture to be decoded and uploaded:
            // then the screen only waits.
            startNs = now + 3'000'000'000LL;
            if (shown == "gameover") game->scene->state = GameOver;
            if (shown == "clear") game->scene->state = GameClear;
            if (shown == "pause") {
                game->scene->state = Play;
                game->menu->open = true;
            }
            return;
        }
        if (startCpu == 0 && now >= startNs) {
            startNs = now;
            startCpu = bench::ProcessCpuNs();
        }
        if (startCpu != 0 && (now - startNs) / 1e9 >= limit) {
            const double cpu = (bench::ProcessCpuNs() - startCpu) / double(now - startNs);
            std::printf("idle_cpu_percent %.2f\n", 100.0 * cpu);
            done = true;
            sdl_events::PushQuit();
        }
    });
    RunGame(*g);
    Finish();
    return 0;
}

// --- memory -----------------------------------------------------------------

int Tour() {
    kit::sdl::SetPacing(false);
    auto g = StartGame();
    Game& game = *g;
    auto frame = [&](auto work) {
        kit::Pump();
        kit::ClearScreen();
        work();
        kit::Present();
    };
    for (int i = 0; i < 5; ++i) frame([&] { game.scene->UpdateTitle(); });
    ResetFrame(game);
    game.scene->state = Play;
    for (const bench::Room& room : bench::Rooms) {
        for (int progress = 0; progress <= 5; ++progress) {
            game.collision->roomX = room.x;
            game.collision->roomY = room.y;
            game.item->progress = progress;
            game.comment->shown = true;
            game.enemy->visible = true;
            frame([&] { PlayFrame(game); });
        }
    }
    game.menu->open = true;
    frame([&] { PlayFrame(game); });
    game.menu->open = false;
    frame([&] { game.scene->UpdateGameOver(); });
    frame([&] { game.scene->UpdateGameClear(); });
    Finish();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "start";
    const double arg = argc > 2 ? std::atof(argv[2]) : 0;
    if (mode == "start") return Start();
    if (mode == "frames") return Frames(arg > 0 ? static_cast<int>(arg) : 200);
    if (mode == "pacing") return Pacing(arg > 0 ? arg : 10);
    if (mode == "title") return Idle("title", arg > 0 ? arg : 5);
    if (mode == "idle" && argc > 2) {
        const double s = argc > 3 ? std::atof(argv[3]) : 0;
        return Idle(argv[2], s > 0 ? s : 5);
    }
    if (mode == "tour") return Tour();
    if (mode == "parts") return Parts(arg > 0 ? static_cast<int>(arg) : 100);
    std::fprintf(stderr, "bench_game: unknown mode %s\n", mode.c_str());
    return 2;
}
