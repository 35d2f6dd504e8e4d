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

#ifdef _WIN32

// A named mutex in the session's namespace: the first copy creates it, later
// copies open the existing one and are told so.
InstanceClaim::InstanceClaim(const std::string& name) {
    std::string full = "Local\\" + name;
    HANDLE m = CreateMutexA(nullptr, FALSE, full.c_str());
    if (m == nullptr) {
        held_ = true;  // cannot tell: let this copy run
        return;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(m);
        return;
    }
    mutex_ = m;
    held_ = true;
}

InstanceClaim::~InstanceClaim() {
    if (mutex_ != nullptr) CloseHandle(static_cast<HANDLE>(mutex_));
}

#else

// A UNIX socket bound in the abstract namespace (the address starts with a
// NUL byte): one socket at a time can have the address, and the kernel frees
// it when the socket is closed or its process dies. The user id is part of
// the name, so each user on a shared machine can run one copy.
InstanceClaim::InstanceClaim(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = name + "." + std::to_string(static_cast<unsigned long>(getuid()));
    std::size_t length = std::min(path.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, path.data(), length);
    auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);

    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        held_ = true;  // cannot tell: let this copy run
        return;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        bool taken = errno == EADDRINUSE;
        close(fd);
        held_ = !taken;  // any other failure cannot tell: let this copy run
        return;
    }
    socket_ = fd;
    held_ = true;
}

InstanceClaim::~InstanceClaim() {
    if (socket_ >= 0) close(socket_);
}

#endif

}  // namespace kit::sdl
