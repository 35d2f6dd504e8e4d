// A scratch working directory holding the three map files, for tests that
// create the whole game (the constructors read the maps from the working
// directory). Picture and sound loads succeed through the recording backend.
#pragma once

#include <string>

#include "support/scratch_dir.h"

class GameDir : public ScratchDir {
public:
    // All-floor maps unless the test gives its own text.
    explicit GameDir(const std::string& collision = "", const std::string& tool = "",
                     const std::string& item = "");
};
