#include <gtest/gtest.h>

#include "kit/recording/recording.h"
#include "scene/scene.h"

using kit::recording::Op;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::recording::Reset();
        kit::recording::PretendFilesExist(true);
        scene.Load();
        scene.state = Title;
        kit::recording::ClearLog();
    }
    Scene scene;
};

TEST_F(SceneTest, HeldDownWalksToQuitThenStays) {
    kit::recording::SetKey(kit::key::Down, true);
    const int expected[] = {113, 125, 125};
    for (int want : expected) {
        scene.UpdateTitle();
        EXPECT_EQ(scene.cursor, want);
    }
    EXPECT_EQ(kit::recording::Count(Op::Play), 2);
}
