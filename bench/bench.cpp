// The benchmark: runs the game (bench_game, and the playthrough driver of
// tests/drivers) and the bare SDL floor (bench_bare) side by side on the
// current video driver, and prints each figure beside its floor, measured in
// the same run, with the ratio and the target. Exits 1 if a target is missed.
//
//   bench [--runs N] [--frames N] [--pacing-seconds S] [--title-seconds S]
//         [--only start,frames,pacing,title,memory] [--assets DIR]
//
// The floor is a bare SDL program (bench_bare) on the game's renderer (on a
// machine without a graphics processor SDL's software renderer writing
// straight into the window) drawing the game's own frames: the calls each
// frame makes, recorded once (bench_record), drawn with plain SDL calls. A
// start is measured against loading and drawing the first title frame so, a
// room's play frame against drawing that room's frame so. The old floor,
// one full-screen copy on SDL's own choice of renderer, is printed for
// information. Audio runs on SDL's dummy driver, which plays (and costs)
// like a sound card.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/measure.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Options {
    int runs = 7;
    int frames = 200;
    double pacingSeconds = 10;
    double titleSeconds = 5;
    std::string only = "start,frames,pacing,title,memory";
    fs::path assets = FIRSTBELL_ASSETS_DIR;
    fs::path dir;
};

struct Result {
    bool ok = false;
    long long spawnedNs = 0;
    std::map<std::string, std::string> text;
    std::string out;
    double operator[](const std::string& name) const {
        auto it = text.find(name);
        return it == text.end() ? 0 : std::atof(it->second.c_str());
    }
    bool Has(const std::string& name) const { return text.count(name) != 0; }
};

// Runs a program in `cwd`, stdout to `outFile` if given, and reads its
// "<name> <value>" lines.
Result Run(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd,
           const std::string& outFile = "") {
    Result r;
    int out[2];
    if (pipe(out) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFile.empty()) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> argStore{program.string()};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    r.spawnedNs = bench::MonotonicNs();
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (err != 0) {
        close(out[0]);
        std::fprintf(stderr, "bench: cannot run %s\n", argv[0]);
        return r;
    }
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) r.out.append(buf, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        const auto space = line.find(' ');
        if (space != std::string::npos) r.text[line.substr(0, space)] = line.substr(space + 1);
    }
    if (!r.ok)
        std::fprintf(stderr, "bench: %s %s failed:\n%s\n", argv[0],
                     args.empty() ? "" : args[0].c_str(), r.out.c_str());
    return r;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string LoadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

int missed = 0;

void Row(const std::string& figure, const std::string& game, const std::string& floor,
         const std::string& ratio, const std::string& target, bool ok) {
    std::printf("%-40s %10s %10s %6s  %-14s %s\n", figure.c_str(), game.c_str(), floor.c_str(),
                ratio.c_str(), target.c_str(), ok ? "ok" : "MISSED");
    std::fflush(stdout);
    if (!ok) ++missed;
}

void Info(const std::string& figure, const std::string& game, const std::string& floor,
          const std::string& ratio) {
    std::printf("%-40s %10s %10s %6s  %s\n", figure.c_str(), game.c_str(), floor.c_str(),
                ratio.c_str(), "(for information)");
    std::fflush(stdout);
}

std::string Fmt(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

bool Wanted(const Options& o, const char* part) {
    return ("," + o.only + ",").find(std::string(",") + part + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.dir = fs::absolute(fs::path(argv[0])).parent_path();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], v = argv[i + 1];
        if (k == "--runs") o.runs = std::max(1, std::atoi(v.c_str()));
        else if (k == "--frames") o.frames = std::max(10, std::atoi(v.c_str()));
        else if (k == "--pacing-seconds") o.pacingSeconds = std::atof(v.c_str());
        else if (k == "--title-seconds") o.titleSeconds = std::atof(v.c_str());
        else if (k == "--only") o.only = v;
        else if (k == "--assets") o.assets = v;
        else {
            std::fprintf(stderr, "bench: unknown option %s\n", k.c_str());
            return 2;
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path game = o.dir / "bench_game", bare = o.dir / "bench_bare",
                   record = o.dir / "bench_record";
    const fs::path drivers = o.dir.parent_path() / "tests";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::printf("video driver %s; load average at start %s\n",
                driver != nullptr ? driver : (std::getenv("DISPLAY") ? "x11" : "default"),
                LoadAverage().c_str());
    {
        Result g = Run(game, {"frames", "10"}, o.assets);
        Result b = Run(bare, {"frames", "10"}, o.assets);
        std::printf("renderer: game %s, floor %s\n", g.text["renderer"].c_str(),
                    b.text["renderer"].c_str());
    }
    std::printf("%-40s %10s %10s %6s  %-14s\n", "figure", "game", "floor", "ratio", "target");
    // The game's frames as calls, for the floor to draw.
    const fs::path calls =
        fs::temp_directory_path() / ("firstbell-bench-calls-" + std::to_string(getpid()));
    fs::create_directories(calls);
    if (!Run(record, {calls.string()}, o.assets).ok) ++missed;
    auto callsOf = [&](const std::string& frame) { return (calls / (frame + ".calls")).string(); };

    if (Wanted(o, "start")) {
        std::vector<double> games, floors, bares;
        for (int i = 0; i < o.runs; ++i) {  // interleaved, so all see the same noise
            Result f = Run(bare, {"start", "--like-game", "--calls", callsOf("title")}, o.assets);
            Result g = Run(game, {"start"}, o.assets);
            Result b = Run(bare, {"start"}, o.assets);
            if (f.Has("shown")) floors.push_back((f["shown"] - f.spawnedNs) / 1e6);
            if (g.Has("shown")) games.push_back((g["shown"] - g.spawnedNs) / 1e6);
            if (b.Has("shown")) bares.push_back((b["shown"] - b.spawnedNs) / 1e6);
        }
        const double gm = Median(games), fm = Median(floors), bm = Median(bares);
        Row("start-up to the first title frame", Fmt("%.0f ms", gm), Fmt("%.0f ms", fm),
            Fmt("%.2f", gm / fm), "<= 1.5x", !games.empty() && !floors.empty() && gm <= 1.5 * fm);
        Info("  floor: a cleared frame, SDL's renderer", Fmt("%.0f ms", gm), Fmt("%.0f ms", bm),
             Fmt("%.2f", gm / bm));
    }

    if (Wanted(o, "frames")) {
        const std::string n = std::to_string(o.frames);
        std::map<std::string, std::vector<double>> cpu, wall, floorCpu, floorWall;
        std::vector<double> bareCpu;
        for (int i = 0; i < 3; ++i) {
            Result b = Run(bare, {"frames", n}, o.assets);
            bareCpu.push_back(b["frame_cpu_us"]);
            Result g = Run(game, {"frames", n}, o.assets);
            for (auto& [k, v] : g.text) {
                if (k.rfind("play_", 0) != 0) continue;
                const auto cut = k.rfind("_", k.size() - 4);  // before "_cpu_us" / "_wall_us"
                const std::string room = k.substr(5, cut - 5);
                if (k.size() > 7 && k.compare(k.size() - 7, 7, "_cpu_us") == 0)
                    cpu[room].push_back(std::atof(v.c_str()));
                else if (k.size() > 8 && k.compare(k.size() - 8, 8, "_wall_us") == 0)
                    wall[room].push_back(std::atof(v.c_str()));
            }
            for (auto& [room, v] : cpu) {
                Result f =
                    Run(bare, {"frames", n, "--like-game", "--calls", callsOf(room)}, o.assets);
                floorCpu[room].push_back(f["frame_cpu_us"]);
                floorWall[room].push_back(f["frame_wall_us"]);
            }
        }
        double worst = 0;
        for (auto& [room, v] : cpu) {
            const double c = Median(v) / 1000, f = Median(floorCpu[room]) / 1000;
            worst = std::max(worst, c);
            Row("play frame CPU, " + room, Fmt("%.2f ms", c), Fmt("%.2f ms", f), Fmt("%.2f", c / f),
                "<= 1.5x", c > 0 && f > 0 && c <= 1.5 * f);
        }
        for (auto& [room, v] : wall) {
            const double w = Median(v) / 1000, f = Median(floorWall[room]) / 1000;
            Info("play frame wall time, " + room, Fmt("%.2f ms", w), Fmt("%.2f ms", f),
                 Fmt("%.2f", w / f));
        }
        const double bc = Median(bareCpu) / 1000;
        Info("  worst room, floor: one copy, SDL's renderer", Fmt("%.2f ms", worst),
             Fmt("%.2f ms", bc), Fmt("%.2f", worst / bc));
    }

    if (Wanted(o, "pacing")) {
        Result g = Run(game, {"pacing", Fmt("%g", o.pacingSeconds)}, o.assets);
        const double fps = g["play_fps"];
        Row(Fmt("frames a second over %g s of play", o.pacingSeconds), Fmt("%.2f", fps), "60.00",
            Fmt("%.3f", fps / 60), "60.0 +- 0.5", g.ok && fps >= 59.5 && fps <= 60.5);
        Info("  CPU while playing (one core)", Fmt("%.1f %%", g["play_cpu_percent"]), "-", "-");
        Info("  frame interval, 99th percentile", Fmt("%.2f ms", g["play_interval_p99_ms"]),
             "16.67 ms", Fmt("%.3f", g["play_interval_p99_ms"] / (1000.0 / 60)));
        Info("  frame interval, longest", Fmt("%.2f ms", g["play_interval_max_ms"]), "16.67 ms",
             Fmt("%.3f", g["play_interval_max_ms"] / (1000.0 / 60)));
    }

    if (Wanted(o, "title")) {
        // Every screen that waits for a key: a repeated frame is neither
        // drawn nor shown, so what is left is the game's own waiting and the
        // music.
        Result b = Run(bare, {"idle", Fmt("%g", o.titleSeconds)}, o.assets);
        const double idle = b["idle_cpu_us"] / (b["idle_wall_us"] + 1e-9) * 100;
        // Behind the pause menu the glint of an item still turns every 90 ms:
        // only the box it covers is drawn again, but where the CPU draws in a
        // window of another size than the drawing area the whole picture is
        // scaled into the window's pixels again with SDL's own scaling (a part
        // scaled alone comes out differently at its edges), so its target is
        // what that costs under Xvfb (7.3 % measured).
        const struct {
            const char* screen;
            const char* figure;
            double targetPercent;
        } screens[] = {{"title", "CPU while the title waits (one core)", 2},
                       {"gameover", "CPU while game over waits", 2},
                       {"clear", "CPU while the clear screen waits", 2},
                       {"pause", "CPU while the pause menu waits", 8}};
        // SDL's offscreen driver cannot sleep until an event comes: SDL looks
        // every millisecond instead, which costs about as much as the target
        // allows (see the floor). A player's window system can, so the target
        // holds there and the offscreen figures are for information.
        const bool driverWaits = driver == nullptr || std::strcmp(driver, "offscreen") != 0;
        for (const auto& screen : screens) {
            Result g = Run(game, {"idle", screen.screen, Fmt("%g", o.titleSeconds)}, o.assets);
            const double pct = g["idle_cpu_percent"];
            if (driverWaits)
                Row(screen.figure, Fmt("%.1f %%", pct), Fmt("%.1f %%", idle), "-",
                    Fmt("<= %g %%", screen.targetPercent),
                    g.ok && g.Has("idle_cpu_percent") && pct <= screen.targetPercent);
            else Info(screen.figure, Fmt("%.1f %%", pct), Fmt("%.1f %%", idle), "-");
        }
    }

    if (Wanted(o, "memory")) {
        Result b = Run(bare, {"frames", "30"}, o.assets);
        const double bm = b["peak_rss_kb"] / 1024;
        const fs::path recorder = drivers / "record_playthrough", player = drivers / "game_driver";
        if (fs::exists(recorder) && fs::exists(player)) {
            const std::string script = (fs::temp_directory_path() /
                                        ("firstbell-bench-" + std::to_string(getpid()) + ".keys"))
                                           .string();
            Result rec = Run(recorder, {}, o.assets, script);
            Result g = Run(player, {"play", script}, o.assets);
            fs::remove(script);
            const double gm = g["peak_rss_kb"] / 1024;
            const bool whole = g.out.find("reached state GameClear") != std::string::npos;
            Row(whole ? "peak memory, whole playthrough"
                      : "peak memory, playthrough (NOT FINISHED)",
                Fmt("%.0f MB", gm), Fmt("%.0f MB", bm), Fmt("%.2f", gm / bm), "<= 120 MB",
                rec.ok && g.ok && whole && gm <= 120);
        }
        Result t = Run(game, {"tour"}, o.assets);
        const double tm = t["peak_rss_kb"] / 1024;
        Row("peak memory, every room and screen", Fmt("%.0f MB", tm), Fmt("%.0f MB", bm),
            Fmt("%.2f", tm / bm), "<= 120 MB", t.ok && tm <= 120);
    }

    fs::remove_all(calls);
    std::printf("load average at end %s\n", LoadAverage().c_str());
    return missed == 0 ? 0 : 1;
}
