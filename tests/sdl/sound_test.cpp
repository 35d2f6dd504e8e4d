// Sound on the dummy audio driver: three voices per sound, once and looped,
// stopping, dead handles, and a machine with no audio device at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;
using kit::sdl::VoicesPlaying;

class Sound : public KitTest {};

TEST_F(Sound, ThreeVoicesTakeTurnsAndStopStopsThemAll) {
    int tone = kit::LoadSound(ToneMp3().c_str());  // 1.5 s
    ASSERT_GT(tone, 0);
    ASSERT_TRUE(kit::sdl::AudioOpen());
    for (int plays = 1; plays <= 5; ++plays) {
        kit::PlaySound(tone, kit::PlayMode::Once);
        EXPECT_EQ(VoicesPlaying(tone), std::min(plays, 3)) << "after " << plays << " plays";
    }
    kit::StopSound(tone);
    EXPECT_EQ(VoicesPlaying(tone), 0);
}

TEST_F(Sound, OnceEndsByItselfLoopGoesOn) {
    int blip = kit::LoadSound(WriteWav(scratch, "blip.wav", 100).c_str());
    int loop = kit::LoadSound(WriteWav(scratch, "loop.wav", 100).c_str());
    ASSERT_GT(blip, 0);
    ASSERT_GT(loop, 0);
    kit::PlaySound(blip, kit::PlayMode::Once);
    kit::PlaySound(loop, kit::PlayMode::Loop);
    kit::Wait(500);
    EXPECT_EQ(VoicesPlaying(blip), 0);
    EXPECT_EQ(VoicesPlaying(loop), 1);
    kit::StopSound(loop);
    EXPECT_EQ(VoicesPlaying(loop), 0);
}

TEST_F(Sound, SoundsKeepTheirOwnVoices) {
    int a = kit::LoadSound(ToneMp3().c_str());
    int b = kit::LoadSound(ToneMp3().c_str());
    ASSERT_NE(a, b);
    for (int i = 0; i < 3; ++i) kit::PlaySound(a, kit::PlayMode::Loop);
    kit::PlaySound(b, kit::PlayMode::Once);
    EXPECT_EQ(VoicesPlaying(a), 3);
    EXPECT_EQ(VoicesPlaying(b), 1);
    kit::StopSound(b);
    EXPECT_EQ(VoicesPlaying(a), 3) << "stopping one sound leaves the others";
}

TEST_F(Sound, MissingSoundIsMinusOneAndDeadHandlesDoNothing) {
    EXPECT_EQ(kit::LoadSound(scratch.Path("missing.mp3").c_str()), -1);
    EXPECT_EQ(kit::LoadSound(nullptr), -1);
    int image = kit::LoadImage(WritePng(scratch, "p.png", 1, 1, [](int, int) {
                                   return Rgba{1, 2, 3, 255};
                               }).c_str());
    ASSERT_GT(image, 0);
    for (int dead : {-1, 0, 9999, image}) {
        kit::PlaySound(dead, kit::PlayMode::Loop);
        kit::StopSound(dead);
        EXPECT_EQ(VoicesPlaying(dead), 0);
    }
}

class NoAudioDevice : public UnstartedKitTest {};

// No sound card: the game starts and plays silently. Sounds whose file
// exists still load as live handles, so the game behaves the same.
TEST_F(NoAudioDevice, GameStartsAndPlaysSilently) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    std::string before = was != nullptr ? was : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_EQ(kit::Start(), kit::StartResult::Ok);
    EXPECT_FALSE(kit::sdl::AudioOpen());
    int tone = kit::LoadSound(ToneMp3().c_str());
    EXPECT_GT(tone, 0);
    EXPECT_EQ(kit::LoadSound(scratch.Path("missing.mp3").c_str()), -1);
    kit::PlaySound(tone, kit::PlayMode::Loop);
    kit::PlaySound(tone, kit::PlayMode::Once);
    kit::StopSound(tone);
    EXPECT_EQ(VoicesPlaying(tone), 0);
    // The hold pauses and resumes sounds; with none it must not trip either.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(kit::Pump());
    if (was != nullptr) setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
