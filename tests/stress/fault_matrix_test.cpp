// Every file the game reads, broken in turn four ways: missing, empty, cut in
// half and replaced by random bytes of the same length, in a copy of the
// assets folder (the other files linked in). The real game on the real SDL
// backend (offscreen video, dummy audio) then starts and plays the first
// stretch of the recorded playthrough (the title, a new game, the opening
// message, the pause menu), and before quitting loads the broken file once
// more and draws or plays it.
//
// A broken grid file or collision sheet stops start-up with a message naming
// the file and exit code 1: the game cannot be played without them. (A grid
// cut exactly at the end of a line is a smaller grid, whole by its format:
// the cells it no longer reaches keep 0 and the game plays on.)
// Anything else: the game plays on and exits with code 0; a broken picture
// draws nothing and a broken sound plays nothing, except a file cut in half,
// which may keep what its first half holds.
//
// And with every picture, sound and the font broken at once, each way, the
// whole story still plays to the clear screen.
//
// And the small broken pictures that once crashed, froze or swamped the game
// (support/broken_pictures.h), each at the title's name: the game plays on,
// saying so once.
//
// Then what may stand at a file's name instead of the file: a folder, a
// named pipe, a link to an endless device, a file far over the bound the
// game reads (sparse). A grid or the collision sheet so replaced stops
// start-up at once, naming the file, without reading it (no more time or
// memory than a missing file takes). Every picture, sound and the font so
// replaced at once: the game plays on, each drawing or playing nothing.
#include <gtest/gtest.h>

#include "support/broken_pictures.h"
#include "support/case_name.h"
#include "support/odd_files.h"
#include "support/playthrough_script.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Fault { Missing, Empty, Cut, Random };
const char* Name(Fault f) {
    switch (f) {
        case Fault::Missing: return "missing";
        case Fault::Empty: return "empty";
        case Fault::Cut: return "cut";
        case Fault::Random: return "random";
    }
    return "?";
}

// Every file the game reads, relative to the assets folder (the font's
// subset is the browser's).
std::vector<std::string> GameFiles() {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(FIRSTBELL_ASSETS_DIR)) {
        if (!e.is_regular_file() || e.path().filename() == "fbgothic-web.otf")
            continue;  // the browser's
        // Another language's pictures (en/RuvoImg/...): the driver plays in
        // Japanese and never loads them; they go through the same loader.
        const std::string top = fs::relative(e.path(), FIRSTBELL_ASSETS_DIR).begin()->string();
        if (top.size() <= 3 &&
            std::all_of(top.begin(), top.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            continue;
        const std::string ext = e.path().extension().string();
        if (ext == ".png" || ext == ".mp3" || ext == ".csv" || ext == ".otf")
            files.push_back(fs::relative(e.path(), FIRSTBELL_ASSETS_DIR).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool IsGrid(const std::string& f) {
    return f.size() > 4 && f.compare(f.size() - 4, 4, ".csv") == 0;
}
bool IsSheet(const std::string& f) { return f == "RuvoImg/collisioncheck.png"; }
bool IsSound(const std::string& f) {
    return f.size() > 4 && f.compare(f.size() - 4, 4, ".mp3") == 0;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A copy of the assets folder: every file a link to the real one, but the
// broken ones, which are written (or left out) as the fault says, or made the
// odd thing.
class BrokenAssets {
public:
    BrokenAssets(const std::vector<std::string>& broken, Fault fault)
        : BrokenAssets(broken, [fault](const fs::path& at, const std::string& bytes) {
              Write(at, bytes, fault);
          }) {}
    BrokenAssets(const std::vector<std::string>& broken, oddfiles::Odd odd)
        : BrokenAssets(broken, [odd](const fs::path& at, const std::string& bytes) {
              if (!oddfiles::Make(at, odd, bytes)) ADD_FAILURE() << "cannot make " << at;
          }) {}
    // The file replaced by these bytes.
    BrokenAssets(const std::vector<std::string>& broken, const std::string& bytes)
        : BrokenAssets(broken, [&bytes](const fs::path& at, const std::string&) {
              std::ofstream(at, std::ios::binary) << bytes;
          }) {}
    ~BrokenAssets() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

private:
    using Breaker = std::function<void(const fs::path& at, const std::string& realBytes)>;
    BrokenAssets(const std::vector<std::string>& broken, const Breaker& breaker) {
        std::random_device rd;
        dir_ = fs::temp_directory_path() /
               ("firstbell-faults-" + std::to_string(rd()) + std::to_string(rd()));
        for (const auto& e : fs::recursive_directory_iterator(FIRSTBELL_ASSETS_DIR)) {
            const fs::path rel = fs::relative(e.path(), FIRSTBELL_ASSETS_DIR);
            if (e.is_directory()) {
                fs::create_directories(dir_ / rel);
                continue;
            }
            fs::create_directories((dir_ / rel).parent_path());
            if (std::find(broken.begin(), broken.end(), rel.string()) == broken.end()) {
                fs::create_symlink(e.path(), dir_ / rel);
                continue;
            }
            breaker(dir_ / rel, ReadAll(e.path()));
        }
    }

    static void Write(const fs::path& at, const std::string& bytes, Fault fault) {
        std::string out;
        switch (fault) {
            case Fault::Missing: return;
            case Fault::Empty: break;
            case Fault::Cut: out = bytes.substr(0, bytes.size() / 2); break;
            case Fault::Random: {
                std::mt19937 random(static_cast<unsigned>(bytes.size()));
                for (std::size_t i = 0; i < bytes.size(); ++i) out += static_cast<char>(random());
                break;
            }
        }
        std::ofstream(at, std::ios::binary) << out;
    }

    fs::path dir_;
};

bool CutOnALineEnd(const std::string& file) {
    const std::string bytes = ReadAll(fs::path(FIRSTBELL_ASSETS_DIR) / file);
    return bytes.size() >= 2 && bytes[bytes.size() / 2 - 1] == '\n';
}

struct Outcome {
    int status = -1;
    std::string out, err;
    double seconds = 0;  // from start to end
    long peakRssKb = 0;  // the game's most resident memory
    bool timedOut = false;
    bool Exited(int code) const {
        return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == code;
    }
    bool Has(const std::string& s) const { return out.find(s) != std::string::npos; }
    std::string Describe() const {
        std::string how = timedOut ? std::string("still running at the deadline: killed")
                          : WIFSIGNALED(status)
                              ? "killed by signal " + std::to_string(WTERMSIG(status))
                              : "exit code " + std::to_string(WEXITSTATUS(status));
        how += " after " + std::to_string(seconds) + " s, peak " +
               std::to_string(peakRssKb / 1024) + " MiB";
        return how + "\n--- stdout\n" + out + "--- stderr\n" + err;
    }
};

// Runs the program in the folder; one still running at the deadline
// (waiting on a pipe, reading an endless file) is killed.
Outcome RunProgram(const char* program, const fs::path& dir, const std::vector<std::string>& args,
                   double deadlineSeconds) {
    const fs::path out = dir / ".driver-out", err = dir / ".driver-err";
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
            std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    Outcome o;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(dir.c_str()) != 0 || outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 ||
            dup2(errFd, 2) < 0)
            _exit(127);
        execve(program, argv.data(), envp.data());
        _exit(127);
    }
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    rusage usage{};
    while (pid > 0) {
        if (wait4(pid, &o.status, WNOHANG, &usage) == pid) break;
        if (elapsed() > deadlineSeconds) {
            kill(pid, SIGKILL);
            wait4(pid, &o.status, 0, &usage);
            o.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    o.seconds = elapsed();
    o.peakRssKb = usage.ru_maxrss;
    o.out = ReadAll(out);
    o.err = ReadAll(err);
    return o;
}

// The game driver: the game as its main runs it, played by a script.
Outcome RunGame(const fs::path& dir, const std::vector<std::string>& args,
                double deadlineSeconds = 280) {
    return RunProgram(GAME_DRIVER, dir, args, deadlineSeconds);
}

struct Case {
    std::string file;
    Fault fault;
};

void PrintTo(Fault f, std::ostream* os) { *os << Name(f); }
void PrintTo(const Case& c, std::ostream* os) { *os << c.file << ", " << Name(c.fault); }

class BrokenFile : public ::testing::TestWithParam<Case> {};

// The first stretch of the playthrough: past the title, the opening message
// and the pause menu.
constexpr int ShortRun = 30;

TEST_P(BrokenFile, StopsWithItsNameOrPlaysOn) {
    ASSERT_FALSE(PlaythroughScript().empty()) << "the playthrough could not be recorded";
    const Case& c = GetParam();
    BrokenAssets assets({c.file}, c.fault);
    const Outcome o = RunGame(assets.dir(), {"play", PlaythroughScript(), "--until-pump",
                                             std::to_string(ShortRun), "--probe", c.file});
    const bool required =
        IsSheet(c.file) || (IsGrid(c.file) && !(c.fault == Fault::Cut && CutOnALineEnd(c.file)));
    if (required) {
        EXPECT_TRUE(o.Exited(1)) << o.Describe();
        EXPECT_NE(o.err.find(c.file), std::string::npos)
            << "the message names the file: " << o.Describe();
        EXPECT_FALSE(o.Has("reached state Title")) << "no frame after a start-up error";
        return;
    }
    ASSERT_TRUE(o.Exited(0)) << o.Describe();
    EXPECT_TRUE(o.Has("reached state Play")) << o.Describe();
    if (c.fault != Fault::Cut) {  // a cut file may keep what its first half holds
        EXPECT_TRUE(o.Has(IsSound(c.file) ? "probe silent" : "probe nothing")) << o.Describe();
        // Said once on stderr, with the reason after the name.
        const std::string named = "\"" + c.file + "\": ";
        const std::size_t at = o.err.find(named);
        EXPECT_NE(at, std::string::npos) << "the file is not named: " << o.Describe();
        EXPECT_EQ(o.err.find(named, at + 1), std::string::npos)
            << "the file is named twice: " << o.Describe();
    }
    RecordProperty("probe",
                   o.Has("probe drawn") || o.Has("probe played") ? "something" : "nothing");
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const std::string& f : GameFiles())
        for (Fault fault : {Fault::Missing, Fault::Empty, Fault::Cut, Fault::Random})
            cases.push_back({f, fault});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Assets, BrokenFile, ::testing::ValuesIn(Cases()), [](const auto& test) {
    return CaseName(test.param.file) + "_" + Name(test.param.fault);
});

class EverythingBroken : public ::testing::TestWithParam<Fault> {};

TEST_P(EverythingBroken, TheWholeStoryStillPlaysToTheClearScreen) {
    ASSERT_FALSE(PlaythroughScript().empty());
    std::vector<std::string> broken;
    for (const std::string& f : GameFiles())
        if (!IsGrid(f) && !IsSheet(f)) broken.push_back(f);
    BrokenAssets assets(broken, GetParam());
    const Outcome o = RunGame(assets.dir(), {"play", PlaythroughScript()});
    ASSERT_TRUE(o.Exited(0)) << o.Describe();
    EXPECT_TRUE(o.Has("reached state GameClear")) << o.Describe();
    EXPECT_TRUE(o.Has("reached progress 5")) << o.Describe();
}

INSTANTIATE_TEST_SUITE_P(AllPicturesSoundsAndFont, EverythingBroken,
                         ::testing::Values(Fault::Missing, Fault::Empty, Fault::Cut, Fault::Random),
                         [](const auto& param) { return std::string(Name(param.param)); });

class BrokenPicture : public ::testing::TestWithParam<brokenpictures::Picture> {};

TEST_P(BrokenPicture, AtTheTitlesNameIsSaidOnceAndTheGamePlaysOn) {
    ASSERT_FALSE(PlaythroughScript().empty());
    const std::string title = "RuvoImg/Title.png";
    BrokenAssets assets({title}, GetParam().bytes);
    const Outcome o = RunGame(
        assets.dir(),
        {"play", PlaythroughScript(), "--until-pump", std::to_string(ShortRun), "--probe", title},
        60);
    ASSERT_TRUE(o.Exited(0)) << o.Describe();
    EXPECT_TRUE(o.Has("reached state Play")) << o.Describe();
    EXPECT_TRUE(o.Has("probe nothing " + title + "\n")) << o.Describe();
    const std::string named = "\"" + title + "\": ";
    const std::size_t at = o.err.find(named);
    EXPECT_NE(at, std::string::npos) << o.Describe();
    EXPECT_EQ(o.err.find(named, at + 1), std::string::npos) << "said twice: " << o.Describe();
    EXPECT_LT(o.seconds, 30) << o.Describe();
    EXPECT_LT(o.peakRssKb, 400 * 1024) << o.Describe();
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenPicture, ::testing::ValuesIn(brokenpictures::All),
                         [](const auto& test) { return std::string(test.param.name); });

// --- what may stand at a file's name ------------------------------------------

bool IsRequired(const std::string& f) { return IsGrid(f) || IsSheet(f); }

// A required file made odd, against the same file missing: each run stops
// at start-up, and the odd one takes less than a second more and little
// more memory than the missing one (it is refused without being read).
struct OddCase {
    std::string file;
    oddfiles::Odd odd;
};
void PrintTo(const OddCase& c, std::ostream* os) { *os << c.file << ", " << oddfiles::Name(c.odd); }

class OddRequiredFile : public ::testing::TestWithParam<OddCase> {};

// Far beyond what a start-up takes, well short of what a read of an endless
// file or a wait on a pipe would.
constexpr double RequiredDeadline = 10;

TEST_P(OddRequiredFile, StopsStartUpAtOnceNamingIt) {
    ASSERT_FALSE(PlaythroughScript().empty());
    const OddCase& c = GetParam();
    const std::vector<std::string> args = {"play", PlaythroughScript(), "--until-pump",
                                           std::to_string(ShortRun)};
    Outcome missing;
    {
        BrokenAssets assets({c.file}, Fault::Missing);
        missing = RunGame(assets.dir(), args, RequiredDeadline);
        ASSERT_TRUE(missing.Exited(1)) << missing.Describe();
    }
    BrokenAssets assets({c.file}, c.odd);
    const Outcome o = RunGame(assets.dir(), args, RequiredDeadline);
    EXPECT_TRUE(o.Exited(1)) << o.Describe();
    EXPECT_NE(o.err.find("\"" + c.file + "\""), std::string::npos)
        << "the message names the file: " << o.Describe();
    EXPECT_FALSE(o.Has("reached state Title")) << "no frame after a start-up error";
    EXPECT_LT(o.seconds, missing.seconds + 1.0) << o.Describe();
    EXPECT_LT(o.peakRssKb, missing.peakRssKb + 16 * 1024) << o.Describe();
    RecordProperty("seconds", std::to_string(o.seconds));
    RecordProperty("peak_rss_kb", std::to_string(o.peakRssKb));
}

std::vector<OddCase> OddRequiredCases() {
    std::vector<OddCase> cases;
    for (const std::string& f : GameFiles())
        if (IsRequired(f))
            for (oddfiles::Odd odd : oddfiles::AllOdd) cases.push_back({f, odd});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Assets, OddRequiredFile, ::testing::ValuesIn(OddRequiredCases()),
                         [](const auto& test) {
                             return CaseName(test.param.file) + "_" +
                                    oddfiles::Name(test.param.odd);
                         });

// The game itself, not the driver: a grid that is a folder once ended it
// with an uncaught exception and a core dump. Whatever stops start-up ends
// with one line on stderr and exit code 1.
TEST(TheGameItself, StopsWithOneLineWhenAGridIsAFolder) {
    BrokenAssets assets({"Item.csv"}, oddfiles::Odd::Folder);
    const Outcome o = RunProgram(FIRSTBELL_GAME, assets.dir(), {}, RequiredDeadline);
    if (o.Exited(0) && o.err.empty())
        GTEST_SKIP() << "a copy of the game runs on this machine already";
    EXPECT_TRUE(o.Exited(1)) << o.Describe();
    EXPECT_EQ(o.err.rfind("firstbell: ", 0), 0u) << o.Describe();
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.Describe();
    EXPECT_NE(o.err.find("\"Item.csv\""), std::string::npos) << o.Describe();
}

// Every picture, sound and the font made odd at once, in one run (cheaper
// than a run for each, and no less strict: each is probed by name): the game
// reaches play and goes on, and each draws or plays nothing.
class OddEverythingElse : public ::testing::TestWithParam<oddfiles::Odd> {};

TEST_P(OddEverythingElse, PlaysOnAndEachDrawsOrPlaysNothing) {
    ASSERT_FALSE(PlaythroughScript().empty());
    std::vector<std::string> odd;
    for (const std::string& f : GameFiles())
        if (!IsRequired(f)) odd.push_back(f);
    BrokenAssets assets(odd, GetParam());
    std::vector<std::string> args = {"play", PlaythroughScript(), "--until-pump",
                                     std::to_string(ShortRun)};
    for (const std::string& f : odd) {
        args.push_back("--probe");
        args.push_back(f);
    }
    const Outcome o = RunGame(assets.dir(), args, 60);
    ASSERT_TRUE(o.Exited(0)) << o.Describe();
    EXPECT_TRUE(o.Has("reached state Play")) << o.Describe();
    for (const std::string& f : odd)
        EXPECT_TRUE(o.Has(std::string(IsSound(f) ? "probe silent " : "probe nothing ") + f + "\n"))
            << f << "\n"
            << o.Describe();
    RecordProperty("seconds", std::to_string(o.seconds));
}

INSTANTIATE_TEST_SUITE_P(AllPicturesSoundsAndFont, OddEverythingElse,
                         ::testing::ValuesIn(oddfiles::AllOdd),
                         [](const auto& test) { return std::string(oddfiles::Name(test.param)); });

}  // namespace
