// A fresh temporary working directory for one test: small grid files are
// written into it, and game objects read them from there. The previous
// working directory comes back, and the files go, when it is destroyed.
#pragma once

#include <filesystem>
#include <string>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Writes `text` byte for byte (no line-end translation); `name` may hold
    // subfolders, which are created.
    void Write(const std::string& name, const std::string& text) const;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// The text of a grid file of the given size with every value 0.
std::string ZeroGrid(int columns, int rows);
