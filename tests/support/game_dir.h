// A throwaway working directory holding the three map files, for tests that
// create game objects (their constructors read the maps from the working
// directory). Picture and sound loads succeed through the recording backend.
#pragma once

#include <filesystem>
#include <string>

class GameDir {
public:
    // Small all-floor maps unless the test gives its own text.
    explicit GameDir(const std::string& collision = "", const std::string& tool = "",
                     const std::string& item = "");
    ~GameDir();
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    void Write(const std::string& name, const std::string& text) const;
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

