// One copy of the game at a time. The claim is a name that only one process
// can hold; the system drops it when the holder ends, however it ends, and
// nothing is left behind on disk.
#pragma once

#include <string>

namespace kit::sdl {

class InstanceClaim {
public:
    explicit InstanceClaim(const std::string& name);
    ~InstanceClaim();
    InstanceClaim(const InstanceClaim&) = delete;
    InstanceClaim& operator=(const InstanceClaim&) = delete;

    // False when another process (or another claim in this one) holds the name.
    bool Held() const { return held_; }

private:
    bool held_ = false;
#ifdef _WIN32
    void* mutex_ = nullptr;
#else
    int socket_ = -1;
#endif
};

}  // namespace kit::sdl
