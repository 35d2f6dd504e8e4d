// One copy of the game at a time for each user. The claim is a name that
// only one process can hold; the system drops it when the holder ends,
// however it ends, and nothing is left behind on disk.
//
// Another user on the same machine can take the name too (Linux's abstract
// socket names have no owner or permissions; a process of another account in
// the same Windows session can create its named objects), so a name counts as
// a running copy only when its holder is shown to be this user. A name held
// by anyone else is passed over for the next of a few names; a copy that
// finds all of them held by others runs without a claim.
#pragma once

#include <string>

namespace kit::sdl {

// How many names a claim tries, in turn.
inline constexpr int ClaimNames = 4;

// The n-th name (from 0) of a claim called `name`, as the system knows it:
// the abstract socket address without its leading NUL on Linux, the named
// mutex's name on Windows.
std::string ClaimName(const std::string& name, int n);

class InstanceClaim {
public:
    explicit InstanceClaim(const std::string& name);
    ~InstanceClaim();
    InstanceClaim(const InstanceClaim&) = delete;
    InstanceClaim& operator=(const InstanceClaim&) = delete;

    // False when another process of this user (or another claim in this
    // process) holds the name: a copy of the game is running. True when
    // this copy may run: it holds a name, or cannot tell.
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
