// Reading a file within a bound: what the loaders of grids, pictures, sounds
// and the font stand on. (What stands at a name, the folders, pipes, devices
// and oversized files, is tried through the grid reader and the loaders.)
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kit/files.h"
#include "support/scratch_dir.h"

namespace {

// A file that grows after it was opened ends at the bound all the same.
TEST(InputFile, NeverReadsPastItsBound) {
    ScratchDir dir;
    dir.Write("grows.bin", "0123456789");
    kit::InputFile file("grows.bin", 16);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), 10);
    std::ofstream("grows.bin", std::ios::binary | std::ios::app) << std::string(100, 'x');
    char buffer[200];
    std::int64_t total = 0;
    for (std::int64_t n; (n = file.Read(buffer + total, 200 - total)) > 0;) total += n;
    EXPECT_EQ(total, 16);
    EXPECT_EQ(std::string(buffer, 16), "0123456789xxxxxx");

    // Back to the start, or from the end, as a decoder seeks.
    EXPECT_EQ(file.Seek(2, 0), 2);
    ASSERT_EQ(file.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "234");
    EXPECT_EQ(file.Seek(-1, 2), 109);
    EXPECT_EQ(file.Read(buffer, 5), 0) << "the end lies past the bound";
}

TEST(InputFile, SaysWhyItDidNotOpen) {
    ScratchDir dir;
    dir.Write("ten.bin", "0123456789");
    EXPECT_EQ(kit::InputFile("ten.bin", 9).Fault(), kit::FileFault::TooLarge);
    EXPECT_EQ(kit::InputFile("ten.bin", 10).Fault(), kit::FileFault::None);
    EXPECT_EQ(kit::InputFile("none.bin", 10).Fault(), kit::FileFault::CannotOpen);
    EXPECT_EQ(kit::InputFile(nullptr, 10).Fault(), kit::FileFault::CannotOpen);
    std::string text = "kept?";
    EXPECT_EQ(kit::ReadWholeFile("ten.bin", 9, text), kit::FileFault::TooLarge);
    EXPECT_EQ(text, "") << "nothing of a refused file";
}

}  // namespace
