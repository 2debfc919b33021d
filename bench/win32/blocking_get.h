#pragma once

#include <string>

// The Windows benchmarks' floor GET: name lookup, connect, the request, every byte until the
// site closes, the head cut off; blocking Winsock calls and nothing else. Empty when anything
// fails. Windows sockets must have started.
std::string BlockingGet(const std::string& host, const std::string& port, const std::string& path);
