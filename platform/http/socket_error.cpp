/*
 * Turns a POSIX errno into the Windows Sockets number and text the program shows, by a linear
 * search of a fixed table, and tells which errors mean a connection attempt failed.
 */
#include "platform/http/socket_error.h"

#include <cerrno>

namespace {

struct WinSockError {
    int posix;
    int number;
    const char* text;
};

// Some errno values share one entry's number and text: ENOBUFS and ENOMEM both read 10055, and
// EPIPE and ESHUTDOWN both read 10058. The first row with a matching errno wins.
constexpr WinSockError kErrors[] = {
    {EINTR, 10004, "Interrupted function call"},
    {EBADF, 10009, "File handle is not valid"},
    {EACCES, 10013, "Permission denied"},
    {EFAULT, 10014, "Bad address"},
    {EINVAL, 10022, "Invalid argument"},
    {EMFILE, 10024, "Too many open files"},
    {EWOULDBLOCK, 10035, "Resource temporarily unavailable"},
    {EINPROGRESS, 10036, "Operation now in progress"},
    {EALREADY, 10037, "Operation already in progress"},
    {ENOTSOCK, 10038, "Socket operation on nonsocket"},
    {EDESTADDRREQ, 10039, "Destination address required"},
    {EMSGSIZE, 10040, "Message too long"},
    {EPROTOTYPE, 10041, "Protocol wrong type for socket"},
    {ENOPROTOOPT, 10042, "Bad protocol option"},
    {EPROTONOSUPPORT, 10043, "Protocol not supported"},
    {ESOCKTNOSUPPORT, 10044, "Socket type not supported"},
    {EOPNOTSUPP, 10045, "Operation not supported"},
    {EPFNOSUPPORT, 10046, "Protocol family not supported"},
    {EAFNOSUPPORT, 10047, "Address family not supported by protocol family"},
    {EADDRINUSE, 10048, "Address already in use"},
    {EADDRNOTAVAIL, 10049, "Cannot assign requested address"},
    {ENETDOWN, 10050, "Network is down"},
    {ENETUNREACH, 10051, "Network is unreachable"},
    {ENETRESET, 10052, "Network dropped connection on reset"},
    {ECONNABORTED, 10053, "Software caused connection abort"},
    {ECONNRESET, 10054, "Connection reset by peer"},
    {ENOBUFS, 10055, "No buffer space available"},
    {ENOMEM, 10055, "No buffer space available"},
    {EISCONN, 10056, "Socket is already connected"},
    {ENOTCONN, 10057, "Socket is not connected"},
    {EPIPE, 10058, "Cannot send after socket shutdown"},
    {ESHUTDOWN, 10058, "Cannot send after socket shutdown"},
    {ETIMEDOUT, 10060, "Connection timed out"},
    {ECONNREFUSED, 10061, "Connection refused"},
    {EHOSTDOWN, 10064, "Host is down"},
    {EHOSTUNREACH, 10065, "No route to host"},
};

}  // namespace

QString socketErrorMessage(int posixErrno) {
    for (const WinSockError& error : kErrors) {
        // Example: ECONNRESET gives "10054: Connection reset by peer"; an errno absent from the
        // table, say 9999, falls through to "Unknown Error No. 9999".
        if (error.posix == posixErrno)
            return QString::number(error.number) + ": " + QString::fromLatin1(error.text);
    }
    return "Unknown Error No. " + QString::number(posixErrno);
}

bool isConnectionFailure(int posixErrno) {
    // Refused, timed out, and unreachable host or network are the four values grouped here; any
    // other errno is reported by its own message.
    return posixErrno == ECONNREFUSED || posixErrno == ETIMEDOUT || posixErrno == EHOSTUNREACH ||
           posixErrno == ENETUNREACH;
}
