// Pictures and sounds decoded on the game's thread in its spare time, as in
// the browser build (which has no threads): loading only queues them; once
// the game has waited for the first time, waits and the spare time of frames
// decode them; one drawn or played before its turn is decoded then; ending
// drops the rest.
#include <gtest/gtest.h>

#include "kit/sdl/decoder.h"
#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;
using kit::sdl::DecodesWaiting;
using kit::sdl::ReadScreen;

Rgba Green(int, int) { return Rgba{0, 200, 0, 255}; }

class SpareTimeDecoding : public UnstartedKitTest {
protected:
    void SetUp() override {
        UnstartedKitTest::SetUp();
        kit::sdl::DecodeOnGameThread(true);
        ASSERT_EQ(kit::Start(), kit::StartResult::Ok);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        ASSERT_TRUE(kit::Pump());
    }
    void TearDown() override {
        UnstartedKitTest::TearDown();
        kit::sdl::DecodeOnGameThread(false);
    }
    std::string Picture(const std::string& name, int w = 16, int h = 16) {
        return WritePng(scratch, name, w, h, Green);
    }
};

TEST_F(SpareTimeDecoding, LoadingQueuesAndAWaitDecodesWhenTheFrameHasBeenShown) {
    for (const char* name : {"a.png", "b.png", "c.png"})
        ASSERT_GT(kit::LoadImage(Picture(name, 640, 360).c_str()), 0);
    ASSERT_GT(kit::LoadSound(ToneMp3().c_str()), 0);
    EXPECT_EQ(DecodesWaiting(), 4);
    // A wait shorter than a frame leaves its time to showing the frame.
    kit::Wait(2);
    EXPECT_EQ(DecodesWaiting(), 4);
    kit::Wait(1000);
    EXPECT_EQ(DecodesWaiting(), 0);
}

TEST_F(SpareTimeDecoding, FramesDecodeInTheirSpareTimeOnlyAfterTheFirstWait) {
    ASSERT_GT(kit::LoadImage(Picture("small.png").c_str()), 0);
    for (int i = 0; i < 5; ++i) kit::Present();
    EXPECT_EQ(DecodesWaiting(), 1) << "before the first wait every frame goes to the first screen";
    kit::Wait(1);
    for (int i = 0; i < 5; ++i) kit::Present();
    EXPECT_EQ(DecodesWaiting(), 0);
}

TEST_F(SpareTimeDecoding, WhatIsNeededBeforeItsTurnIsDecodedThen) {
    const int first = kit::LoadImage(Picture("first.png").c_str());
    const int picture = kit::LoadImage(Picture("needed.png", 5, 3).c_str());
    const int sound = kit::LoadSound(ToneMp3().c_str());
    ASSERT_GT(first, 0);
    ASSERT_GT(picture, 0);
    ASSERT_GT(sound, 0);
    kit::ClearScreen();
    kit::DrawImage(100, 50, picture, false);
    const Ink ink = FindInk(ReadScreen());
    EXPECT_EQ(ink.left, 100);
    EXPECT_EQ(ink.top, 50);
    EXPECT_EQ(ink.right, 105);
    EXPECT_EQ(ink.bottom, 53);
    kit::PlaySound(sound, kit::PlayMode::Once);
    if (kit::sdl::AudioOpen()) {
        EXPECT_EQ(kit::sdl::VoicesPlaying(sound), 1);
    }
    EXPECT_EQ(DecodesWaiting(), 1) << "only the first picture is left";
}

TEST_F(SpareTimeDecoding, EndingDropsTheQueueAndAFreshStartDecodesAgain) {
    ASSERT_GT(kit::LoadImage(Picture("dropped.png").c_str()), 0);
    kit::End();
    EXPECT_EQ(DecodesWaiting(), 0);
    ASSERT_EQ(kit::Start(), kit::StartResult::Ok);
    const int picture = kit::LoadImage(Picture("again.png").c_str());
    EXPECT_EQ(DecodesWaiting(), 1);
    kit::ClearScreen();
    kit::DrawImage(0, 0, picture, false);
    EXPECT_EQ(ReadScreen().At(15, 15), Green(0, 0));
}

}  // namespace
