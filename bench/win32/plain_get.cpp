// skorvik-cli.exe --uid's peer as a whole process: a console program that does the same GET
// straight on blocking Winsock and writes the body to standard output.
//   bench_plain_get.exe UID
#include <winsock2.h>

#include <string>

#include "blocking_get.h"
#include "core/query/ladder_host.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
    const std::wstring uid = argv[1];
    const std::string site = BuiltInLadderHost();
    const std::size_t colon = site.rfind(':');
    const std::string host = colon == std::string::npos ? site : site.substr(0, colon);
    const std::string port = colon == std::string::npos ? "80" : site.substr(colon + 1);
    const std::string body =
        BlockingGet(host, port, "/index.php?uid=" + std::string(uid.begin(), uid.end()));
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), body.data(), static_cast<DWORD>(body.size()),
              &written, nullptr);
    WSACleanup();
    return body.empty() ? 1 : 0;
}
