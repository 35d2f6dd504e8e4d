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
//
// The claim is also a channel from a later copy to the running one: a player
// who starts the game again is shown the game that runs. The later copy asks
// the holder to come to the front and ends; the holder hears it at its next
// look (AskedToComeForward). Only a copy of the same user is heard.
#pragma once

#include <string>
#include <vector>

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

    // Held: whether a copy of this user has asked this one to come to the
    // front since the last look. Never waits.
    bool AskedToComeForward();
    // Not held: asks the copy of this user that holds a name to come to the
    // front. Never waits long.
    void AskHolderToComeForward();

private:
    bool held_ = false;
    std::string holder_;  // not held: the name a copy of this user holds
#ifdef _WIN32
    void* mutex_ = nullptr;
    void* forward_ = nullptr;   // an event the later copy sets
#elif !defined(__EMSCRIPTEN__)  // the browser claims nothing (browser/browser.cpp)
    int socket_ = -1;
    std::vector<int> callers_;  // connections of this user whose word has not come yet
#endif
};

}  // namespace kit::sdl
