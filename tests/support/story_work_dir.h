// A fresh temporary working directory for tests of objects that read grid
// files from the working directory. The previous directory comes back, and the
// temporary one is removed, when the object goes.
#pragma once

#include <filesystem>
#include <string>

class StoryWorkDir {
public:
    StoryWorkDir();
    ~StoryWorkDir();
    StoryWorkDir(const StoryWorkDir&) = delete;
    StoryWorkDir& operator=(const StoryWorkDir&) = delete;

    void Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// The text of a grid file of the given size with every value 0.
std::string StoryZeroGrid(int columns, int rows);
