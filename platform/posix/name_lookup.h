#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/posix/socket_address.h"

// The addresses getaddrinfo finds for a name in its ASCII form, each host once; none when the
// name cannot be resolved. Blocks for as long as the resolver takes.
std::vector<SocketAddress> resolveHost(const std::string& asciiName);

// Resolves on a thread of the program's own that nothing waits for, so that a resolver that
// never answers cannot hold the process once its window has closed, and calls `answer` with
// the addresses on that thread. Throws ESockError when no thread can be started.
void resolveOnThread(std::string asciiName, std::function<void(std::vector<SocketAddress>)> answer);
