#include "WinHttpRequest.h"
#include "NetAddress.h"

namespace KaltHost {

namespace {

constexpr int kBearerScheme = 5;
// A device's answer larger than this is refused rather than held in memory.
constexpr std::size_t kMaxBody = 64u << 20;
// The certificate errors that WinHTTP lets a caller ignore. The library's flags may carry other bits
// (such as one that asks for a secure request), which are no security flags.
constexpr DWORD kIgnorable = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE |
                             SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;

// Wine's WinHttpSendRequest with WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH waits for the reply before a
// piece can be written. There a large total length goes out instead: the body's chunked framing
// (which the library writes) tells the device where it ends.
bool UnderWine()
{
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

DWORD StreamedTotalLength()
{
    return UnderWine() ? 0x7FFFFFFF : WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH;
}

// Devices mostly offer Digest or Basic; the strongest scheme on offer is taken.
DWORD StrongestScheme(DWORD supported)
{
    for (DWORD scheme : {WINHTTP_AUTH_SCHEME_NEGOTIATE, WINHTTP_AUTH_SCHEME_NTLM, WINHTTP_AUTH_SCHEME_DIGEST,
                         WINHTTP_AUTH_SCHEME_BASIC}) {
        if (supported & scheme) {
            return scheme;
        }
    }
    return 0;
}

} // namespace

WinHttpRequest::WinHttpRequest(NetAddress* address, INTERNET_PORT port, bool secure)
    : address_(address), port_(port), secure_(secure)
{
    address_->AddRef();
}

WinHttpRequest::~WinHttpRequest()
{
    if (certificate_) {
        CertFreeCertificateContext(certificate_);
    }
    if (request_) {
        WinHttpCloseHandle(request_);
    }
    if (connection_) {
        WinHttpCloseHandle(connection_);
    }
    address_->Dispose();
}

void WinHttpRequest::SetPath(const wchar_t* path)
{
    path_ = path && *path ? path : L"/";
}

void WinHttpRequest::SetUserName(const wchar_t* userName)
{
    userName_ = userName ? userName : L"";
}

void WinHttpRequest::SetPassword(const wchar_t* password)
{
    password_ = password ? password : L"";
}

HRESULT WinHttpRequest::SetVerb(const wchar_t* verb)
{
    if (!verb || (wcscmp(verb, L"GET") != 0 && wcscmp(verb, L"POST") != 0)) {
        return E_INVALIDARG;
    }
    verb_ = verb;
    return S_OK;
}

void WinHttpRequest::AddHeader(const wchar_t* name, const wchar_t* value)
{
    if (name && value && !wcspbrk(name, L"\r\n") && !wcspbrk(value, L"\r\n")) {
        headers_ += std::wstring(name) + L": " + value + L"\r\n";
    }
}

void WinHttpRequest::SetContentType(const wchar_t* contentType)
{
    AddHeader(L"Content-Type", contentType);
}

void WinHttpRequest::SetBody(const BYTE* data, DWORD length)
{
    body_ = data;
    bodyLength_ = data ? length : 0;
}

HRESULT WinHttpRequest::GetResponse(Kaltrix::HTTPResponse** response)
{
    if (!response) {
        return E_INVALIDARG;
    }
    *response = nullptr;
    HRESULT hr = S_OK;
    if (state_ == State::Fresh) {
        hr = Open(secure_, ignoreFlags_);
        if (SUCCEEDED(hr)) {
            hr = Send(body_, bodyLength_, bodyLength_);
        }
    }
    if (SUCCEEDED(hr) && (state_ == State::Sent || state_ == State::Streaming)) {
        hr = Receive();
        if (SUCCEEDED(hr) && RetryWithCredentials()) {
            hr = Receive();
        }
    }
    if (state_ != State::Answered) {
        return FAILED(hr) ? hr : HRESULT_FROM_WIN32(error_);
    }
    *response = &response_;
    return S_OK;
}

HRESULT WinHttpRequest::BeginRequest(HANDLE)
{
    if (state_ != State::Fresh) {
        return E_UNEXPECTED;
    }
    if (const HRESULT hr = Open(secure_, ignoreFlags_); FAILED(hr)) {
        return hr;
    }
    if (const HRESULT hr = Send(nullptr, 0, StreamedTotalLength()); FAILED(hr)) {
        return hr;
    }
    state_ = State::Streaming;
    streamed_ = true;
    return S_OK;
}

HRESULT WinHttpRequest::WriteData(const BYTE* data, DWORD length, HANDLE)
{
    if (state_ != State::Streaming || (!data && length > 0)) {
        return E_UNEXPECTED;
    }
    while (length > 0) {
        DWORD written = 0;
        if (!WinHttpWriteData(request_, data, length, &written) || written == 0) {
            return Fail();
        }
        data += written;
        length -= written;
    }
    return S_OK;
}

HRESULT WinHttpRequest::SendRequestData(const BYTE* data, DWORD length)
{
    if (state_ == State::Streaming) {
        return WriteData(data, length, nullptr);
    }
    if (state_ != State::Fresh) {
        return E_UNEXPECTED;
    }
    if (const HRESULT hr = Open(secure_, ignoreFlags_); FAILED(hr)) {
        return hr;
    }
    SetBody(data, length); // kept for a second send after a challenge
    return Send(data, length, length);
}

HRESULT WinHttpRequest::Open(bool secure, DWORD ignoreFlags)
{
    connection_ = WinHttpConnect(address_->Session(), address_->GetAddress(), port_, 0);
    if (!connection_) {
        return Fail();
    }
    request_ = WinHttpOpenRequest(connection_, verb_.c_str(), path_.c_str(), nullptr, WINHTTP_NO_REFERER,
                                  WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
    if (!request_) {
        return Fail();
    }
    // Wine's WinHTTP writes the headers and the body in two sends; on a kept-alive connection the
    // body then waits for the device's delayed acknowledgement, some 40 ms to every exchange. A new
    // connection for each request costs a few milliseconds on a local network.
    DWORD noKeepAlive = WINHTTP_DISABLE_KEEP_ALIVE;
    if (UnderWine() &&
        !WinHttpSetOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &noKeepAlive, sizeof noKeepAlive)) {
        return Fail();
    }
    DWORD flags = ignoreFlags & kIgnorable;
    if (secure && flags && !WinHttpSetOption(request_, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags)) {
        return Fail();
    }
    std::wstring headers = headers_;
    if (scheme_ == kBearerScheme && !token_.empty()) {
        headers += L"Authorization: Bearer " + token_ + L"\r\n";
    }
    // A header set twice (the library names the content type twice for a streamed body) is sent once.
    if (!headers.empty() &&
        !WinHttpAddRequestHeaders(request_, headers.c_str(), static_cast<DWORD>(-1),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
        return Fail();
    }
    return S_OK;
}

HRESULT WinHttpRequest::Send(const BYTE* data, DWORD length, DWORD totalLength)
{
    if (!WinHttpSendRequest(request_, WINHTTP_NO_ADDITIONAL_HEADERS, 0, const_cast<BYTE*>(data), length,
                            totalLength, 0)) {
        return Fail();
    }
    state_ = State::Sent;
    return S_OK;
}

HRESULT WinHttpRequest::Receive()
{
    if (!WinHttpReceiveResponse(request_, nullptr)) {
        return Fail();
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    WinHttpQueryHeaders(request_, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    size = 0;
    WinHttpQueryHeaders(request_, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    std::wstring raw(size / sizeof(wchar_t), L'\0');
    if (size == 0 ||
        !WinHttpQueryHeaders(request_, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                             raw.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
        size = 0;
    }
    raw.resize(size / sizeof(wchar_t));
    std::vector<BYTE> body;
    for (DWORD available = 0;;) {
        if (!WinHttpQueryDataAvailable(request_, &available)) {
            return Fail();
        }
        if (available == 0) {
            break;
        }
        if (body.size() + available > kMaxBody) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return Fail();
        }
        const std::size_t at = body.size();
        body.resize(at + available);
        DWORD read = 0;
        if (!WinHttpReadData(request_, body.data() + at, available, &read)) {
            return Fail();
        }
        body.resize(at + read);
    }
    if (!certificate_) {
        DWORD certSize = sizeof certificate_;
        WinHttpQueryOption(request_, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificate_, &certSize);
    }
    response_.Fill(static_cast<int>(status), raw, std::move(body));
    state_ = State::Answered;
    return S_OK;
}

// A whole body that met a challenge goes once more with the caller's credentials. A streamed body
// cannot be sent again.
bool WinHttpRequest::RetryWithCredentials()
{
    if (response_.GetStatusCode() != 401 || streamed_ || (userName_.empty() && password_.empty())) {
        return false;
    }
    DWORD supported = 0;
    DWORD first = 0;
    DWORD target = 0;
    if (!WinHttpQueryAuthSchemes(request_, &supported, &first, &target) || !StrongestScheme(supported) ||
        !WinHttpSetCredentials(request_, target, StrongestScheme(supported), userName_.c_str(),
                               password_.c_str(), nullptr)) {
        return false;
    }
    userName_.clear(); // once only
    password_.clear();
    return SUCCEEDED(Send(body_, bodyLength_, bodyLength_));
}

HRESULT WinHttpRequest::Fail()
{
    error_ = GetLastError();
    if (error_ == 0) {
        error_ = ERROR_WINHTTP_INTERNAL_ERROR;
    }
    state_ = State::Failed;
    return HRESULT_FROM_WIN32(error_);
}

HRESULT WinHttpRequest::FetchCertificate()
{
    if (!certificate_ && state_ == State::Fresh) {
        // Whatever the certificate is, it is read: judging it is the caller's part.
        HRESULT hr = Open(true, kIgnorable);
        if (SUCCEEDED(hr)) {
            hr = Send(nullptr, 0, 0);
        }
        if (SUCCEEDED(hr)) {
            hr = Receive();
        }
        if (FAILED(hr)) {
            return hr;
        }
    }
    if (!certificate_) {
        error_ = ERROR_WINHTTP_INCORRECT_HANDLE_STATE;
        return HRESULT_FROM_WIN32(error_);
    }
    return S_OK;
}

HRESULT WinHttpRequest::GetDeviceCertificateChainContext(PCCERT_CHAIN_CONTEXT* chain)
{
    if (!chain) {
        return E_INVALIDARG;
    }
    *chain = nullptr;
    if (const HRESULT hr = FetchCertificate(); FAILED(hr)) {
        return hr;
    }
    CERT_CHAIN_PARA parameters{};
    parameters.cbSize = sizeof parameters;
    if (!CertGetCertificateChain(nullptr, certificate_, nullptr, certificate_->hCertStore, &parameters, 0,
                                 nullptr, chain)) {
        error_ = GetLastError();
        return HRESULT_FROM_WIN32(error_);
    }
    return S_OK;
}

HRESULT WinHttpRequest::GetDeviceCertificateWarnings(DWORD* warnings, DWORD capacity, DWORD* count)
{
    if (!count) {
        return E_INVALIDARG;
    }
    *count = 0;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    if (const HRESULT hr = GetDeviceCertificateChainContext(&chain); FAILED(hr)) {
        return hr;
    }
    const DWORD status = chain->TrustStatus.dwErrorStatus;
    CertFreeCertificateChain(chain);
    for (DWORD bit = 1; bit != 0; bit <<= 1) {
        if (status & bit) {
            if (warnings && *count < capacity) {
                warnings[*count] = bit;
            }
            ++*count;
        }
    }
    return S_OK;
}

// The chain holds references of its own; the certificate stays with the request until it goes.
void WinHttpRequest::ReleaseDeviceCertificateChain()
{}

} // namespace KaltHost
