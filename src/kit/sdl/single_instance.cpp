#include "kit/sdl/single_instance.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#endif

namespace kit::sdl {
namespace {

enum class Attempt {
    Claimed,     // this copy holds the name now
    OurCopy,     // a copy of this user holds it
    Others,      // held by another user, or by no one who can be shown to be this user
    CannotTell,  // the system would not say: let this copy run
};

}  // namespace

#ifdef _WIN32

// A named mutex in the session's namespace ("Local\"): the first copy
// creates it, later copies open the existing one and are told so. A mutex
// made by another account carries that account's default access, so opening
// it is refused and it does not count.
std::string ClaimName(const std::string& name, int n) {
    std::string full = "Local\\" + name;
    if (n > 0) full += "." + std::to_string(n);
    return full;
}

namespace {

Attempt Claim(const std::string& name, void*& held) {
    HANDLE m = CreateMutexA(nullptr, FALSE, name.c_str());
    if (m == nullptr) {
        // Denied: a mutex this user may not open is not one of ours. Invalid
        // handle: the name is some other kind of object, not ours either.
        const DWORD error = GetLastError();
        return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE ? Attempt::Others
                                                                             : Attempt::CannotTell;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        held = m;
        return Attempt::Claimed;
    }
    // It exists and this user may open it whole: another account's copy
    // makes its mutex with the account's default access, which refuses us
    // above, so an open mutex is a copy of ours.
    CloseHandle(m);
    return Attempt::OurCopy;
}

// Whether a copy of this user holds the name; never takes it.
bool OurCopyHolds(const std::string& name) {
    HANDLE m = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
    if (m == nullptr) return false;
    CloseHandle(m);
    return true;
}

void Release(void* held) { CloseHandle(static_cast<HANDLE>(held)); }

}  // namespace

#else

// A UNIX socket bound in the abstract namespace (the address starts with a
// NUL byte): one socket at a time can have the address, and the kernel frees
// it when the socket is closed or its process dies. The user id is part of
// the name, so each user on a shared machine can run one copy. The holder
// listens, so that a later copy can connect and ask the kernel whose socket
// it is (SO_PEERCRED: the user that made it listen).
std::string ClaimName(const std::string& name, int n) {
    std::string path = name + "." + std::to_string(static_cast<unsigned long>(getuid()));
    if (n > 0) path += "." + std::to_string(n);
    return path;
}

namespace {

struct Address {
    sockaddr_un address{};
    socklen_t size = 0;
    explicit Address(const std::string& name) {
        address.sun_family = AF_UNIX;
        const std::size_t length = std::min(name.size(), sizeof(address.sun_path) - 1);
        std::memcpy(address.sun_path + 1, name.data(), length);
        size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    }
    const sockaddr* at() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// Never waits: connecting to a holder whose queue is full fails at once.
int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

// Whether the socket connects to the address and its holder is this user. A
// socket that does not listen, or whose queue is full, cannot show whose it
// is: it is not taken for a copy of the game.
bool ConnectsToOurCopy(int fd, const Address& address) {
    if (connect(fd, address.at(), address.size) != 0) return false;
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) == 0 && peer.uid == getuid();
}

bool OurCopyHolds(const std::string& name) {
    const int fd = NewSocket();
    if (fd < 0) return false;
    const bool ours = ConnectsToOurCopy(fd, Address(name));
    close(fd);
    return ours;
}

Attempt Claim(const std::string& name, int& held) {
    const Address address(name);
    const int fd = NewSocket();
    if (fd < 0) return Attempt::CannotTell;
    if (bind(fd, address.at(), address.size) == 0) {
        // The holder never accepts: a copy that connects and goes leaves an
        // entry in the queue until this one ends. Many would be needed to fill
        // it, and a full queue only lets later copies run.
        listen(fd, SOMAXCONN);
        held = fd;
        return Attempt::Claimed;
    }
    if (errno != EADDRINUSE) {
        close(fd);
        return Attempt::CannotTell;
    }
    const bool ours = ConnectsToOurCopy(fd, address);
    close(fd);
    return ours ? Attempt::OurCopy : Attempt::Others;
}

void Release(int held) { close(held); }

}  // namespace

#endif

// The names in turn: the first that is free is this copy's; one that a copy
// of this user holds ends the search; names held by others are passed over.
// A copy that took an early name, freed since by another user, still looks
// at the later ones for a copy of its user.
InstanceClaim::InstanceClaim(const std::string& name) {
    held_ = true;  // unless a copy of this user is found
    for (int n = 0; n < ClaimNames; ++n) {
#ifdef _WIN32
        const Attempt a = Claim(ClaimName(name, n), mutex_);
#else
        const Attempt a = Claim(ClaimName(name, n), socket_);
#endif
        if (a == Attempt::Others) continue;
        held_ = a != Attempt::OurCopy;
        if (a != Attempt::Claimed) return;
        for (int later = n + 1; later < ClaimNames; ++later) {
            if (!OurCopyHolds(ClaimName(name, later))) continue;
            held_ = false;
#ifdef _WIN32
            Release(mutex_);
            mutex_ = nullptr;
#else
            Release(socket_);
            socket_ = -1;
#endif
            return;
        }
        return;
    }
}

InstanceClaim::~InstanceClaim() {
#ifdef _WIN32
    if (mutex_ != nullptr) Release(mutex_);
#else
    if (socket_ >= 0) Release(socket_);
#endif
}

}  // namespace kit::sdl
