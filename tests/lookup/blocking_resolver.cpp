// A resolver whose servers never answer, for tests only, loaded with LD_PRELOAD: every name
// lookup hangs. It leaves a mark when a lookup begins, so that a test acts only once the lookup
// is under way, and gives up after a minute, so that a child the test lost cannot live on.
#include <fcntl.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

extern "C" int getaddrinfo(const char*, const char*, const addrinfo*, addrinfo**) noexcept {
    if (const char* mark = std::getenv("SKORVIK_LOOKUP_MARK")) {
        const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    timespec rest{60, 0};
    while (::nanosleep(&rest, &rest) != 0) {
    }
    return EAI_AGAIN;
}
