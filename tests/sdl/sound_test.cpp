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

void PushAudioDeviceEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.adevice.which = type == SDL_AUDIODEVICEREMOVED ? 2 : 0;
    e.adevice.iscapture = 0;
    SDL_PushEvent(&e);
}

// The sound device goes away and comes back (SDL's events, pushed: the dummy
// driver's device itself never goes). Meanwhile the game is silent and goes
// on playing, stopping and loading sounds; afterwards what loops plays
// again, the looped music among it, and a sound played once does not.
TEST_F(Sound, WhatLoopsPlaysAgainWhenTheDeviceComesBack) {
    int blip = kit::LoadSound(WriteWav(scratch, "blip.wav", 3000).c_str());
    int loop = kit::LoadSound(WriteWav(scratch, "loop.wav", 100).c_str());
    int stopped = kit::LoadSound(WriteWav(scratch, "stopped.wav", 100).c_str());
    int music = kit::LoadSound(WriteWav(scratch, "music.wav", 5000).c_str());  // streamed
    kit::PlaySound(blip, kit::PlayMode::Once);
    kit::PlaySound(loop, kit::PlayMode::Loop);
    kit::PlaySound(stopped, kit::PlayMode::Loop);
    kit::PlaySound(music, kit::PlayMode::Loop);
    for (int h : {blip, loop, stopped, music}) ASSERT_EQ(VoicesPlaying(h), 1) << h;

    PushAudioDeviceEvent(SDL_AUDIODEVICEREMOVED);
    EXPECT_TRUE(kit::Pump());
    EXPECT_FALSE(kit::sdl::AudioOpen());
    for (int h : {blip, loop, stopped, music}) EXPECT_EQ(VoicesPlaying(h), 0) << h;
    int later = kit::LoadSound(WriteWav(scratch, "later.wav", 100).c_str());
    EXPECT_GT(later, 0);
    kit::PlaySound(later, kit::PlayMode::Loop);
    kit::PlaySound(blip, kit::PlayMode::Once);
    kit::StopSound(stopped);
    kit::Wait(600);  // SDL announces devices in bursts: a try at most every half second

    PushAudioDeviceEvent(SDL_AUDIODEVICEADDED);
    EXPECT_TRUE(kit::Pump());
    ASSERT_TRUE(kit::sdl::AudioOpen());
    EXPECT_EQ(VoicesPlaying(loop), 1);
    EXPECT_EQ(VoicesPlaying(music), 1);
    EXPECT_EQ(VoicesPlaying(later), 1);
    EXPECT_EQ(VoicesPlaying(blip), 0) << "a sound played once is over";
    EXPECT_EQ(VoicesPlaying(stopped), 0);
    kit::PlaySound(blip, kit::PlayMode::Once);
    EXPECT_EQ(VoicesPlaying(blip), 1);
}

// Gone and not announced again: the game tries again on its own every two
// seconds, and finds the device.
TEST_F(Sound, TheGameLooksForTheDeviceAgainOnItsOwn) {
    int loop = kit::LoadSound(WriteWav(scratch, "loop.wav", 100).c_str());
    kit::PlaySound(loop, kit::PlayMode::Loop);
    PushAudioDeviceEvent(SDL_AUDIODEVICEREMOVED);
    EXPECT_TRUE(kit::Pump());
    EXPECT_FALSE(kit::sdl::AudioOpen());
    kit::Wait(2500);
    EXPECT_TRUE(kit::sdl::AudioOpen());
    EXPECT_EQ(VoicesPlaying(loop), 1);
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
    // Nor does word of a device, with no audio at all.
    PushAudioDeviceEvent(SDL_AUDIODEVICEADDED);
    PushAudioDeviceEvent(SDL_AUDIODEVICEREMOVED);
    EXPECT_TRUE(kit::Pump());
    EXPECT_FALSE(kit::sdl::AudioOpen());
    if (was != nullptr) setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
