// Preloaded into a program under test, this sends its connections to one loopback port to
// others the test chooses, so that a program whose site is fixed when it is built can meet a
// hostile server: the nth connection to 127.0.0.1:$SKORVIK_TEST_CONNECT_FROM goes to the nth
// port of the comma-separated $SKORVIK_TEST_CONNECT_TO, the last one again once they run out.
// Any other connection goes where it was meant to.
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Connect = int (*)(int, const sockaddr*, socklen_t);

std::atomic<int> redirected{0};

int PortFromList(const char* list, int index) {
    std::string rest(list);
    for (int i = 0;; ++i) {
        const size_t comma = rest.find(',');
        if (i == index || comma == std::string::npos) return std::atoi(rest.c_str());
        rest.erase(0, comma + 1);
    }
}

}  // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
    static const auto real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    const char* from = std::getenv("SKORVIK_TEST_CONNECT_FROM");
    const char* to = std::getenv("SKORVIK_TEST_CONNECT_TO");
    if (from && to && address && address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
        sockaddr_in moved;
        std::memcpy(&moved, address, sizeof moved);
        if (moved.sin_addr.s_addr == htonl(INADDR_LOOPBACK) &&
            ntohs(moved.sin_port) == std::atoi(from)) {
            moved.sin_port = htons(static_cast<uint16_t>(PortFromList(to, redirected++)));
            return real(fd, reinterpret_cast<const sockaddr*>(&moved), sizeof moved);
        }
    }
    return real(fd, address, length);
}
