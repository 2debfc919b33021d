#pragma once

#include <QString>

// The message of a socket error in the Windows Sockets form the program has always shown:
// "10054: Connection reset by peer", or "Unknown Error No. <errno>" for an unlisted one.
QString socketErrorMessage(int posixErrno);

// Errors with which the system refuses or gives up a connection attempt; they all read
// "Connection Failed".
bool isConnectionFailure(int posixErrno);
