// firstbell: arrive at school before anyone else, find the keys, hide from
// what walks the corridors, and get out through the front entrance.
#include <cstdio>

#include "kit/kit.h"
#include "main/game.h"
#include "world/startup_error.h"

int main(int /*argc*/, char** /*argv*/) {
    switch (kit::Start()) {
        case kit::StartResult::Ok: break;
        case kit::StartResult::AlreadyRunning: return 0;  // one copy at a time
        case kit::StartResult::Failed: return 1;
    }
    int code = 0;
    try {
        auto game = CreateGame();
        RunGame(*game);
    } catch (const StartupError& e) {
        std::fprintf(stderr, "firstbell: %s\n", e.what());
        code = 1;
    }
    kit::End();
    return code;
}
