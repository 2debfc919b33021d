/*
 * Maps errno values to Windows Sockets numbers by a linear search of a fixed table; values not in
 * the table pass through unchanged. isTransient picks out the errors after which the caller should
 * wait for the descriptor and retry.
 */
#include "platform/posix/socket_errno.h"

#include <cerrno>

namespace {

struct Number {
    int posix;
    int windows;
};

// The first match wins, and the mapping runs one way only: ENOMEM and ENOBUFS share a number, as
// do EPIPE and ESHUTDOWN.
constexpr Number kNumbers[] = {
    {EINTR, 10004},           {EBADF, 10009},        {EACCES, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},       {EMFILE, 10024},
    {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},  {EALREADY, 10037},
    {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},  {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},        {ENETUNREACH, 10051},  {ENETRESET, 10052},
    {ECONNABORTED, 10053},    {ECONNRESET, 10054},   {ENOBUFS, 10055},
    {ENOMEM, 10055},          {EISCONN, 10056},      {ENOTCONN, 10057},
    {EPIPE, 10058},           {ESHUTDOWN, 10058},    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},    {EHOSTDOWN, 10064},    {EHOSTUNREACH, 10065},
};

}  // namespace

int windowsSocketsNumber(int posixErrno) noexcept {
    for (const Number& number : kNumbers) {
        if (number.posix == posixErrno) return number.windows;
    }
    // For example, ENOENT is not in the table and comes back as its own value.
    return posixErrno;
}

bool isTransient(int posixErrno) noexcept {
    // EWOULDBLOCK is tested apart from EAGAIN for systems where the two values differ.
    return posixErrno == EAGAIN || posixErrno == EWOULDBLOCK || posixErrno == EINTR;
}
