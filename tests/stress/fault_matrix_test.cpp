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
#include <gtest/gtest.h>

#include "playthrough_script.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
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

// Every file the game reads, relative to the assets folder.
std::vector<std::string> GameFiles() {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(FIRSTBELL_ASSETS_DIR)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext == ".png" || ext == ".mp3" || ext == ".csv" || ext == ".ttf")
            files.push_back(fs::relative(e.path(), FIRSTBELL_ASSETS_DIR).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool IsGrid(const std::string& f) { return f.size() > 4 && f.compare(f.size() - 4, 4, ".csv") == 0; }
bool IsSheet(const std::string& f) { return f == "RuvoImg/collisioncheck.png"; }
bool IsSound(const std::string& f) { return f.size() > 4 && f.compare(f.size() - 4, 4, ".mp3") == 0; }

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A copy of the assets folder: every file a link to the real one, but the
// broken ones, which are written (or left out) as the fault says.
class BrokenAssets {
public:
    BrokenAssets(const std::vector<std::string>& broken, Fault fault) {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("firstbell-faults-" + std::to_string(rd()) + std::to_string(rd()));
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
            const std::string bytes = ReadAll(e.path());
            std::string out;
            switch (fault) {
                case Fault::Missing: continue;
                case Fault::Empty: break;
                case Fault::Cut: out = bytes.substr(0, bytes.size() / 2); break;
                case Fault::Random: {
                    std::mt19937 random(static_cast<unsigned>(bytes.size()));
                    for (std::size_t i = 0; i < bytes.size(); ++i) out += static_cast<char>(random());
                    break;
                }
            }
            std::ofstream(dir_ / rel, std::ios::binary) << out;
        }
    }
    ~BrokenAssets() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

bool CutOnALineEnd(const std::string& file) {
    const std::string bytes = ReadAll(fs::path(FIRSTBELL_ASSETS_DIR) / file);
    return bytes.size() >= 2 && bytes[bytes.size() / 2 - 1] == '\n';
}

struct Outcome {
    int status = -1;
    std::string out, err;
    bool Exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
    bool Has(const std::string& s) const { return out.find(s) != std::string::npos; }
    std::string Describe() const {
        std::string how = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                              : "exit code " + std::to_string(WEXITSTATUS(status));
        return how + "\n--- stdout\n" + out + "--- stderr\n" + err;
    }
};


Outcome RunGame(const fs::path& dir, const std::vector<std::string>& args) {
    const fs::path out = dir / ".driver-out", err = dir / ".driver-err";
    std::string cmd = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                      GAME_DRIVER + "'";
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " >'" + out.string() + "' 2>'" + err.string() + "'";
    Outcome o;
    o.status = std::system(cmd.c_str());
    o.out = ReadAll(out);
    o.err = ReadAll(err);
    return o;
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
    const Outcome o = RunGame(assets.dir(), {"play", PlaythroughScript(), "--until-pump", std::to_string(ShortRun),
                                             "--probe", c.file});
    const bool required = IsSheet(c.file) || (IsGrid(c.file) && !(c.fault == Fault::Cut && CutOnALineEnd(c.file)));
    if (required) {
        EXPECT_TRUE(o.Exited(1)) << o.Describe();
        EXPECT_NE(o.err.find(c.file), std::string::npos) << "the message names the file: " << o.Describe();
        EXPECT_FALSE(o.Has("reached state Title")) << "no frame after a start-up error";
        return;
    }
    ASSERT_TRUE(o.Exited(0)) << o.Describe();
    EXPECT_TRUE(o.Has("reached state Play")) << o.Describe();
    if (c.fault != Fault::Cut) {  // a cut file may keep what its first half holds
        EXPECT_TRUE(o.Has(IsSound(c.file) ? "probe silent" : "probe nothing")) << o.Describe();
    }
    RecordProperty("probe", o.Has("probe drawn") || o.Has("probe played") ? "something" : "nothing");
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const std::string& f : GameFiles())
        for (Fault fault : {Fault::Missing, Fault::Empty, Fault::Cut, Fault::Random}) cases.push_back({f, fault});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (char ch : info.param.file) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name + "_" + Name(info.param.fault);
}

INSTANTIATE_TEST_SUITE_P(Assets, BrokenFile, ::testing::ValuesIn(Cases()), CaseName);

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

}  // namespace
