/*
 * Turns Windows Sockets error numbers into the text shown to the user and tells which numbers mean
 * that a connection attempt was refused or given up. The table is searched in order and holds each
 * listed number once.
 */
#include "core/http/socket_error.h"

namespace {

struct WinSockError {
    int number;
    const char* text;
};

constexpr WinSockError kErrors[] = {
    {10004, "Interrupted function call"},
    {10009, "File handle is not valid"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Resource temporarily unavailable"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on nonsocket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Bad protocol option"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Cannot assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Cannot send after socket shutdown"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10064, "Host is down"},
    {10065, "No route to host"},
};

}  // namespace

// 10054 gives "10054: Connection reset by peer"; a number absent from kErrors, such as 0, gives
// "Unknown Error No. 0".
std::string socketErrorMessage(int number) {
    for (const WinSockError& error : kErrors) {
        if (error.number == number) return std::to_string(number) + ": " + error.text;
    }
    return "Unknown Error No. " + std::to_string(number);
}

// Exactly the four wsa numbers count here, so 10061 is a connection failure while 10054, a reset
// connection, is not.
bool isConnectionFailure(int number) {
    return number == wsa::kConnectionRefused || number == wsa::kTimedOut ||
           number == wsa::kHostUnreachable || number == wsa::kNetworkUnreachable;
}
