#pragma once

#include <string>

// Socket errors are numbered as Windows Sockets numbers them (10054 for a reset connection):
// Winsock hands those numbers over as they are, and the POSIX layer maps its errno values to
// them. A number outside the table is shown as it came.

// "10054: Connection reset by peer", or "Unknown Error No. <number>" for an unlisted one.
std::string socketErrorMessage(int number);

// Errors with which the system refuses or gives up a connection attempt; they all read
// "Connection Failed".
bool isConnectionFailure(int number);

// The numbers the protocol itself looks at.
namespace wsa {
constexpr int kNetworkUnreachable = 10051;
constexpr int kTimedOut = 10060;
constexpr int kConnectionRefused = 10061;
constexpr int kHostUnreachable = 10065;
}  // namespace wsa
