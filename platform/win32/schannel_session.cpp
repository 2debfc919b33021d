/*
 * Runs a TLS client over Schannel on bytes that the caller carries. Start gives the first
 * handshake token. Feed takes received bytes and returns what to send, any decrypted data, and
 * whether the handshake finished or the peer closed. Encrypt wraps data into records once the
 * session is open, and CertificateProblems says in words why the server's certificate would not be
 * accepted. Received bytes collect in `incoming_`, and Handshake and Decrypt consume whole records
 * from its front. Schannel and the certificate functions come from one lazily loaded table, and
 * the credentials leave certificate checking to the caller.
 */
#include "platform/win32/schannel_session.h"

#include <wincrypt.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/win32/text.h"

namespace {

// ISC_REQ_ALLOCATE_MEMORY makes Schannel allocate the output tokens, which ContextBuffer frees.
// ISC_REQ_MANUAL_CRED_VALIDATION keeps the handshake from judging the certificate, which
// CertificateProblems does instead.
constexpr ULONG kContextRequests = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                   ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY |
                                   ISC_REQ_STREAM | ISC_REQ_EXTENDED_ERROR |
                                   ISC_REQ_MANUAL_CRED_VALIDATION;

// Pairs a status code or a trust bit with the words shown for it; each table is searched front to
// back.
struct Named {
    DWORD code;
    const char* text;
};

constexpr char kExpired[] = "The certificate has expired or is not yet valid";
constexpr char kUntrustedRoot[] =
    "The root certificate of the certificate chain is self-signed, and untrusted";
constexpr char kNoIssuer[] =
    "The issuer certificate of a locally looked up certificate could not be found";
constexpr char kWrongHost[] =
    "The host name did not match any of the valid hosts for this certificate";
constexpr char kBadSignature[] = "The signature of the certificate is invalid";
constexpr char kRevoked[] = "The certificate has been revoked";
constexpr char kWrongUsage[] = "The certificate is not meant for a server";

// The chain's error bits, most telling first.
constexpr Named kChainErrors[] = {
    {CERT_TRUST_IS_PARTIAL_CHAIN, kNoIssuer},
    {CERT_TRUST_IS_UNTRUSTED_ROOT, kUntrustedRoot},
    {CERT_TRUST_IS_NOT_TIME_VALID, kExpired},
    {CERT_TRUST_IS_NOT_SIGNATURE_VALID, kBadSignature},
    {CERT_TRUST_IS_REVOKED, kRevoked},
    {CERT_TRUST_IS_NOT_VALID_FOR_USAGE, kWrongUsage},
    {CERT_TRUST_INVALID_BASIC_CONSTRAINTS, "A certificate in the chain may not sign others"},
};

// The SSL policy's verdicts.
constexpr Named kPolicyErrors[] = {
    {static_cast<DWORD>(CERT_E_CN_NO_MATCH), kWrongHost},
    {static_cast<DWORD>(CERT_E_EXPIRED), kExpired},
    {static_cast<DWORD>(CERT_E_UNTRUSTEDROOT), kUntrustedRoot},
    {static_cast<DWORD>(CERT_E_CHAINING), kNoIssuer},
    {static_cast<DWORD>(TRUST_E_CERT_SIGNATURE), kBadSignature},
    {static_cast<DWORD>(CERT_E_REVOKED), kRevoked},
    {static_cast<DWORD>(CERT_E_WRONG_USAGE), kWrongUsage},
};

// Windows' own words for what usually ends a handshake; the code follows in every case.
constexpr Named kSecurityErrors[] = {
    {static_cast<DWORD>(SEC_E_ILLEGAL_MESSAGE),
     "The message received was unexpected or badly formatted"},
    {static_cast<DWORD>(SEC_E_INVALID_TOKEN), "The token supplied to the function is invalid"},
    {static_cast<DWORD>(SEC_E_ALGORITHM_MISMATCH),
     "The client and server cannot communicate, because they do not possess a common algorithm"},
    {static_cast<DWORD>(SEC_E_DECRYPT_FAILURE), "The specified data could not be decrypted"},
    {static_cast<DWORD>(SEC_E_MESSAGE_ALTERED),
     "The message or signature supplied for verification has been altered"},
    {static_cast<DWORD>(SEC_E_UNSUPPORTED_FUNCTION), "The function requested is not supported"},
    {static_cast<DWORD>(SEC_E_INTERNAL_ERROR), "The Local Security Authority cannot be contacted"},
};

// Formats a code as eight upper-case hex digits, such as 255 as "0x000000FF"; the buffer fits
// those 10 characters and the terminator.
std::string Hex(DWORD code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
    return text;
}

// A known handshake code gives Windows' words and any other code the generic text; the hex code is
// appended in both cases.
[[noreturn]] void Fail(SECURITY_STATUS status) {
    const auto code = static_cast<DWORD>(status);
    const auto* found = std::find_if(std::begin(kSecurityErrors), std::end(kSecurityErrors),
                                     [code](const Named& n) { return n.code == code; });
    std::string text = found != std::end(kSecurityErrors) ? found->text : "Schannel failed";
    throw TlsSession::Error(text + " (" + Hex(code) + ")");
}

// The chain bits and the policy verdict share texts, so an expired certificate reported by both
// appears once.
void AddOnce(std::vector<std::string>& reasons, const std::string& reason) {
    if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
        reasons.push_back(reason);
}

// Schannel and the certificate functions are loaded on the first https hop, from the system
// folder alone: imported, they and all they pull in would load at every start of the program
// for a redirect that seldom comes.
struct SecurityLibraries {
    PSecurityFunctionTableW sspi = nullptr;
    decltype(&CertGetCertificateChain) getChain = nullptr;
    decltype(&CertFreeCertificateChain) freeChain = nullptr;
    decltype(&CertVerifyCertificateChainPolicy) verifyPolicy = nullptr;
    decltype(&CertFreeCertificateContext) freeCertificate = nullptr;

    // All five must resolve for a session to be usable; Available() reports exactly this.
    bool Complete() const {
        return sspi && getChain && freeChain && verifyPolicy && freeCertificate;
    }
};

// Leaves `function` null when the library did not load or lacks the name, and Complete() then
// reports false.
template <class Function>
void Bind(HMODULE library, const char* name, Function& function) {
    // Through the generic function type, which the compiler lets any function pointer become.
    if (library)
        function =
            reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

const SecurityLibraries& Security() {
    // The function-local static is built once, on the first call, even with several threads. The
    // libraries are never freed, so the bound pointers stay valid for the life of the process.
    static const SecurityLibraries loaded = [] {
        SecurityLibraries found;
        HMODULE secur32 = LoadLibraryExW(L"secur32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        HMODULE crypt32 = LoadLibraryExW(L"crypt32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        INIT_SECURITY_INTERFACE_W init = nullptr;
        Bind(secur32, "InitSecurityInterfaceW", init);
        // The SSPI functions come as one table from InitSecurityInterfaceW, not one binding each.
        if (init) found.sspi = init();
        Bind(crypt32, "CertGetCertificateChain", found.getChain);
        Bind(crypt32, "CertFreeCertificateChain", found.freeChain);
        Bind(crypt32, "CertVerifyCertificateChainPolicy", found.verifyPolicy);
        Bind(crypt32, "CertFreeCertificateContext", found.freeCertificate);
        return found;
    }();
    return loaded;
}

// A buffer Schannel allocated for us.
struct ContextBuffer {
    const SecurityFunctionTableW& sspi;
    void* data = nullptr;
    // Frees the buffer when the scope ends, including when Fail throws right after the call that
    // filled it; a null pointer is skipped.
    ~ContextBuffer() {
        if (data) sspi.FreeContextBuffer(data);
    }
};

// Turns a null table into a TlsSession::Error, so the constructor can bind the reference in its
// initializer list.
const SecurityFunctionTableW& Loaded(const SecurityFunctionTableW* functions) {
    if (!functions) throw TlsSession::Error("Schannel could not be loaded");
    return *functions;
}

}  // namespace

bool SchannelSession::Available() { return Security().Complete(); }

// Null unless every function was found, so a session is built only from a complete set.
const SecurityFunctionTableW* SchannelSession::Schannel() {
    return Available() ? Security().sspi : nullptr;
}

SchannelSession::SchannelSession(const std::string& host, const SecurityFunctionTableW* functions)
    : sspi_(Loaded(functions)), host_(WideFromUtf8(host)) {
    SCHANNEL_CRED settings{};
    settings.dwVersion = SCHANNEL_CRED_VERSION;
    // With manual validation Schannel does not refuse a certificate during the handshake, and with
    // no default creds no client certificate is offered.
    settings.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
    wchar_t package[] = UNISP_NAME_W;
    const SECURITY_STATUS status =
        sspi_.AcquireCredentialsHandleW(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, &settings,
                                        nullptr, nullptr, &credentials_, nullptr);
    if (status != SEC_E_OK) Fail(status);
    // Set only after success, so the destructor frees only a handle that was acquired.
    haveCredentials_ = true;
}

SchannelSession::~SchannelSession() {
    // The context is deleted before the credentials it was made with.
    if (haveContext_) sspi_.DeleteSecurityContext(&context_);
    if (haveCredentials_) sspi_.FreeCredentialsHandle(&credentials_);
}

std::string SchannelSession::Start() {
    SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &out};
    ULONG granted = 0;
    const SECURITY_STATUS status =
        sspi_.InitializeSecurityContextW(&credentials_, nullptr, host_.data(), kContextRequests, 0,
                                         0, nullptr, 0, &context_, &outDesc, &granted, nullptr);
    // Taken before the status check, so the token is freed whether the call failed or succeeded.
    ContextBuffer token{sspi_, out.pvBuffer};
    if (status != SEC_I_CONTINUE_NEEDED && status != SEC_E_OK) Fail(status);
    haveContext_ = true;
    // The first handshake bytes are copied out before `token` frees Schannel's buffer.
    return std::string(static_cast<const char*>(out.pvBuffer), out.cbBuffer);
}

SchannelSession::Progress SchannelSession::Feed(std::string_view received) {
    // Bytes are appended first, so a record split across two Feed calls is whole by the second
    // one.
    incoming_.append(received);
    Progress progress;
    // Handshake may open the session and leave data after its last record; Decrypt reads that data
    // in the same call.
    if (!open_) Handshake(progress);
    if (open_) Decrypt(progress);
    return progress;
}

// Takes handshake records while whole ones are there; a record cut short waits for more.
// What follows the last handshake record is the server's first data.
void SchannelSession::Handshake(Progress& progress) {
    while (!open_ && !incoming_.empty()) {
        // Schannel turns the second input buffer into SECBUFFER_EXTRA when it used only part of
        // the input.
        SecBuffer in[2] = {
            {static_cast<ULONG>(incoming_.size()), SECBUFFER_TOKEN, incoming_.data()},
            {0, SECBUFFER_EMPTY, nullptr},
        };
        SecBufferDesc inDesc{SECBUFFER_VERSION, 2, in};
        // Only the token buffer is appended to toSend; the alert buffer is only freed.
        SecBuffer out[2] = {{0, SECBUFFER_TOKEN, nullptr}, {0, SECBUFFER_ALERT, nullptr}};
        SecBufferDesc outDesc{SECBUFFER_VERSION, 2, out};
        ULONG granted = 0;
        const SECURITY_STATUS status = sspi_.InitializeSecurityContextW(
            &credentials_, &context_, host_.data(), kContextRequests, 0, 0, &inDesc, 0, nullptr,
            &outDesc, &granted, nullptr);
        ContextBuffer token{sspi_, out[0].pvBuffer};
        ContextBuffer alert{sspi_, out[1].pvBuffer};
        // An incomplete record consumed nothing, and the bytes stay for the next Feed.
        if (status == SEC_E_INCOMPLETE_MESSAGE) return;
        // Several steps in one Feed each add their token, so toSend collects them in order.
        if (out[0].pvBuffer && out[0].cbBuffer > 0)
            progress.toSend.append(static_cast<const char*>(out[0].pvBuffer), out[0].cbBuffer);
        if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED) Fail(status);
        // Only the trailing `extra` bytes were not consumed. For example, with 300 bytes in and 40
        // extra, the first 260 are erased and the last 40 stay. The min caps the count at the size
        // of the input.
        const std::size_t extra = in[1].BufferType == SECBUFFER_EXTRA ? in[1].cbBuffer : 0;
        incoming_.erase(0, incoming_.size() - std::min(extra, incoming_.size()));
        if (status == SEC_E_OK) {
            const SECURITY_STATUS sizes =
                sspi_.QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_);
            if (sizes != SEC_E_OK) Fail(sizes);
            open_ = true;
            // A renegotiation later is no new handshake for the caller, and does not hide the
            // first one when both end in the same bytes.
            if (!opened_) progress.handshakeDone = true;
            // Stays true through later renegotiations, so handshakeDone is reported only for the
            // first handshake.
            opened_ = true;
        }
    }
}

// Takes whole records in place; a renegotiation or a post-handshake message goes back to the
// handshake with whatever came after it.
void SchannelSession::Decrypt(Progress& progress) {
    // DecryptMessage decrypts one record in place inside incoming_, so its plaintext is copied out
    // before incoming_ is replaced.
    while (!incoming_.empty() && !progress.closed) {
        SecBuffer buffers[4] = {
            {static_cast<ULONG>(incoming_.size()), SECBUFFER_DATA, incoming_.data()},
            {0, SECBUFFER_EMPTY, nullptr},
            {0, SECBUFFER_EMPTY, nullptr},
            {0, SECBUFFER_EMPTY, nullptr},
        };
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = sspi_.DecryptMessage(&context_, &desc, 0, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE) return;
        // SEC_I_CONTEXT_EXPIRED is the server's close notice, and SEC_I_RENEGOTIATE hands the rest
        // to the handshake; both still return buffers to read.
        if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE && status != SEC_I_CONTEXT_EXPIRED)
            Fail(status);
        std::string extra;
        // Schannel rewrites the buffer types: DATA now points at plaintext inside incoming_, and
        // EXTRA at the bytes after the record.
        for (const SecBuffer& buffer : buffers) {
            if (buffer.BufferType == SECBUFFER_DATA && buffer.pvBuffer)
                progress.plaintext.append(static_cast<const char*>(buffer.pvBuffer),
                                          buffer.cbBuffer);
            if (buffer.BufferType == SECBUFFER_EXTRA && buffer.pvBuffer)
                extra.assign(static_cast<const char*>(buffer.pvBuffer), buffer.cbBuffer);
        }
        // `extra` was copied into its own string first, because it pointed into incoming_'s
        // storage.
        incoming_ = std::move(extra);
        if (status == SEC_I_CONTEXT_EXPIRED) {
            progress.closed = true;
        } else if (status == SEC_I_RENEGOTIATE) {
            open_ = false;
            Handshake(progress);
            // A handshake that needs more bytes leaves open_ false, and the next Feed resumes it.
            if (!open_) return;
        }
    }
}

std::string SchannelSession::Encrypt(std::string_view plaintext) {
    std::string records;
    while (!plaintext.empty()) {
        // Each record carries at most cbMaximumMessage bytes; with a maximum of 16384, 40000 bytes
        // become records of 16384, 16384 and 7232.
        const std::size_t take = std::min<std::size_t>(plaintext.size(), sizes_.cbMaximumMessage);
        // Header, data and trailer are laid out back to back, so the three buffers form one record
        // in order.
        std::string record(sizes_.cbHeader + take + sizes_.cbTrailer, '\0');
        std::copy_n(plaintext.data(), take, record.data() + sizes_.cbHeader);
        SecBuffer buffers[4] = {
            {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
            {static_cast<ULONG>(take), SECBUFFER_DATA, record.data() + sizes_.cbHeader},
            {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + sizes_.cbHeader + take},
            {0, SECBUFFER_EMPTY, nullptr},
        };
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        // EncryptMessage encrypts the data in place and fills in the header and trailer around it.
        const SECURITY_STATUS status = sspi_.EncryptMessage(&context_, 0, &desc, 0);
        if (status != SEC_E_OK) Fail(status);
        // The trailer may come out shorter than the room it was given.
        record.resize(buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
        records += record;
        plaintext.remove_prefix(take);
    }
    return records;
}

std::vector<std::string> SchannelSession::CertificateProblems() const {
    PCCERT_CONTEXT certificate = nullptr;
    // The SSPI call takes a non-const handle, so the handle is cast for this const member.
    auto* context = const_cast<CtxtHandle*>(&context_);
    if (sspi_.QueryContextAttributesW(context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) !=
            SEC_E_OK ||
        !certificate) {
        return {"The server sent no certificate"};
    }
    // The chain is built for server authentication; a certificate not meant for a server then sets
    // CERT_TRUST_IS_NOT_VALID_FOR_USAGE.
    char serverUse[] = szOID_PKIX_KP_SERVER_AUTH;
    LPSTR usages[] = {serverUse};
    CERT_CHAIN_PARA chainPara{};
    chainPara.cbSize = sizeof chainPara;
    chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
    chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    // The certificates the server sent beside its own are in its certificate's store.
    const BOOL built = Security().getChain(nullptr, certificate, nullptr, certificate->hCertStore,
                                           &chainPara, 0, nullptr, &chain);
    // The certificate context is released once the chain is built; only the chain is used from
    // here on.
    Security().freeCertificate(certificate);
    if (!built || !chain)
        return {"The certificate chain could not be built (" + Hex(GetLastError()) + ")"};

    std::vector<std::string> reasons;
    // Each known bit is reported and cleared, so whatever bits are left after the loop are unknown
    // ones, and they are shown together in a single hex line.
    DWORD chainErrors = chain->TrustStatus.dwErrorStatus;
    for (const Named& bit : kChainErrors) {
        if (chainErrors & bit.code) AddOnce(reasons, bit.text);
        chainErrors &= ~bit.code;
    }
    if (chainErrors) AddOnce(reasons, "The certificate chain has errors " + Hex(chainErrors));

    // The SSL policy adds the check of the host name against the certificate, which the chain
    // alone does not make.
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = const_cast<wchar_t*>(host_.c_str());
    CERT_CHAIN_POLICY_PARA policyPara{};
    policyPara.cbSize = sizeof policyPara;
    policyPara.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS policy{};
    policy.cbSize = sizeof policy;
    if (!Security().verifyPolicy(CERT_CHAIN_POLICY_SSL, chain, &policyPara, &policy)) {
        AddOnce(reasons, "The SSL policy could not be checked (" + Hex(GetLastError()) + ")");
    } else if (policy.dwError != 0) {
        const auto* found = std::find_if(std::begin(kPolicyErrors), std::end(kPolicyErrors),
                                         [&](const Named& n) { return n.code == policy.dwError; });
        AddOnce(reasons,
                found != std::end(kPolicyErrors)
                    ? std::string(found->text)
                    : "The SSL policy refused the certificate (" + Hex(policy.dwError) + ")");
    }
    // Freed only after the policy check, which reads the chain.
    Security().freeChain(chain);
    return reasons;
}
