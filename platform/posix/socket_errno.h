#pragma once

// The Windows Sockets number of an errno value, which the protocol core keys its messages
// by; an errno that has none comes back unchanged, and reads "Unknown Error No. <errno>".
int windowsSocketsNumber(int posixErrno) noexcept;

// An error that only means "not now": wait for the descriptor and try again.
bool isTransient(int posixErrno) noexcept;
