// The benchmark: runs the game (bench_game) and the bare SDL floor
// (bench_bare) side by side on the current video driver and prints each
// figure beside its floor, measured in the same run, with the ratio and the
// target. Exits 1 if a target is missed.
//
//   bench [--runs N] [--frames N] [--pacing-seconds S] [--title-seconds S]
//         [--only start,frames,pacing,title,memory]
//
// bench_game and bench_bare are looked for beside this program; the game
// runs in the assets folder of the source tree (or --assets DIR).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
    std::map<std::string, double> values;
    std::string text;
};

// Runs a program in `cwd` with the audio on the dummy driver, and reads its
// "<name> <value>" lines.
Result Run(const fs::path& program, const std::vector<std::string>& args, const fs::path& cwd) {
    Result r;
    int out[2];
    if (pipe(out) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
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
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) r.text.append(buf, n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::istringstream lines(r.text);
    std::string name;
    double value;
    while (lines >> name >> value) r.values[name] = value;
    if (!r.ok) std::fprintf(stderr, "bench: %s %s failed:\n%s\n", argv[0],
                            args.empty() ? "" : args[0].c_str(), r.text.c_str());
    return r;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string LoadAverage() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    char buf[128] = "?";
    if (f != nullptr) {
        if (std::fgets(buf, sizeof buf, f) == nullptr) buf[0] = 0;
        std::fclose(f);
    }
    std::string s(buf);
    // The three averages only.
    std::istringstream in(s);
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

int missed = 0;

void Row(const std::string& figure, const std::string& game, const std::string& floor,
         const std::string& ratio, const std::string& target, bool ok) {
    std::printf("%-34s %12s %12s %7s  %-12s %s\n", figure.c_str(), game.c_str(), floor.c_str(),
                ratio.c_str(), target.c_str(), ok ? "ok" : "MISSED");
    std::fflush(stdout);
    if (!ok) ++missed;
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
    const fs::path game = o.dir / "bench_game", bare = o.dir / "bench_bare";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::printf("video driver: %s; load average at start: %s\n",
                driver != nullptr ? driver : (std::getenv("DISPLAY") ? "x11" : "default"),
                LoadAverage().c_str());
    std::printf("%-34s %12s %12s %7s  %-12s\n", "figure", "game", "floor", "ratio", "target");

    if (Wanted(o, "start")) {
        std::vector<double> games, bares;
        for (int i = 0; i < o.runs; ++i) {  // interleaved, so both see the same noise
            Result b = Run(bare, {"start"}, o.assets);
            Result g = Run(game, {"start"}, o.assets);
            if (b.ok && b.values.count("shown")) bares.push_back((b.values["shown"] - b.spawnedNs) / 1e6);
            if (g.ok && g.values.count("shown")) games.push_back((g.values["shown"] - g.spawnedNs) / 1e6);
        }
        const double gm = Median(games), bm = Median(bares);
        Row("start-up to the first title frame", Fmt("%.0f ms", gm), Fmt("%.0f ms", bm),
            Fmt("%.2f", gm / bm), "<= 1.5x", !games.empty() && gm <= 1.5 * bm);
    }

    if (Wanted(o, "frames")) {
        const std::string n = std::to_string(o.frames);
        std::map<std::string, std::vector<double>> cpu, wall;
        std::vector<double> bareCpu, bareWall;
        for (int i = 0; i < 3; ++i) {
            Result b = Run(bare, {"frames", n}, o.assets);
            Result g = Run(game, {"frames", n}, o.assets);
            bareCpu.push_back(b.values["frame_cpu_us"]);
            bareWall.push_back(b.values["frame_wall_us"]);
            for (auto& [k, v] : g.values) {
                if (k.rfind("play_", 0) != 0) continue;
                const std::string room = k.substr(5, k.rfind('_') - 5);
                if (k.size() > 7 && k.compare(k.size() - 7, 7, "_cpu_us") == 0) cpu[room].push_back(v);
                else if (k.size() > 8 && k.compare(k.size() - 8, 8, "_wall_us") == 0)
                    wall[room].push_back(v);
            }
        }
        const double bc = Median(bareCpu) / 1000, bw = Median(bareWall) / 1000;
        for (auto& [room, v] : cpu) {
            const double c = Median(v) / 1000;
            Row("play frame CPU, " + room, Fmt("%.2f ms", c), Fmt("%.2f ms", bc), Fmt("%.2f", c / bc),
                "<= 1.5x", c <= 1.5 * bc);
        }
        for (auto& [room, v] : wall) {
            const double w = Median(v) / 1000;
            Row("play frame wall, " + room, Fmt("%.2f ms", w), Fmt("%.2f ms", bw), Fmt("%.2f", w / bw),
                "(shown)", true);
        }
    }

    if (Wanted(o, "pacing")) {
        Result g = Run(game, {"pacing", Fmt("%g", o.pacingSeconds)}, o.assets);
        const double fps = g.values["play_fps"];
        Row(Fmt("frames a second over %g s of play", o.pacingSeconds), Fmt("%.2f", fps), "60.00",
            Fmt("%.3f", fps / 60), "60.0 +- 0.5", g.ok && fps >= 59.5 && fps <= 60.5);
    }

    if (Wanted(o, "title")) {
        Result b = Run(bare, {"idle", Fmt("%g", o.titleSeconds)}, o.assets);
        Result g = Run(game, {"title", Fmt("%g", o.titleSeconds)}, o.assets);
        const double idle = b.values["idle_cpu_us"] / (b.values["idle_wall_us"] + 1e-9) * 100;
        const double pct = g.values["title_cpu_percent"];
        Row("CPU while the title waits", Fmt("%.1f %%", pct), Fmt("%.1f %%", idle), "-",
            "<= 10 %", g.ok && pct <= 10);
    }

    if (Wanted(o, "memory")) {
        Result b = Run(bare, {"frames", "30"}, o.assets);
        Result g = Run(game, {"tour"}, o.assets);
        const double gm = g.values["peak_rss_kb"] / 1024, bm = b.values["peak_rss_kb"] / 1024;
        Row("peak resident memory", Fmt("%.0f MB", gm), Fmt("%.0f MB", bm), Fmt("%.2f", gm / bm),
            "<= 120 MB", g.ok && gm <= 120);
    }

    std::printf("load average at end: %s\n", LoadAverage().c_str());
    return missed == 0 ? 0 : 1;
}
