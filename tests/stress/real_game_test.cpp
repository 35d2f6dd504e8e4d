// The real game on the real SDL backend (offscreen video, dummy audio), run as
// its own process by game_driver with the recorded playthroughs: the whole
// story leaves no file behind in the working folder, and closing the game
// during each kind of wait, or on the game-over or clear screen, ends it at
// once with exit code 0.
#include <gtest/gtest.h>

#include "support/playthrough_script.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1;  // the child's standard output
};

Child Spawn(const std::vector<std::string>& args, const fs::path& cwd) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> store{GAME_DRIVER};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    c.out = pipeFds[0];
    return c;
}

// Reads the child's output to its end; returns its exit status.
int Finish(Child& c, std::string& output) {
    char buf[4096];
    for (ssize_t n; (n = read(c.out, buf, sizeof buf)) > 0;) output.append(buf, n);
    close(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    return status;
}

// Every file under the folder with its size and modification time.
std::map<std::string, std::string> Listing(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string what = e.is_directory() ? "dir" : std::to_string(e.file_size());
        what += " " + std::to_string(e.last_write_time().time_since_epoch().count());
        files[fs::relative(e.path(), dir).string()] = what;
    }
    return files;
}

TEST(RealGame, WholePlaythroughLeavesTheWorkingFolderAsItWas) {
    ASSERT_FALSE(PlaythroughScript().empty()) << "the playthrough could not be recorded";
    std::random_device rd;
    const fs::path work = fs::temp_directory_path() / ("firstbell-work-" + std::to_string(rd()));
    fs::copy(FIRSTBELL_ASSETS_DIR, work, fs::copy_options::recursive);
    const auto before = Listing(work);

    Child c = Spawn({"play", PlaythroughScript()}, work);
    ASSERT_GT(c.pid, 0);
    std::string out;
    const int status = Finish(c, out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("reached state GameClear"), std::string::npos) << out;
    EXPECT_NE(out.find("reached progress 5"), std::string::npos) << out;
    EXPECT_EQ(Listing(work), before) << "the game wrote to its working folder";
    fs::remove_all(work);
}

// Each closing signal during each kind of wait, and on the two screens that
// have none: the window's close, in the form a desktop session's end
// (SIGHUP), a terminal's Ctrl+C (SIGINT) or a process manager (SIGTERM)
// gives it.
struct Closing {
    int signal;
    const char* during;  // a kind of wait, or a screen: a scene state's name
};
// As ctest names the case (rather than the bytes of the pointer).
void PrintTo(const Closing& c, std::ostream* out) {
    *out << sigabbrev_np(c.signal) << " during " << c.during;
}

// The game-over and clear screens run frame after frame with no wait until
// Enter; the driver keeps the game on them. Game over is reached in the
// story of the catch (story::CaughtInTheLight), everything else in the whole
// one.
bool IsScreen(const std::string& during) { return during == "GameOver" || during == "GameClear"; }

class CloseDuring : public ::testing::TestWithParam<Closing> {};

// The driver names each wait as it begins, and a screen once it keeps the
// game on it; 30 ms into the first wait of the kind, or on the screen, the
// game is sent the signal and must be gone within a second, with exit code
// 0. On an idle machine it takes 40 to 100 ms; the second leaves room for a
// machine busy with other work (seen up to 400 ms at a load of 10 on two
// cores).
TEST_P(CloseDuring, EndsWithinASecondWithExitCodeZero) {
    const std::string kind = GetParam().during;
    const int signal = GetParam().signal;
    const std::string& script = kind == "GameOver" ? CaughtScript() : PlaythroughScript();
    ASSERT_FALSE(script.empty());
    std::vector<std::string> args{"play", script, "--report-waits"};
    if (IsScreen(kind)) args.insert(args.end(), {"--stay-on", kind});
    Child c = Spawn(args, FIRSTBELL_ASSETS_DIR);
    ASSERT_GT(c.pid, 0);
    std::string seen, line;
    bool found = false;
    char ch;
    while (!found && read(c.out, &ch, 1) == 1) {
        if (ch != '\n') {
            line += ch;
            continue;
        }
        seen += line + "\n";
        // "wait <pump> <ms> <kind>" or "stays <pump> <screen>": the kind last.
        const std::string first = line.substr(0, line.find(' '));
        const std::string last = line.substr(line.rfind(' ') + 1);
        found = (first == "wait" || first == "stays") && last == kind;
        line.clear();
    }
    ASSERT_TRUE(found) << "no " << kind << " in the playthrough:\n" << seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto sent = Clock::now();
    kill(c.pid, signal);
    // Reading to the end of its output ends when it has gone.
    std::string rest;
    const int status = Finish(c, rest);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                : "exit code " + std::to_string(WEXITSTATUS(status)));
    EXPECT_LT(ms, 1000) << "ended " << ms << " ms after the signal";
    RecordProperty("ms", static_cast<int>(ms));
    std::printf("%s during %s: gone after %lld ms\n", sigabbrev_np(signal), kind.c_str(),
                static_cast<long long>(ms));
}

std::vector<Closing> AllClosings() {
    std::vector<Closing> all;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        for (const char* during :
             {"title", "phase", "menu", "locked", "room", "pickup", "GameOver", "GameClear"})
            all.push_back({signal, during});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Waits, CloseDuring, ::testing::ValuesIn(AllClosings()),
                         [](const auto& param) {
                             return std::string(sigabbrev_np(param.param.signal)) + "_" +
                                    param.param.during;
                         });

}  // namespace
