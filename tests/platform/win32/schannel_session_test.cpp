// The TLS session through a scripted security function table: the returns Schannel gives on
// Windows and never under Wine (data after the handshake's last record, a renegotiation, the
// server's close_notify), on a toy record layer. A record is a type byte, a length byte and the
// payload: 'H' a handshake message and 'F' the server's last, 'D' data, 'C' close_notify.
#include "platform/win32/schannel_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Record(char type, std::string_view payload = {}) {
    return std::string{type, static_cast<char>(payload.size())} + std::string(payload);
}

// What the scripted Schannel saw and still holds.
struct Script {
    int calls = 0;        // every call; a session that loops without end runs into the bound
    int outstanding = 0;  // buffers handed out and not freed
};
Script script;

constexpr int kCallBound = 10'000;

SECURITY_STATUS Count() { return ++script.calls > kCallBound ? SEC_E_INTERNAL_ERROR : SEC_E_OK; }

// The whole record at the start of `bytes`: its length, 0 when cut short.
std::size_t WholeRecord(const char* bytes, unsigned long size) {
    if (size < 2) return 0;
    const std::size_t length = 2 + static_cast<unsigned char>(bytes[1]);
    return length <= size ? length : 0;
}

void HandOut(SecBuffer& buffer, const std::string& bytes) {
    buffer.pvBuffer = new char[bytes.size()];
    std::memcpy(buffer.pvBuffer, bytes.data(), bytes.size());
    buffer.cbBuffer = static_cast<unsigned long>(bytes.size());
    ++script.outstanding;
}

SECURITY_STATUS SEC_ENTRY FreeContextBuffer(void* buffer) {
    delete[] static_cast<char*>(buffer);
    --script.outstanding;
    return SEC_E_OK;
}

SECURITY_STATUS SEC_ENTRY AcquireCredentials(SEC_WCHAR*, SEC_WCHAR*, unsigned long, void*, void*,
                                             SEC_GET_KEY_FN, void*, PCredHandle, PTimeStamp) {
    return Count();
}

// One handshake record per call, as Windows' Schannel may take them: what follows it is told
// in an EXTRA buffer by its size alone.
SECURITY_STATUS SEC_ENTRY InitializeContext(PCredHandle, PCtxtHandle context, SEC_WCHAR*,
                                            unsigned long, unsigned long, unsigned long,
                                            PSecBufferDesc input, unsigned long, PCtxtHandle,
                                            PSecBufferDesc output, unsigned long*, PTimeStamp) {
    if (Count() != SEC_E_OK) return SEC_E_INTERNAL_ERROR;
    if (!context) {
        HandOut(output->pBuffers[0], "hello");
        return SEC_I_CONTINUE_NEEDED;
    }
    SecBuffer& in = input->pBuffers[0];
    const char* bytes = static_cast<const char*>(in.pvBuffer);
    const std::size_t length = WholeRecord(bytes, in.cbBuffer);
    if (length == 0) return SEC_E_INCOMPLETE_MESSAGE;
    if (bytes[0] != 'H' && bytes[0] != 'F') return SEC_E_ILLEGAL_MESSAGE;
    if (in.cbBuffer > length) {
        input->pBuffers[1].BufferType = SECBUFFER_EXTRA;
        input->pBuffers[1].cbBuffer = in.cbBuffer - static_cast<unsigned long>(length);
    }
    HandOut(output->pBuffers[0],
            std::string(1, bytes[0] == 'H' ? 'h' : 'f') + std::string(bytes + 2, length - 2));
    return bytes[0] == 'H' ? SEC_I_CONTINUE_NEEDED : SEC_E_OK;
}

SECURITY_STATUS SEC_ENTRY QueryAttributes(PCtxtHandle, unsigned long attribute, void* into) {
    if (Count() != SEC_E_OK || attribute != SECPKG_ATTR_STREAM_SIZES)
        return SEC_E_UNSUPPORTED_FUNCTION;
    auto* sizes = static_cast<SecPkgContext_StreamSizes*>(into);
    *sizes = {};
    sizes->cbHeader = 2;
    sizes->cbMaximumMessage = 255;
    sizes->cBuffers = 4;
    return SEC_E_OK;
}

// In place, as Schannel decrypts: header, data and trailer over the record, and what follows it
// as EXTRA. A handshake message after the handshake asks for a renegotiation and is left, with
// all after it, for the handshake.
SECURITY_STATUS SEC_ENTRY Decrypt(PCtxtHandle, PSecBufferDesc message, unsigned long,
                                  unsigned long*) {
    if (Count() != SEC_E_OK) return SEC_E_INTERNAL_ERROR;
    SecBuffer* buffers = message->pBuffers;
    char* bytes = static_cast<char*>(buffers[0].pvBuffer);
    const unsigned long size = buffers[0].cbBuffer;
    const std::size_t length = WholeRecord(bytes, size);
    if (length == 0) return SEC_E_INCOMPLETE_MESSAGE;
    const char type = bytes[0];
    if (type == 'H') {
        buffers[0] = {0, SECBUFFER_STREAM_HEADER, bytes};
        buffers[1] = {0, SECBUFFER_DATA, bytes};
        buffers[2] = {0, SECBUFFER_STREAM_TRAILER, bytes};
        buffers[3] = {size, SECBUFFER_EXTRA, bytes};
        return SEC_I_RENEGOTIATE;
    }
    if (type != 'D' && type != 'C') return SEC_E_DECRYPT_FAILURE;
    const auto data = static_cast<unsigned long>(type == 'D' ? length - 2 : 0);
    buffers[0] = {2, SECBUFFER_STREAM_HEADER, bytes};
    buffers[1] = {data, SECBUFFER_DATA, bytes + 2};
    buffers[2] = {0, SECBUFFER_STREAM_TRAILER, bytes + length};
    if (size > length)
        buffers[3] = {size - static_cast<unsigned long>(length), SECBUFFER_EXTRA, bytes + length};
    return type == 'D' ? SEC_E_OK : SEC_I_CONTEXT_EXPIRED;
}

SECURITY_STATUS SEC_ENTRY DeleteContext(PCtxtHandle) { return SEC_E_OK; }
SECURITY_STATUS SEC_ENTRY FreeCredentials(PCredHandle) { return SEC_E_OK; }

SecurityFunctionTableW ScriptedSchannel() {
    SecurityFunctionTableW table{};
    table.AcquireCredentialsHandleW = AcquireCredentials;
    table.InitializeSecurityContextW = InitializeContext;
    table.QueryContextAttributesW = QueryAttributes;
    table.DecryptMessage = Decrypt;
    table.FreeContextBuffer = FreeContextBuffer;
    table.DeleteSecurityContext = DeleteContext;
    table.FreeCredentialsHandle = FreeCredentials;
    return table;
}

// All that the feeds of one session brought, until the server closed.
struct Outcome {
    std::string toSend;
    std::string plaintext;
    int handshakes = 0;
    bool closed = false;
};

Outcome FeedAll(const std::vector<std::string>& reads) {
    const SecurityFunctionTableW table = ScriptedSchannel();
    script = {};
    Outcome out;
    {
        SchannelSession session("ladder.test", &table);
        EXPECT_EQ(session.Start(), "hello");
        for (const std::string& read : reads) {
            const SchannelSession::Progress progress = session.Feed(read);
            out.toSend += progress.toSend;
            out.plaintext += progress.plaintext;
            out.handshakes += progress.handshakeDone;
            if ((out.closed = progress.closed)) break;
        }
    }
    EXPECT_EQ(script.outstanding, 0) << "buffers Schannel handed out and nobody freed";
    EXPECT_LE(script.calls, kCallBound) << "the session kept calling Schannel";
    return out;
}

struct StreamCase {
    const char* name;
    std::string server;  // all the server sends, in order
    Outcome expected;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

const StreamCase kStreams[] = {
    {"data_right_after_the_handshake",
     Record('H', "cert") + Record('F') + Record('D', "HTTP/1.0 200 OK\r\n\r\npage"),
     {"hcertf", "HTTP/1.0 200 OK\r\n\r\npage", 1, false}},
    {"renegotiation_between_records",
     Record('H') + Record('F') + Record('D', "ab") + Record('H', "again") + Record('F') +
         Record('D', "cd"),
     {"hfhagainf", "abcd", 1, false}},
    {"close_notify_ends_the_data",
     Record('H') + Record('F') + Record('D', "page") + Record('C') + Record('D', "after"),
     {"hf", "page", 1, true}},
};

class SchannelSessionStream : public testing::TestWithParam<StreamCase> {};

void ExpectOutcome(const Outcome& got, const Outcome& expected) {
    EXPECT_EQ(got.toSend, expected.toSend);
    EXPECT_EQ(got.plaintext, expected.plaintext);
    EXPECT_EQ(got.handshakes, expected.handshakes) << "handshakes reported done";
    EXPECT_EQ(got.closed, expected.closed);
}

TEST_P(SchannelSessionStream, InOneRead) {
    ExpectOutcome(FeedAll({GetParam().server}), GetParam().expected);
}

// Records cut anywhere: each read a byte, and every record waits for its rest.
TEST_P(SchannelSessionStream, AByteARead) {
    std::vector<std::string> reads;
    for (char byte : GetParam().server) reads.emplace_back(1, byte);
    ExpectOutcome(FeedAll(reads), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, SchannelSessionStream, testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
