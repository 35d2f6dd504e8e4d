// The window and its frame: the pump and the close, waits, the hold while
// the window is inactive, the clock, pacing, keys, start-up and the
// one-copy rule, and where the picture goes in a window of any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "kit/sdl/geometry.h"
#include "kit/sdl/single_instance.h"
#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;
using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point t) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

class Window : public KitTest {};

// --- close, waits -------------------------------------------------------

class Close : public KitTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Close, PumpReportsItFromThenOnAndWaitsEndAtOnce) {
    if (GetParam()) {
        PushWindowEvent(SDL_WINDOWEVENT_CLOSE);  // the window's close button
    } else {
        sdl_events::PushQuit();  // the system asks the program to end
    }
    EXPECT_FALSE(kit::Pump());
    EXPECT_FALSE(kit::Pump());
    auto t = Clock::now();
    kit::Wait(1000);
    EXPECT_LT(MsSince(t), 100);
    EXPECT_FALSE(kit::Pump());
}

INSTANTIATE_TEST_SUITE_P(ByCloseButtonOrQuit, Close, ::testing::Bool());

TEST_F(Window, CloseDuringAWaitEndsIt) {
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    });
    auto t = Clock::now();
    kit::Wait(3000);
    int waited = MsSince(t);
    closer.join();
    EXPECT_GE(waited, 140);
    EXPECT_LT(waited, 1000);
    EXPECT_FALSE(kit::Pump());
}

TEST_F(Window, WaitLastsItsLengthAndShowsTheFrameWhenTheWindowNeedsIt) {
    kit::DrawText(10, 10, kit::MakeColour(255, 255, 255), "待");
    int clockBefore = kit::Clock();
    int shownBefore = kit::sdl::TimesShown();
    auto t = Clock::now();
    kit::Wait(300);
    int waited = MsSince(t);
    EXPECT_GE(waited, 300);
    EXPECT_LT(waited, 450);
    EXPECT_GE(kit::Clock() - clockBefore, 300);
    // The frame drawn so far is shown at once, and not again on a timer.
    EXPECT_EQ(kit::sdl::TimesShown() - shownBefore, 1);

    // With nothing drawn since, a wait shows nothing, until the window asks
    // (uncovered, shown, resized).
    for (Uint8 asks :
         {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        shownBefore = kit::sdl::TimesShown();
        kit::Wait(50);
        EXPECT_EQ(kit::sdl::TimesShown(), shownBefore);
        std::thread desktop([asks] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            PushWindowEvent(asks);
        });
        kit::Wait(150);
        desktop.join();
        EXPECT_EQ(kit::sdl::TimesShown() - shownBefore, 1) << "window event " << int(asks);
    }
}

// --- hold while inactive ------------------------------------------------

struct HoldCase {
    const char* name;
    Uint8 leave, back;
};

class Hold : public KitTest, public ::testing::WithParamInterface<HoldCase> {};

// While the window has no keyboard or is minimised, Pump holds the game;
// playing sounds pause and go on afterwards; the clock keeps running.
TEST_P(Hold, PumpHoldsUntilTheWindowIsBackWithSoundsPaused) {
    int music = kit::LoadSound(ToneMp3().c_str());
    ASSERT_GT(music, 0);
    kit::PlaySound(music, kit::PlayMode::Loop);
    PushWindowEvent(GetParam().leave);

    std::atomic<int> pausedDuringHold{-1};
    std::thread desktop([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        pausedDuringHold = kit::sdl::VoicesPaused(music);
        PushWindowEvent(GetParam().back);
    });
    int clockBefore = kit::Clock();
    auto t = Clock::now();
    bool open = kit::Pump();
    int held = MsSince(t);
    desktop.join();

    EXPECT_TRUE(open);
    EXPECT_GE(held, 390);
    EXPECT_GE(kit::Clock() - clockBefore, 390) << "the clock runs on while held";
    EXPECT_EQ(pausedDuringHold, 1);
    EXPECT_EQ(kit::sdl::VoicesPaused(music), 0);
    EXPECT_EQ(kit::sdl::VoicesPlaying(music), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hold,
                         ::testing::Values(HoldCase{"FocusLost", SDL_WINDOWEVENT_FOCUS_LOST,
                                                    SDL_WINDOWEVENT_FOCUS_GAINED},
                                           HoldCase{"Minimised", SDL_WINDOWEVENT_MINIMIZED,
                                                    SDL_WINDOWEVENT_RESTORED}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Window, CloseWhileHeldEndsTheHold) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    std::thread desktop([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    });
    auto t = Clock::now();
    EXPECT_FALSE(kit::Pump());
    desktop.join();
    EXPECT_LT(MsSince(t), 1000);
}

// --- clock and pacing ---------------------------------------------------

// The display reports no rate (paced by the timer), or says 60 Hz while its
// presents do not wait at all: the game must find that out and keep to 60
// frames a second all the same, not run as fast as it can draw.
class Pacing : public KitTest, public ::testing::WithParamInterface<int> {};

TEST_P(Pacing, PresentKeepsTo60FramesASecond) {
    kit::sdl::ClaimDisplayRate(GetParam());
    kit::sdl::SetFrameReuse(false);  // every frame is shown, as in play
    for (int i = 0; i < 40; ++i) {   // time enough to judge the display
        kit::ClearScreen();
        kit::Present();
    }
    int clockBefore = kit::Clock();
    EXPECT_GE(clockBefore, 0);
    auto t = Clock::now();
    for (int i = 0; i < 60; ++i) {
        kit::ClearScreen();
        kit::Present();
    }
    kit::sdl::ClaimDisplayRate(0);
    kit::sdl::SetFrameReuse(true);
    int ms = MsSince(t);
    EXPECT_GE(ms, 960);  // 60 frames of 16.7 ms, less a little for the first
    EXPECT_LT(ms, 1400);
    EXPECT_GE(kit::Clock() - clockBefore, 960);
}
INSTANTIATE_TEST_SUITE_P(DisplayRate, Pacing, ::testing::Values(0, 60));

// --- keys ---------------------------------------------------------------

TEST_F(Window, KeysMapToTheGameCodes) {
    const struct {
        SDL_Scancode sdl;
        int game;
    } keys[] = {
        {SDL_SCANCODE_ESCAPE, kit::key::Esc},  {SDL_SCANCODE_RETURN, kit::key::Enter},
        {SDL_SCANCODE_SPACE, kit::key::Space}, {SDL_SCANCODE_UP, kit::key::Up},
        {SDL_SCANCODE_DOWN, kit::key::Down},   {SDL_SCANCODE_LEFT, kit::key::Left},
        {SDL_SCANCODE_RIGHT, kit::key::Right},
    };
    for (const auto& k : keys) {
        PushKey(k.sdl, true);
        ASSERT_TRUE(kit::Pump());
        for (const auto& other : keys)
            EXPECT_EQ(kit::KeyDown(other.game), other.game == k.game)
                << SDL_GetScancodeName(k.sdl) << " held, asking for " << other.game;
        kit::Present();
        EXPECT_TRUE(kit::KeyDown(k.game)) << "held keys stay down across frames";
        PushKey(k.sdl, false);
        ASSERT_TRUE(kit::Pump());
        EXPECT_FALSE(kit::KeyDown(k.game)) << "released after the game saw it held";
    }
    EXPECT_FALSE(kit::KeyDown(0x1E));  // a key the game never reads
}

// Keys of the player's own: walking left on A and the arrow, held while
// either is; and the settings panel, opened with F1 and closed with Esc
// between two looks, takes its keys from the game (the game holds while it
// is open, so both come before one look here).
TEST_F(Window, KeysOfThePlayersOwnAndThePanelsKeys) {
    kit::settings::Settings own;
    own.keys[static_cast<int>(kit::settings::GameKey::Left)] = {"A", "Left"};
    own.keys[static_cast<int>(kit::settings::GameKey::Enter)] = {"K"};
    kit::sdl::UsePlayerSettings(own);
    auto frame = [] {
        kit::Present();
        EXPECT_TRUE(kit::Pump());
    };
    PushKey(SDL_SCANCODE_A, true);
    frame();
    EXPECT_TRUE(kit::KeyDown(kit::key::Left));
    PushKey(SDL_SCANCODE_LEFT, true);
    PushKey(SDL_SCANCODE_A, false);
    frame();
    EXPECT_TRUE(kit::KeyDown(kit::key::Left)) << "the arrow still holds it";
    PushKey(SDL_SCANCODE_LEFT, false);
    frame();
    frame();
    EXPECT_FALSE(kit::KeyDown(kit::key::Left));
    // Enter given K alone: the Return key plays nothing now.
    PushKey(SDL_SCANCODE_RETURN, true);
    frame();
    EXPECT_FALSE(kit::KeyDown(kit::key::Enter));
    PushKey(SDL_SCANCODE_K, true);
    frame();
    EXPECT_TRUE(kit::KeyDown(kit::key::Enter));
    PushKey(SDL_SCANCODE_K, false);
    PushKey(SDL_SCANCODE_RETURN, false);
    frame();
    frame();

    // F1, the music down by ten with the arrow, Esc: the game saw no Left.
    PushKey(SDL_SCANCODE_F1, true);
    PushKey(SDL_SCANCODE_LEFT, true);
    PushKey(SDL_SCANCODE_ESCAPE, true);
    frame();
    EXPECT_EQ(kit::sdl::PlayerSettings().musicVolume, 90);
    EXPECT_FALSE(kit::KeyDown(kit::key::Left));
    EXPECT_FALSE(kit::KeyDown(kit::key::Esc));
    PushKey(SDL_SCANCODE_LEFT, false);
    PushKey(SDL_SCANCODE_ESCAPE, false);
    PushKey(SDL_SCANCODE_F1, false);
    frame();
    EXPECT_FALSE(kit::KeyDown(kit::key::Left)) << "nor its release";
}

// A tap that goes down and up between two looks still counts for one frame,
// whether it comes before the frame's reads or during its wait; one the game
// does not read within a frame after it is gone.
TEST_F(Window, AQuickTapCountsForOneFrame) {
    PushKey(SDL_SCANCODE_DOWN, true);
    PushKey(SDL_SCANCODE_DOWN, false);
    ASSERT_TRUE(kit::Pump());
    EXPECT_TRUE(kit::KeyDown(kit::key::Down));
    EXPECT_TRUE(kit::KeyDown(kit::key::Down)) << "all readers of that frame see it";
    kit::Present();
    ASSERT_TRUE(kit::Pump());
    EXPECT_FALSE(kit::KeyDown(kit::key::Down)) << "and only that frame";

    // During a wait, after the frame has read its keys.
    EXPECT_FALSE(kit::KeyDown(kit::key::Enter));
    PushKey(SDL_SCANCODE_RETURN, true);
    PushKey(SDL_SCANCODE_RETURN, false);
    kit::Wait(50);
    kit::Present();
    ASSERT_TRUE(kit::Pump());
    EXPECT_TRUE(kit::KeyDown(kit::key::Enter));
    kit::Present();

    // Never read: gone after the next frame.
    PushKey(SDL_SCANCODE_SPACE, true);
    PushKey(SDL_SCANCODE_SPACE, false);
    ASSERT_TRUE(kit::Pump());
    kit::Present();
    ASSERT_TRUE(kit::Pump());
    kit::Present();
    ASSERT_TRUE(kit::Pump());
    EXPECT_FALSE(kit::KeyDown(kit::key::Space));
}

TEST_F(Window, AltEnterTogglesFullScreenAndIsNotTheGamesEnter) {
    ASSERT_FALSE(kit::sdl::FullScreen());
    PushKey(SDL_SCANCODE_LALT, true, KMOD_LALT);
    PushKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    ASSERT_TRUE(kit::Pump());
    EXPECT_TRUE(kit::sdl::FullScreen());
    EXPECT_FALSE(kit::KeyDown(kit::key::Enter));
    // Alt let go first, Enter still held: still not the game's.
    PushKey(SDL_SCANCODE_LALT, false);
    ASSERT_TRUE(kit::Pump());
    EXPECT_FALSE(kit::KeyDown(kit::key::Enter));
    PushKey(SDL_SCANCODE_RETURN, false);
    ASSERT_TRUE(kit::Pump());
    kit::Present();
    ASSERT_TRUE(kit::Pump());
    EXPECT_FALSE(kit::KeyDown(kit::key::Enter)) << "its release is no tap either";

    PushKey(SDL_SCANCODE_RETURN, true, KMOD_RALT);
    ASSERT_TRUE(kit::Pump());
    EXPECT_FALSE(kit::sdl::FullScreen()) << "and back";
    PushKey(SDL_SCANCODE_RETURN, false);

    PushKey(SDL_SCANCODE_RETURN, true);
    ASSERT_TRUE(kit::Pump());
    EXPECT_TRUE(kit::KeyDown(kit::key::Enter)) << "Enter alone is the game's";
}

TEST_F(Window, KeysHeldWhenTheWindowLosesTheKeyboardAreLetGo) {
    PushKey(SDL_SCANCODE_LEFT, true);
    ASSERT_TRUE(kit::Pump());
    ASSERT_TRUE(kit::KeyDown(kit::key::Left));
    // The release goes to another program; the window never hears of it.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(kit::Pump());
    EXPECT_FALSE(kit::KeyDown(kit::key::Left));
}

// --- start-up -------------------------------------------------------------

class StartUp : public UnstartedKitTest {};

TEST_F(StartUp, NoVideoDeviceFailsWithAMessage) {
    const char* was = std::getenv("SDL_VIDEODRIVER");
    std::string before = was != nullptr ? was : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    kit::StartResult result = kit::Start();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, kit::StartResult::Failed);
    EXPECT_NE(err.find("firstbell: cannot start"), std::string::npos) << err;
    EXPECT_EQ(kit::LoadImage("RuvoImg/Title.png"), -1) << "nothing runs after a failed start";

    // The failed start let go of everything: a start that can succeed does.
    setenv("SDL_VIDEODRIVER", before.empty() ? "offscreen" : before.c_str(), 1);
    EXPECT_EQ(kit::Start(), kit::StartResult::Ok);
    if (was == nullptr) unsetenv("SDL_VIDEODRIVER");
}

// FIRSTBELL_PRESENTER asks for one of the two; anything else is said once
// and the game chooses as if nothing were asked.
TEST_F(StartUp, APresenterNameNeitherCpuNorGpuIsSaidOnce) {
    ASSERT_EQ(kit::Start(), kit::StartResult::Ok);
    const bool chosen = kit::sdl::CpuDraws();
    kit::End();
    setenv("FIRSTBELL_PRESENTER", "garbage", 1);
    ::testing::internal::CaptureStderr();
    const kit::StartResult result = kit::Start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    unsetenv("FIRSTBELL_PRESENTER");
    ASSERT_EQ(result, kit::StartResult::Ok);
    EXPECT_EQ(kit::sdl::CpuDraws(), chosen);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (const char* word : {"firstbell: ", "FIRSTBELL_PRESENTER", "\"cpu\"", "\"gpu\""})
        EXPECT_NE(err.find(word), std::string::npos) << word << " in " << err;
}

// Without a render node OpenGL can only be a software rasteriser: the game
// knows it for one (and so, where a render node stands beside such OpenGL,
// takes the CPU presenter), but keeps the graphics processor's presenter
// where the player asks for it.
TEST_F(StartUp, ASoftwareRasteriserIsKnownAndKeptOnlyWhenAskedFor) {
    std::error_code ec;
    bool renderNode = false;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        renderNode = renderNode || e.path().filename().string().rfind("renderD", 0) == 0;
    setenv("FIRSTBELL_PRESENTER", "gpu", 1);
    const kit::StartResult result = kit::Start();
    unsetenv("FIRSTBELL_PRESENTER");
    ASSERT_EQ(result, kit::StartResult::Ok);
    if (kit::sdl::CpuDraws()) GTEST_SKIP() << "no OpenGL renderer here at all";
    if (!renderNode) {
        EXPECT_TRUE(kit::sdl::GpuRasterisesInSoftware());
    }
}

TEST_F(StartUp, ASecondCopyIsToldAnotherRuns) {
    std::string name = "firstbell-sdl-test-other-" + std::to_string(getpid());
    kit::sdl::InstanceClaim running(name);
    ASSERT_TRUE(running.Held());
    kit::sdl::SetInstanceName(name.c_str());
    EXPECT_EQ(kit::Start(), kit::StartResult::AlreadyRunning);
    EXPECT_EQ(kit::sdl::WindowId(), 0u) << "and opens no window";
}

// Another user on the machine holding the game's names, as a forked child
// that has become `nobody`: it binds them (abstract socket names have no
// owner or permissions) and, if asked, listens as a running copy does.
class OtherUser {
public:
    OtherUser(const std::vector<std::string>& names, bool listens) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
            for (const std::string& name : names) {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path + 1, name.data(), name.size());
                const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                const auto size =
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
                if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0) _exit(1);
                if (listens && listen(fd, 8) != 0) _exit(1);
            }
            const char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            char ignored;
            while (read(release[0], &ignored, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char byte = 0;
        ready_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~OtherUser() {
        if (release_ >= 0) close(release_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool Ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool ready_ = false;
};

// A name held by another user is no copy of the game: the game starts, and
// a second copy of this user still ends at once. Names other users hold are
// passed over for the next; with all of them held the game runs unclaimed.
TEST_F(StartUp, NamesHeldByAnotherUserDoNotCount) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string name = "firstbell-sdl-test-squatted-" + std::to_string(getpid());
    std::vector<std::string> all;
    for (int n = 0; n < kit::sdl::ClaimNames; ++n) all.push_back(kit::sdl::ClaimName(name, n));
    kit::sdl::SetInstanceName(name.c_str());
    for (bool listens : {true, false}) {
        SCOPED_TRACE(listens ? "the other user listens" : "the other user only binds");
        {
            OtherUser other({all[0]}, listens);
            ASSERT_TRUE(other.Ready());
            EXPECT_EQ(kit::Start(), kit::StartResult::Ok);
            EXPECT_NE(kit::sdl::WindowId(), 0u);
            kit::sdl::InstanceClaim second(name);
            EXPECT_FALSE(second.Held()) << "a second copy of this user still ends";
        }
        // The other user has gone: a copy that now takes the first name
        // still finds the running one.
        kit::sdl::InstanceClaim third(name);
        EXPECT_FALSE(third.Held());
        kit::End();

        OtherUser everywhere(all, listens);
        ASSERT_TRUE(everywhere.Ready());
        EXPECT_EQ(kit::Start(), kit::StartResult::Ok);
        kit::End();
    }
}

TEST(InstanceClaim, OneHolderAtATimeFreedWhenItEnds) {
    std::string name = "firstbell-claim-test-" + std::to_string(getpid());
    {
        kit::sdl::InstanceClaim first(name);
        kit::sdl::InstanceClaim second(name);
        kit::sdl::InstanceClaim other(name + "-b");
        EXPECT_TRUE(first.Held());
        EXPECT_FALSE(second.Held());
        EXPECT_TRUE(other.Held());
    }
    kit::sdl::InstanceClaim again(name);
    EXPECT_TRUE(again.Held());
}

// A later copy calls the holder to the front through the claim; a word from
// a process of another user, or any other word, is not taken.
TEST(InstanceClaim, ALaterCopyOfThisUserCallsTheHolderForward) {
    const std::string name = "firstbell-forward-test-" + std::to_string(getpid());
    kit::sdl::InstanceClaim holder(name);
    ASSERT_TRUE(holder.Held());
    EXPECT_FALSE(holder.AskedToComeForward()) << "nobody asked yet";

    // Heard at one of the holder's next looks, once per asking.
    auto askedWithin = [&](int ms) {
        for (auto t = Clock::now(); MsSince(t) < ms;) {
            if (holder.AskedToComeForward()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    {
        kit::sdl::InstanceClaim later(name);
        ASSERT_FALSE(later.Held());
        later.AskHolderToComeForward();
    }
    EXPECT_TRUE(askedWithin(1000));
    EXPECT_FALSE(askedWithin(100)) << "each asking is heard once";
    {
        kit::sdl::InstanceClaim probe(name);  // connects and goes, saying nothing
        ASSERT_FALSE(probe.Held());
    }
    EXPECT_FALSE(askedWithin(100)) << "a copy that only looks asks nothing";

    // The same word from a process of another user (root can become one).
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string path = kit::sdl::ClaimName(name, 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) _exit(3);
        const char word = 'F';
        _exit(send(fd, &word, 1, 0) == 1 ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(askedWithin(300)) << "another user's word is ignored";
}

// --- where the picture goes -----------------------------------------------

TEST(Geometry, LetterboxKeepsTheAspectAndCentres) {
    using kit::sdl::Box;
    using kit::sdl::Letterbox;
    constexpr int W = kit::ScreenWidth, H = kit::ScreenHeight;
    const struct {
        int w, h;
        Box box;
    } cases[] = {
        {W, H, {0, 0, W, H}},
        {1366, 768, {0, 0, 1365, 768}},     // a hair wider than 16:9
        {1280, 1024, {0, 152, 1280, 720}},  // bars above and below
        {2560, H, {320, 0, W, H}},          // bars left and right
        {1200, 900, {0, 112, 1200, 675}},
        {3840, 2160, {0, 0, 3840, 2160}},
        {0, 600, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Letterbox(c.w, c.h), c.box) << c.w << "x" << c.h;
}

TEST(Geometry, FirstWindowFitsTheUsableDesktop) {
    using kit::sdl::InitialWindowSize;
    constexpr int W = kit::ScreenWidth, H = kit::ScreenHeight;
    const struct {
        int usableW, usableH, w, h;
    } cases[] = {
        {3840, 2100, W, H},       // room to spare: the full size
        {1920, 1040, 1735, 976},  // a 1080p laptop with a task bar
        {1366, 728, 1180, 664},  {1280, 1024, 1264, 711},
        {300, 200, 320, 180},  // never smaller than the least size
    };
    for (const auto& c : cases) {
        auto size = InitialWindowSize(c.usableW, c.usableH);
        EXPECT_EQ(size.w, c.w) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(size.h, c.h) << c.usableW << "x" << c.usableH;
        EXPECT_LE(size.w * H, size.h * W + W) << "the drawing area's shape";
    }
}

}  // namespace
