// The real game on the real SDL backend, played by a script instead of a
// player: start-up, CreateGame and RunGame exactly as the game's main runs
// them, with keys pushed into SDL's event queue before each frame through the
// backend's pump hook. Run it in the game's working directory.
//
//   game_driver play SCRIPT [--until-pump N] [--paced] [--report-waits]
//                    [--stay-on STATE] [--probe FILE]...
//       plays the keys that record_playthrough wrote; quits after pump N (or
//       the script's last); prints what it reached and every wait if asked.
//       With --stay-on (a scene state's name: GameOver, GameClear, ...) it
//       holds no more keys once a frame begins in that state, and never
//       quits: the game stays on that screen until something else ends it;
//       it prints "stays <pump> STATE" then.
//       With --freeze-in-chase N, once N frames of play have begun with the
//       chase's music on and the pause menu closed, it prints "frozen
//       <pump>" and stops itself (SIGSTOP) with that chase on screen, for a
//       screenshot; --captions on|off asks for captions as the game's own
//       command line does.
//       With --probe, before quitting it loads FILE once more through the kit
//       and draws or plays it (a picture, a sound, or the font: text), and
//       prints "probe drawn FILE", "probe nothing FILE", "probe played FILE"
//       or "probe silent FILE"; --probe may be given again for more files
//   game_driver soak SECONDS SEED
//       random keys held for random spans, paced, for SECONDS; prints the
//       resident memory once a second
//
// On the way out it prints "reached ..." lines and "peak_rss_kb <n>". A grid
// file or the collision sheet that cannot be used stops start-up with the
// game's own message and exit code 1.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/command_line.h"
#include "kit/kit.h"
#include "kit/sdl/hooks.h"
#include "main/game.h"
#include "support/key_bits.h"
#include "support/process_memory.h"
#include "support/sdl_events.h"

namespace {

// --- keys -------------------------------------------------------------------

// The SDL key that a player presses for one of the game's keys.
SDL_Scancode SdlKey(int gameKey) {
    switch (gameKey) {
        case kit::key::Right: return SDL_SCANCODE_RIGHT;
        case kit::key::Left: return SDL_SCANCODE_LEFT;
        case kit::key::Down: return SDL_SCANCODE_DOWN;
        case kit::key::Up: return SDL_SCANCODE_UP;
        case kit::key::Enter: return SDL_SCANCODE_RETURN;
        case kit::key::Space: return SDL_SCANCODE_SPACE;
        case kit::key::Esc: return SDL_SCANCODE_ESCAPE;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

// Holds exactly the keys of the bit set (support/key_bits.h).
void Hold(int bits) {
    static sdl_events::KeyHand hand;
    std::set<SDL_Scancode> keys;
    for (int i = 0; i < key_bits::Count; ++i)
        if (bits & (1 << i)) keys.insert(SdlKey(key_bits::Keys[i]));
    hand.Hold(keys);
}

// --- the game -----------------------------------------------------------------

Game* game = nullptr;
int pumps = 0;
std::set<std::string> reached;

const char* StateName(int s) {
    static const char* names[] = {"Reset", "Continue", "Title",    "Play",
                                  "Quit",  "GameOver", "GameClear"};
    return s >= 0 && s <= 6 ? names[s] : "?";
}

// Runs the game as main does; the hooks are set by the caller.
int RunTheGame() {
    kit::sdl::SetInstanceName(("firstbell-driver-" + std::to_string(getpid())).c_str());
    switch (kit::Start()) {
        case kit::StartResult::Ok: break;
        case kit::StartResult::AlreadyRunning: return 0;
        case kit::StartResult::Failed: return 1;
    }
    sdl_events::GiveFocus();
    int code = 0;
    try {
        auto g = CreateGame();
        game = g.get();
        RunGame(*g);
        game = nullptr;
    } catch (const std::exception& e) {  // as the game's main: a StartupError or any other
        std::fprintf(stderr, "firstbell: %s\n", e.what());
        code = 1;
    }
    kit::End();
    for (const std::string& r : reached) std::printf("reached %s\n", r.c_str());
    std::printf("pumps %d\npeak_rss_kb %ld\n", pumps, process_memory::PeakRssKb());
    std::fflush(stdout);
    return code;
}

void Note() {
    if (game == nullptr) return;
    reached.insert(std::string("state ") + StateName(game->scene->state));
    if (game->scene->state == Play) {
        reached.insert("progress " + std::to_string(game->item->progress));
        reached.insert("room " + std::to_string(game->collision->roomX) + "," +
                       std::to_string(game->collision->roomY));
    }
}

// --- play a script ----------------------------------------------------------------

std::map<int, int> script;  // pump -> keys
std::vector<std::string> probes;

bool Ink() {
    const kit::sdl::Screen s = kit::sdl::ReadScreen();
    for (const auto& p : s.pixels)
        if (p.r != 0 || p.g != 0 || p.b != 0) return true;
    return false;
}

// Loads the probed file again and draws or plays it.
void Probe(const std::string& probe) {
    const auto ends = [](const std::string& s, const char* tail) {
        const std::string t(tail);
        return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
    };
    if (ends(probe, ".mp3")) {
        const int sound = kit::LoadSound(probe.c_str());
        kit::PlaySound(sound, kit::PlayMode::Loop);
        std::printf("probe %s %s\n", kit::sdl::VoicesPlaying(sound) > 0 ? "played" : "silent",
                    probe.c_str());
        kit::StopSound(sound);
        return;
    }
    kit::ClearScreen();
    if (ends(probe, ".otf")) {  // the font is opened by its fixed name
        kit::SetFontSize(24);
        kit::DrawText(100, 100, kit::MakeColour(255, 255, 255), "操作説明 Enter");
    } else {
        const int picture = kit::LoadImage(probe.c_str());
        if (picture ==
            -1) {  // a failed load: the handle draws nothing, no need to read the screen back
            std::printf("probe nothing %s\n", probe.c_str());
            return;
        }
        kit::DrawImage(0, 0, picture, true);
        kit::DrawScaled(960, 540, 1.5, 0.0, picture, true, true);
        kit::DrawStretched(100, 100, 164, 164, picture, true);
    }
    std::printf("probe %s %s\n", Ink() ? "drawn" : "nothing", probe.c_str());
    kit::ClearScreen();
}
int lastPump = 0;
bool reportWaits = false;
std::string stayOn;
int freezeInChase = 0;

// Stops the process with the chase on screen once it has run its course
// this far; the test that asked looks, then ends the process.
void FreezeInChase() {
    static int chaseFrames = 0;
    if (freezeInChase == 0 || game == nullptr) return;
    if (game->scene->state != Play || !game->enemy->bgmOn || game->menu->open) return;
    if (++chaseFrames < freezeInChase) return;
    std::printf("frozen %d\n", pumps);
    std::fflush(stdout);
    std::raise(SIGSTOP);
}
// Where the frame stood at its pump, to tell the waits apart.
struct FrameStart {
    int state, roomX, roomY, progress;
    bool hidden, menuOpen;
} frameStart{};

// What kind of wait the game is in: the title's, the pause menu's, a locked
// door's, a room change's, a pick-up's or hiding's, or one between phases.
const char* WaitKind(int ms) {
    const Game& g = *game;
    if (frameStart.state == Title && ms == 100) return "title";
    if (frameStart.state != Play) return "phase";
    if ((g.menu->open || frameStart.menuOpen) && ms == 100) return "menu";
    if (g.comment->locked && ms == 100) return "locked";
    if (ms == 300 &&
        (g.collision->roomX != frameStart.roomX || g.collision->roomY != frameStart.roomY))
        return "room";
    if (ms == 300 &&
        (g.item->progress != frameStart.progress || g.player->hidden != frameStart.hidden))
        return "pickup";
    return "phase";
}

int PlayScript(const std::string& path, int untilPump, bool paced) {
    std::ifstream in(path);
    std::string word;
    int a = 0, b = 0;
    while (in >> word) {
        if (word == "pump" && in >> a >> b) script[a] = b;
        else if (word == "pumps" && in >> a) lastPump = a;
    }
    if (lastPump == 0) {
        std::fprintf(stderr, "game_driver: no script in %s\n", path.c_str());
        return 2;
    }
    if (untilPump > 0) lastPump = std::min(lastPump, untilPump);
    kit::sdl::SetPacing(paced);
    kit::sdl::OnPump([] {
        ++pumps;
        Note();
        FreezeInChase();
        if (game != nullptr)
            frameStart = {game->scene->state,   game->collision->roomX, game->collision->roomY,
                          game->item->progress, game->player->hidden,   game->menu->open};
        // On the screen asked for: no more keys, and no quit.
        static bool staying = false;
        if (!staying && game != nullptr && StateName(game->scene->state) == stayOn) {
            std::printf("stays %d %s\n", pumps, stayOn.c_str());
            std::fflush(stdout);
            staying = true;
        }
        if (staying) {
            Hold(0);
            return;
        }
        if (pumps > lastPump) {
            Hold(0);
            if (pumps == lastPump + 1)
                for (const std::string& probe : probes) Probe(probe);
            sdl_events::PushQuit();
            return;
        }
        auto it = script.find(pumps);
        Hold(it == script.end() ? 0 : it->second);
    });
    // A press lasts until the game's next wait.
    kit::sdl::OnWait([](int ms) {
        if (reportWaits && game != nullptr) {
            std::printf("wait %d %d %s\n", pumps, ms, WaitKind(ms));
            std::fflush(stdout);
        }
        Hold(0);
    });
    return RunTheGame();
}

// --- soak ---------------------------------------------------------------------------

int Soak(double seconds, unsigned seed) {
    static std::mt19937 random;
    random.seed(seed);
    static Uint64 end = 0, nextSample = 0;
    static int keys = 0, span = 0;
    static double secondsLimit = 0;
    secondsLimit = seconds;
    kit::sdl::OnPump([] {
        ++pumps;
        Note();
        const Uint64 now = SDL_GetTicks64();
        if (end == 0) {
            end = now + static_cast<Uint64>(secondsLimit * 1000);
            nextSample = now;
        }
        if (now >= nextSample) {
            std::printf("rss_kb %llu %ld\n", static_cast<unsigned long long>(now / 1000),
                        process_memory::RssKb());
            std::fflush(stdout);
            nextSample += 1000;
        }
        if (now >= end) {
            Hold(0);
            sdl_events::PushQuit();
            return;
        }
        if (span-- <= 0) {
            // One or two keys, held from one frame to two seconds.
            keys = 1 << (random() % key_bits::Count);
            if (random() % 4 == 0) keys |= 1 << (random() % key_bits::Count);
            span = static_cast<int>(random() % 120);
        }
        int held = keys;
        // Quitting from the title would end the soak early: no Enter on the
        // last entry, nor with Down held (it moves the cursor there first).
        if (game != nullptr && game->scene->state == Title &&
            (game->scene->cursor == Scene::QuitEntry || (held & key_bits::Bit(kit::key::Down))))
            held &= ~key_bits::Bit(kit::key::Enter);
        Hold(held);
    });
    kit::sdl::OnWait([](int) { Hold(0); });
    return RunTheGame();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "play" && argc > 2) {
        int until = 0;
        bool paced = false;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--until-pump") == 0 && i + 1 < argc)
                until = std::atoi(argv[++i]);
            else if (std::strcmp(argv[i], "--paced") == 0) paced = true;
            else if (std::strcmp(argv[i], "--report-waits") == 0) reportWaits = true;
            else if (std::strcmp(argv[i], "--stay-on") == 0 && i + 1 < argc) stayOn = argv[++i];
            else if (std::strcmp(argv[i], "--probe") == 0 && i + 1 < argc)
                probes.push_back(argv[++i]);
            else if (std::strcmp(argv[i], "--freeze-in-chase") == 0 && i + 1 < argc)
                freezeInChase = std::atoi(argv[++i]);
        }
        std::string error;
        kit::AskForCaptions(kit::command_line::CaptionsFromArguments(argc, argv, &error));
        if (!error.empty()) std::fprintf(stderr, "game_driver: %s\n", error.c_str());
        return PlayScript(argv[2], until, paced);
    }
    if (mode == "soak" && argc > 3)
        return Soak(std::atof(argv[2]), static_cast<unsigned>(std::atoi(argv[3])));
    std::fprintf(stderr,
                 "usage: game_driver play SCRIPT [--until-pump N] [--paced] [--report-waits] "
                 "[--stay-on STATE] [--freeze-in-chase N] [--captions on|off] "
                 "[--probe FILE]...\n"
                 "       game_driver soak SECONDS SEED\n");
    return 2;
}
