#pragma once

#include <string>
#include <vector>

// The whole texts the TLS tests' refused and broken handshakes are told in, as the program
// has always told them on Linux; whichever TLS library runs underneath must keep every byte.
namespace told {

// Why a certificate was refused, in the order they are told.
using Problems = std::vector<std::string>;

// The system's store alone, which does not know the test authority; the server does not send
// the authority.
inline const Problems kUnknownAuthority = {
    "The issuer certificate of a locally looked up certificate could not be found",
    "No certificates could be verified"};
// The server sends its authority along, which nobody trusts.
inline const Problems kUntrustedAuthoritySent = {
    "The root certificate of the certificate chain is self-signed, and untrusted"};
inline const Problems kAnotherHost = {
    "The host name did not match any of the valid hosts for this certificate"};
inline const Problems kExpired = {"The certificate has expired"};
// The host goes first, whatever else is wrong.
inline const Problems kAnotherHostFromUnknownAuthority = [] {
    Problems problems = kAnotherHost;
    problems.insert(problems.end(), kUnknownAuthority.begin(), kUnknownAuthority.end());
    return problems;
}();

// What broke a handshake.
inline const std::string kPlainHttpServer =
    "Error during SSL handshake: error:0A00010B:SSL routines::wrong version number";
// An application data record in place of the server's hello (kGarbageRecord).
inline const std::string kGarbage =
    "Error during SSL handshake: error:0A0000F4:SSL routines::unexpected message";
inline const std::string kGarbageRecord("\x17\x03\x03\x00\x04junk", 9);

// The whole error of a fetch whose certificate was refused for `problems`.
inline std::string Refused(const Problems& problems) {
    std::string text = "The ladder site's certificate was refused: ";
    for (size_t i = 0; i < problems.size(); ++i) text += (i ? "; " : "") + problems[i];
    return text;
}

// The whole error of a fetch whose handshake broke for `reason`.
inline std::string Failed(const std::string& reason) {
    return "The secure connection to the ladder site failed: " + reason;
}

}  // namespace told
