// A required file the game cannot start without (a tile grid or the
// collision sheet). Start-up reports it and ends with a non-zero code.
#pragma once

#include <stdexcept>
#include <string>

struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
