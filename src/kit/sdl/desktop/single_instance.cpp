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
    NotOurs,     // held by another user, or by no one who can be shown to be this user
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

// Beside each name, an event a later copy sets to call the holder forward.
std::string ForwardName(const std::string& claimName) { return claimName + ".front"; }

Attempt Claim(const std::string& name, void*& held) {
    HANDLE m = CreateMutexA(nullptr, FALSE, name.c_str());
    if (m == nullptr) {
        // Denied: a mutex this user may not open is not one of ours. Invalid
        // handle: the name is some other kind of object, not ours either.
        const DWORD error = GetLastError();
        return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE ? Attempt::NotOurs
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

constexpr char ComeForward = 'F';       // a later copy's word: come to the front
constexpr std::size_t MostCallers = 8;  // connections kept waiting for their word

// Whether the other end of a connected socket is a process of this user
// (SO_PEERCRED: the user that made it listen, or that connected).
bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// Whether the socket connects to the address and its holder is this user. A
// socket that does not listen, or whose queue is full, cannot show whose it
// is: it is not taken for a copy of the game.
bool ConnectsToOurCopy(int fd, const Address& address) {
    return connect(fd, address.at(), address.size) == 0 && PeerIsThisUser(fd);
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
        // The holder takes what waits in the queue at each look for a later
        // copy's word (AskedToComeForward); between looks a full queue only
        // lets later copies run.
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
    return ours ? Attempt::OurCopy : Attempt::NotOurs;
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
        if (a == Attempt::NotOurs) continue;
        held_ = a != Attempt::OurCopy;
        if (a == Attempt::OurCopy) holder_ = ClaimName(name, n);
        if (a != Attempt::Claimed) return;
        for (int later = n + 1; later < ClaimNames; ++later) {
            if (!OurCopyHolds(ClaimName(name, later))) continue;
            held_ = false;
            holder_ = ClaimName(name, later);
#ifdef _WIN32
            Release(mutex_);
            mutex_ = nullptr;
#else
            Release(socket_);
            socket_ = -1;
#endif
            return;
        }
#ifdef _WIN32
        forward_ = CreateEventA(nullptr, FALSE, FALSE, ForwardName(ClaimName(name, n)).c_str());
#endif
        return;
    }
}

InstanceClaim::~InstanceClaim() {
#ifdef _WIN32
    if (forward_ != nullptr) CloseHandle(static_cast<HANDLE>(forward_));
    if (mutex_ != nullptr) Release(mutex_);
#else
    for (int fd : callers_) close(fd);
    if (socket_ >= 0) Release(socket_);
#endif
}

#ifdef _WIN32

bool InstanceClaim::AskedToComeForward() {
    return forward_ != nullptr &&
           WaitForSingleObject(static_cast<HANDLE>(forward_), 0) == WAIT_OBJECT_0;
}

void InstanceClaim::AskHolderToComeForward() {
    if (held_ || holder_.empty()) return;
    // Events made with the default security open only for their creator's
    // account: another user's copy can neither be reached nor reach this one.
    HANDLE e = OpenEventA(EVENT_MODIFY_STATE, FALSE, ForwardName(holder_).c_str());
    if (e == nullptr) return;
    // Windows gives the foreground only to the program the player just
    // started: this one passes it on.
    AllowSetForegroundWindow(ASFW_ANY);
    SetEvent(e);
    CloseHandle(e);
}

#else

// A later copy connects and sends one byte; the kernel tells the holder
// whose the connection is (SO_PEERCRED), so a word from another user is never
// taken. The byte may come a moment after the connection: a caller is kept
// until its byte or its end arrives.
bool InstanceClaim::AskedToComeForward() {
    if (socket_ < 0) return false;
    for (;;) {
        int fd = accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        if (!PeerIsThisUser(fd) || callers_.size() >= MostCallers) {
            close(fd);
            continue;
        }
        callers_.push_back(fd);
    }
    bool asked = false;
    for (auto it = callers_.begin(); it != callers_.end();) {
        char c = 0;
        ssize_t n = recv(*it, &c, 1, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            ++it;
            continue;
        }
        if (n == 1 && c == ComeForward) asked = true;
        close(*it);
        it = callers_.erase(it);
    }
    return asked;
}

void InstanceClaim::AskHolderToComeForward() {
    if (held_ || holder_.empty()) return;
    const int fd = NewSocket();
    if (fd < 0) return;
    // A listening holder takes the connection into its queue at once; the
    // byte waits there for the holder's next look.
    if (ConnectsToOurCopy(fd, Address(holder_)))
        send(fd, &ComeForward, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd);
}

#endif

}  // namespace kit::sdl
