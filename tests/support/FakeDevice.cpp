/*
 * Plays a network device for the tests, answering HTTP and SNMP calls from scripted data and
 * recording what was asked. FakeDevice is the test's handle: its setters fill a DeviceState, and
 * the fake address hands out requests and MIB connections that read from it and log into it. The
 * state is held by shared pointers, so an object that outlives the FakeDevice can still reach its
 * counters. One mutex in the state guards the script and the logs; it is not recursive, so helpers
 * that expect it to be held must not lock it again. The counters are atomics and are read without
 * it.
 */
#include "support/FakeDevice.h"

#include <algorithm>
#include <cwchar>
#include <oleauto.h>

#pragma push_macro("SetPort")
#undef SetPort

namespace FakeHost {

HttpAnswer HttpAnswer::Ok(std::string body)
{
    HttpAnswer a;
    a.body = std::move(body);
    return a;
}

HttpAnswer HttpAnswer::Status(int status)
{
    HttpAnswer a;
    a.status = status;
    return a;
}

// Puts the same code in both error fields, so GetTransportError and GetWinErrorCode agree after
// the exchange. The failed result makes GetResponse return without a response object.
HttpAnswer HttpAnswer::TransportFailure(DWORD error)
{
    HttpAnswer a;
    a.result = E_FAIL;
    a.transportError = error;
    a.winError = error;
    return a;
}

namespace {

// Dotted OIDs order by their numeric components, as SNMP walks them.
std::vector<unsigned long> OidParts(const std::wstring& oid)
{
    // "1.3.10" becomes {1, 3, 10}. Text that is no number counts as 0, so "1..3" becomes {1, 0,
    // 3}.
    std::vector<unsigned long> parts;
    const wchar_t* p = oid.c_str();
    while (*p) {
        wchar_t* end = nullptr;
        parts.push_back(std::wcstoul(p, &end, 10));
        // Steps over the dot, or over one other character, so the loop moves on even where wcstoul
        // converted nothing.
        p = (*end == L'.') ? end + 1 : end + (*end ? 1 : 0);
    }
    return parts;
}

// Puts "1.3.9" before "1.3.10", which a plain text comparison would turn round. A prefix sorts
// before its extensions, so the successor of "1.3" can be "1.3.1". Spellings with equal numbers,
// such as "1.3" and "1.03", are one key.
struct OidLess
{
    bool operator()(const std::wstring& a, const std::wstring& b) const { return OidParts(a) < OidParts(b); }
};

// A VARIANT that owns its contents. Copying the bare struct would leave two owners of one BSTR;
// VariantCopy makes a new string for the copy, and the destructor frees it.
struct OwnedVariant
{
    OwnedVariant() { VariantInit(&v); }
    explicit OwnedVariant(const VARIANT& from)
    {
        // VariantCopy clears its destination first, so the fresh VARIANT must be a valid empty one
        // before the copy.
        VariantInit(&v);
        VariantCopy(&v, const_cast<VARIANT*>(&from));
    }
    OwnedVariant(const OwnedVariant& o) : OwnedVariant(o.v) {}
    OwnedVariant& operator=(const OwnedVariant& o)
    {
        // Assigning an object to itself would otherwise clear the value before it is copied.
        if (this != &o) {
            VariantClear(&v);
            VariantCopy(&v, const_cast<VARIANT*>(&o.v));
        }
        return *this;
    }
    ~OwnedVariant() { VariantClear(&v); }
    VARIANT v;
};

} // namespace

// The script, the logs and the counters of one device, shared by the FakeDevice and the objects
// handed out for it.
class DeviceState
{
public:
    mutable std::mutex lock;
    std::wstring address;
    std::wstring port;
    bool secure = false;
    // Starts at 1 for the reference that the FakeDevice holds itself.
    std::atomic<long> addressRefs{1};
    std::atomic<long> liveRequests{0};
    std::atomic<long> liveMib{0};
    std::atomic<long> requestsMade{0};
    std::atomic<bool> addressGone{false};      // the address object was deleted
    std::atomic<long> requestsAfterAddress{0}; // requests released after that

    // Keyed by port and exact path; a match here wins over the handler.
    std::map<std::pair<int, std::wstring>, HttpAnswer> routes;
    HttpHandler handler;
    HRESULT createRequestResult = S_OK;
    // When false while the result is a success, the caller gets a success code together with a
    // null request.
    bool createRequestObject = true;
    bool plainRequests = false;
    HRESULT verbResult = S_OK;
    HRESULT beginResult = S_OK;
    DWORD beginWinError = 0;
    // SIZE_MAX stands for no failing piece, as no piece index gets that high.
    std::size_t failingPiece = SIZE_MAX;
    HRESULT writeResult = S_OK;
    DWORD writeWinError = 0;
    std::vector<HttpExchange> exchanges;
    // Requests that were destroyed without a call to GetResponse.
    std::vector<HttpExchange> unanswered;
    std::vector<std::wstring> parsedChallenges;

    PCCERT_CHAIN_CONTEXT chain = nullptr; // one reference of the device's own
    HRESULT chainResult = S_OK;
    DWORD chainWinError = 0;
    std::vector<DWORD> warnings;
    HRESULT warningsResult = S_OK;
    DWORD warningsWinError = 0;
    // The value a new request starts with; the request can replace its own copy.
    DWORD certIgnoreFlags = 0;
    std::vector<std::wstring> certificateCalls;

    ~DeviceState()
    {
        if (chain) {
            CertFreeCertificateChain(chain);
        }
    }

    // The order of this map is the order of a MIB walk. The failures and overrides below are
    // looked up by exact text instead.
    std::map<std::wstring, OwnedVariant, OidLess> oids;
    std::map<std::wstring, HRESULT> failures;
    std::map<std::wstring, std::wstring> nextOverrides;
    MibValueHandler valueHandler;
    MibNextHandler nextHandler;
    // Values written by SetValue are kept apart from oids, so a later read still gives the
    // scripted value.
    std::map<std::wstring, OwnedVariant> lastSet;
    HRESULT createMibResult = S_OK;
    bool createMibObject = true;
    HRESULT setResult = S_OK;
    HRESULT nextTooSmallResult = HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    std::vector<MibCall> mibCalls;

    // Takes the lock itself, so the caller must not hold it. The handler runs under that lock and
    // therefore must not call FakeDevice methods that lock.
    HttpAnswer Answer(const HttpExchange& exchange)
    {
        std::lock_guard<std::mutex> hold(lock);
        // Logged before the lookup, so requests that end in a 404 show up in Exchanges as well.
        exchanges.push_back(exchange);
        auto it = routes.find({exchange.port, exchange.path});
        if (it != routes.end()) {
            return it->second;
        }
        return handler ? handler(exchange) : HttpAnswer::Status(404);
    }
};

namespace {

// Serves one HttpAnswer of its own. The strings and the body it returns point into this object and
// are valid as long as it is.
class FakeResponse : public Kaltrix::HTTPResponse
{
public:
    // The parameters are copied from answer_, not from the moved argument, which relies on answer_
    // being declared before authParameters_.
    FakeResponse(std::shared_ptr<DeviceState> state, HttpAnswer answer)
        : state_(std::move(state)), answer_(std::move(answer)), authParameters_(answer_.authParameters)
    {}
    int GetStatusCode() override { return answer_.status; }
    // A missing header reads as an empty string here, whereas FindHeader tells it apart with null.
    const wchar_t* GetHeader(const wchar_t* name) override
    {
        auto* v = FindHeader(name ? name : L"");
        return v ? v : L"";
    }
    const wchar_t* GetAuthParameter(const wchar_t* name) override
    {
        // Parameter names must match in case, unlike header names.
        auto it = authParameters_.find(name ? name : L"");
        return it == authParameters_.end() ? L"" : it->second.c_str();
    }
    // Reads name="value" or name=value pairs, after the scheme word when the text starts with one.
    HRESULT ParseAuthChallenge(const wchar_t* challenge, DWORD length) override
    {
        if (!challenge) {
            return E_INVALIDARG;
        }
        std::wstring text(challenge, length);
        {
            std::lock_guard<std::mutex> hold(state_->lock);
            state_->parsedChallenges.push_back(text);
        }
        auto space = text.find(L' ');
        // The first word is a scheme when it holds no "=". "Digest realm=x" leaves "realm=x" to
        // parse, "realm=x" is parsed whole, and a lone "Negotiate" leaves nothing.
        const bool schemeFirst = text.substr(0, space).find(L'=') == std::wstring::npos;
        std::wstring rest = !schemeFirst ? text : space == std::wstring::npos ? L"" : text.substr(space + 1);
        size_t pos = 0;
        while (pos < rest.size()) {
            auto eq = rest.find(L'=', pos);
            if (eq == std::wstring::npos) {
                break;
            }
            std::wstring name = rest.substr(pos, eq - pos);
            // Drops the blanks and commas left over from the pair before, so " qop" becomes "qop".
            name.erase(0, name.find_first_not_of(L" ,"));
            std::wstring value;
            size_t next;
            // A quoted value runs to the next quote and may hold commas: in realm="a,b", qop=auth
            // the realm is "a,b". Without a closing quote it takes the rest of the text.
            if (eq + 1 < rest.size() && rest[eq + 1] == L'"') {
                auto close = rest.find(L'"', eq + 2);
                value =
                    rest.substr(eq + 2, close == std::wstring::npos ? std::wstring::npos : close - eq - 2);
                next = close == std::wstring::npos ? rest.size() : close + 1;
            } else {
                // An unquoted value ends before the comma or at the end of the text.
                auto comma = rest.find(L',', eq + 1);
                value =
                    rest.substr(eq + 1, comma == std::wstring::npos ? std::wstring::npos : comma - eq - 1);
                next = comma == std::wstring::npos ? rest.size() : comma;
            }
            // Replaces a value of the same name, whether it came from the scripted answer or from
            // an earlier pair.
            authParameters_[name] = value;
            pos = next + 1;
        }
        return S_OK;
    }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    DWORD GetBodyLength() override { return static_cast<DWORD>(answer_.body.size()); }
    const BYTE* GetBody() override
    {
        // An empty body still gives a valid pointer, because c_str is not null; noBody is the way
        // to script a null one. GetBodyLength does not look at noBody.
        return answer_.noBody ? nullptr : reinterpret_cast<const BYTE*>(answer_.body.c_str());
    }
    const wchar_t* FindHeader(const std::wstring& name) override
    {
        // Compares without regard to case, and the first of several equal names wins.
        for (auto& [key, value] : answer_.headers) {
            if (_wcsicmp(key.c_str(), name.c_str()) == 0) {
                return value.c_str();
            }
        }
        return nullptr;
    }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }

private:
    std::shared_ptr<DeviceState> state_;
    HttpAnswer answer_;
    std::map<std::wstring, std::wstring> authParameters_;
};

// A request that collects what the caller sets in an HttpExchange and hands it to the state in
// GetResponse. Base is the interface to implement, so the same code serves the plain and the
// extended request.
template <class Base> class FakeRequest : public Base
{
public:
    FakeRequest(std::shared_ptr<DeviceState> state, int port, bool extended) : state_(std::move(state))
    {
        exchange_.port = port;
        exchange_.extended = extended;
        // Read without locking, because MakeRequest already holds the lock while it constructs the
        // request; locking here would deadlock.
        exchange_.certIgnoreFlags = state_->certIgnoreFlags;
        ++state_->liveRequests;
        ++state_->requestsMade;
    }
    ~FakeRequest() override
    {
        // A request dropped before its exchange is kept for Unanswered. This takes the lock, so
        // the last reference must not be released while the lock is held.
        if (!answered_) {
            std::lock_guard<std::mutex> hold(state_->lock);
            state_->unanswered.push_back(exchange_);
        }
        --state_->liveRequests;
        // Lets a test see that a request outlived its address object.
        if (state_->addressGone) {
            ++state_->requestsAfterAddress;
        }
    }

    long AddRef() override { return ++refs_; }
    long AddRefAlias() override { return AddRef(); }
    long Dispose() override
    {
        // The count is kept in a local because the members are gone after the delete.
        long n = --refs_;
        if (n == 0) {
            delete this;
        }
        return n;
    }
    long DisposeAlias() override { return Dispose(); }

    void SetPath(const wchar_t* path) override
    {
        Call(L"SetPath");
        exchange_.path = path ? path : L"";
    }
    void SetUserName(const wchar_t* name) override
    {
        Call(L"SetUserName");
        exchange_.userName = name ? name : L"";
        // Tells a name set to null or to an empty text apart from one that was not set at all.
        exchange_.userNameSet = true;
    }
    void SetPassword(const wchar_t* password) override
    {
        Call(L"SetPassword");
        exchange_.password = password ? password : L"";
        exchange_.passwordSet = true;
    }
    HRESULT SetVerb(const wchar_t* verb) override
    {
        Call(L"SetVerb");
        exchange_.verb = verb ? verb : L"";
        std::lock_guard<std::mutex> hold(state_->lock);
        return state_->verbResult;
    }
    void AddHeader(const wchar_t* name, const wchar_t* value) override
    {
        Call(L"AddHeader");
        exchange_.headers.emplace_back(name ? name : L"", value ? value : L"");
    }
    void SetContentType(const wchar_t* type) override
    {
        Call(L"SetContentType");
        exchange_.contentType = type ? type : L"";
    }
    // The body is only borrowed: it is read when the exchange is performed.
    void SetBody(const BYTE* data, DWORD length) override
    {
        Call(L"SetBody");
        // The pointer is kept without a copy, so the caller's buffer must stay valid and unchanged
        // until GetResponse reads it.
        body_ = data;
        bodyLength_ = length;
    }
    HRESULT GetResponse(Kaltrix::HTTPResponse** response) override
    {
        Call(L"GetResponse");
        // Set before the pointer check, so even a call with a null argument keeps this request out
        // of Unanswered.
        answered_ = true;
        if (!response) {
            return E_POINTER;
        }
        *response = nullptr;
        // A borrowed body replaces what exchange_.body holds. Without one, the pieces that
        // WriteData appended stay as the body.
        if (body_) {
            exchange_.body.assign(reinterpret_cast<const char*>(body_), bodyLength_);
        }
        HttpAnswer answer = state_->Answer(exchange_);
        // The codes are stored before the early return, since a caller asks for them after a
        // failure. With noResponse and a success result, the caller gets success and a null
        // response.
        transportError_ = answer.transportError;
        winError_ = answer.winError;
        if (FAILED(answer.result) || answer.noResponse) {
            return answer.result;
        }
        // The request owns the response, so the returned pointer ends with the request or with the
        // next response that replaces it.
        response_ = std::make_unique<FakeResponse>(state_, std::move(answer));
        *response = response_.get();
        return S_OK;
    }
    HRESULT BeginRequest(HANDLE event) override
    {
        Call(L"BeginRequest");
        exchange_.streamed = true;
        exchange_.events.push_back(event);
        std::lock_guard<std::mutex> hold(state_->lock);
        if (FAILED(state_->beginResult)) {
            winError_ = state_->beginWinError;
        }
        return state_->beginResult;
    }
    // A piece is read at once, as a host writes it to the network.
    HRESULT WriteData(const BYTE* data, DWORD length, HANDLE event) override
    {
        Call(L"WriteData");
        exchange_.events.push_back(event);
        // Taken before the piece is added, so the first piece has index 0.
        const std::size_t piece = exchange_.pieces.size();
        exchange_.pieces.emplace_back(reinterpret_cast<const char*>(data), length);
        exchange_.body.append(reinterpret_cast<const char*>(data), length);
        std::lock_guard<std::mutex> hold(state_->lock);
        // With failingPiece 1 the first call succeeds and the second returns writeResult. The
        // failing piece has already been added to pieces and body, and later pieces succeed again.
        if (piece == state_->failingPiece) {
            winError_ = state_->writeWinError;
            return state_->writeResult;
        }
        return S_OK;
    }
    void SetCertSecIgnoreFlags(DWORD flags) override
    {
        Call(L"SetCertSecIgnoreFlags");
        // Replaces the device's default for this request alone.
        exchange_.certIgnoreFlags = flags;
    }
    DWORD GetTransportError() override
    {
        Call(L"GetTransportError");
        return transportError_;
    }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    DWORD GetWinErrorCode() override
    {
        Call(L"GetWinErrorCode");
        return winError_;
    }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    void SetAuthScheme(int scheme) override
    {
        Call(L"SetAuthScheme");
        exchange_.authScheme = scheme;
    }
    void SetBearerToken(const wchar_t* token) override
    {
        Call(L"SetBearerToken");
        exchange_.bearerToken = token ? token : L"";
    }
    HRESULT GetDeviceCertificateWarnings(DWORD* warnings, DWORD capacity, DWORD* count) override
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        // Certificate calls go into the state's log, not into exchange_.calls, so a test can read
        // them through CertificateCalls while the request is still alive.
        RecordCertificateCall(L"warnings");
        if (FAILED(state_->warningsResult)) {
            winError_ = state_->warningsWinError;
            return state_->warningsResult;
        }
        const auto& all = state_->warnings;
        // Copies no more than fits but reports the full number: with 3 warnings and room for 2,
        // two are written and the count is 3. A null array just asks for the count.
        for (DWORD i = 0; warnings && i < capacity && i < all.size(); ++i) {
            warnings[i] = all[i];
        }
        if (count) {
            *count = static_cast<DWORD>(all.size());
        }
        return state_->warningsResult;
    }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT GetDeviceCertificateChainContext(PCCERT_CHAIN_CONTEXT* chain) override
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        RecordCertificateCall(L"chain");
        if (!chain) {
            return E_POINTER;
        }
        // Only a failure sets the error code; the chain out-parameter is then left as it was.
        if (FAILED(state_->chainResult)) {
            winError_ = state_->chainWinError;
            return state_->chainResult;
        }
        *chain = state_->chain ? CertDuplicateCertificateChain(state_->chain) : nullptr;
        return state_->chainResult;
    }
    DWORD GetCertSecIgnoreFlags() override
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        RecordCertificateCall(L"flags");
        return exchange_.certIgnoreFlags;
    }
    void ReleaseDeviceCertificateChain() override
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        // Just notes the call. The reference from GetDeviceCertificateChainContext belongs to its
        // caller, who must free it.
        RecordCertificateCall(L"release");
    }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }

protected:
    void Call(const wchar_t* name) { exchange_.calls.emplace_back(name); }
    // A body the host only borrows until the exchange.
    void Borrow(const BYTE* data, DWORD length)
    {
        body_ = data;
        bodyLength_ = length;
    }

    std::shared_ptr<DeviceState> state_;
    HttpExchange exchange_;

private:
    void RecordCertificateCall(const wchar_t* call)
    {
        // Gives lines such as "chain 443". The callers hold the state lock, which this push needs.
        state_->certificateCalls.push_back(std::wstring(call) + L" " + std::to_wstring(exchange_.port));
    }

private:
    // The creator's reference; the caller of CreateHTTPRequest ends it with Dispose.
    std::atomic<long> refs_{1};
    bool answered_ = false;
    const BYTE* body_ = nullptr;
    DWORD bodyLength_ = 0;
    DWORD transportError_ = 0;
    DWORD winError_ = 0;
    std::unique_ptr<FakeResponse> response_;
};

// The request with the extra SendRequestData method, handed out unless plain requests were asked
// for.
class FakeRequestEx : public FakeRequest<Kaltrix::TarnHTTPRequestEx>
{
public:
    using FakeRequest::FakeRequest;
    // Like SetBody, the data is read when the exchange is performed.
    HRESULT SendRequestData(const BYTE* data, DWORD length) override
    {
        Call(L"SendRequestData");
        // Marks in the exchange that the body came through this call and not through SetBody.
        exchange_.wholeBody = true;
        Borrow(data, length);
        return S_OK;
    }
};

// One SNMP connection. Its public calls take the lock, log first and then answer, so failed calls
// are in the log too; Record and Read rely on that lock.
class FakeMib : public Kaltrix::MIBConnection
{
public:
    explicit FakeMib(std::shared_ptr<DeviceState> state) : state_(std::move(state)) { ++state_->liveMib; }
    ~FakeMib() override { --state_->liveMib; }

    long AddRef() override { return ++refs_; }
    long AddRefAlias() override { return AddRef(); }
    long Dispose() override
    {
        long n = --refs_;
        if (n == 0) {
            delete this;
        }
        return n;
    }
    long DisposeAlias() override { return Dispose(); }

    HRESULT GetValue(const wchar_t* oid, VARIANT* value) override
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        Record(L"get", oid);
        return Read(oid, value);
    }
    HRESULT GetMultipleValues(const wchar_t* const* oids, VARIANT* values, DWORD count) override
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        MibCall call;
        call.op = L"multi";
        for (DWORD i = 0; i < count; ++i) {
            call.oids.emplace_back(oids[i] ? oids[i] : L"");
        }
        // The whole list is logged before the first read, so a multi-get that fails halfway still
        // shows all its OIDs.
        state_->mibCalls.push_back(call);
        for (DWORD i = 0; i < count; ++i) {
            HRESULT hr = Read(oids[i], &values[i]);
            // Stops at the first failure. If the second of three OIDs fails, the first value is
            // filled and the third is untouched.
            if (FAILED(hr)) {
                return hr;
            }
        }
        return S_OK;
    }
    HRESULT GetNextOidAndValue(const wchar_t* oid, wchar_t* next, DWORD size, VARIANT* value) override
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        Record(L"next", oid);
        // Record has just appended this call, so back() is its entry.
        state_->mibCalls.back().nextOidSize = size;
        std::wstring from = oid ? oid : L"";
        if (auto f = state_->failures.find(from); f != state_->failures.end()) {
            return f->second;
        }
        std::wstring found;
        bool named = false;
        // The next OID comes from an override first, then from the handler, then from the table.
        // An empty answer from the handler means it has none and falls through; an override is
        // taken as it is.
        if (auto o = state_->nextOverrides.find(from); o != state_->nextOverrides.end()) {
            found = o->second;
            named = true;
        } else if (state_->nextHandler) {
            found = state_->nextHandler(from);
            named = !found.empty();
        }
        if (!named) {
            // The start need not be in the table: from "1.3.5", with "1.3.4" and "1.3.10" stored,
            // this finds "1.3.10".
            auto it = state_->oids.upper_bound(from);
            if (it == state_->oids.end()) {
                return E_FAIL; // end of the MIB view
            }
            found = it->first;
        }
        // The size counts characters with the ending null, so an OID of 11 characters needs 12.
        // Nothing is written to next or value when it does not fit.
        if (found.size() + 1 > size) {
            return state_->nextTooSmallResult;
        }
        wcscpy_s(next, size, found.c_str());
        // The value is read by the ordinary rules, so this can fail with next already filled, for
        // instance when an override names an OID that has no value.
        return Read(found.c_str(), value);
    }
    HRESULT SetValue(const wchar_t* oid, VARIANT value) override
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        MibCall call;
        call.op = L"set";
        call.oid = oid ? oid : L"";
        call.valueType = value.vt;
        // Stays 0 for other types; valueType tells whether the number means anything.
        call.intValue = (value.vt == VT_I4 || value.vt == VT_INT) ? value.lVal : 0;
        state_->mibCalls.push_back(call);
        // A failure scripted with FailOid hits writes as well as reads, and takes precedence over
        // setResult.
        if (auto f = state_->failures.find(call.oid); f != state_->failures.end()) {
            return f->second;
        }
        if (SUCCEEDED(state_->setResult)) {
            state_->lastSet[call.oid] = OwnedVariant(value);
        }
        return state_->setResult;
    }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }

private:
    void Record(const wchar_t* op, const wchar_t* oid)
    {
        MibCall call;
        call.op = op;
        call.oid = oid ? oid : L"";
        state_->mibCalls.push_back(call);
    }
    HRESULT Read(const wchar_t* oid, VARIANT* value)
    {
        std::wstring key = oid ? oid : L"";
        // Looked up before the table, so an OID can hold a value and still fail.
        if (auto f = state_->failures.find(key); f != state_->failures.end()) {
            return f->second;
        }
        auto it = state_->oids.find(key);
        if (it == state_->oids.end()) {
            // Asked just for OIDs that the table lacks. It fills the caller's VARIANT itself and
            // returns true when it did.
            if (state_->valueHandler && state_->valueHandler(key, value)) {
                return S_OK;
            }
            return E_FAIL; // noSuchName
        }
        // The copy clears the destination first, so the caller must pass an initialised VARIANT;
        // it then owns the copy.
        return VariantCopy(value, &it->second.v);
    }

    std::shared_ptr<DeviceState> state_;
    std::atomic<long> refs_{1};
};

// The address object that the library is given. Its reference count lives in the state and not
// here, so a test can still read it after the object is deleted.
template <class Base> class FakeAddress : public Base
{
public:
    explicit FakeAddress(std::shared_ptr<DeviceState> state) : state_(std::move(state)) {}
    ~FakeAddress() override { state_->addressGone = true; }

    long AddRef() override { return ++state_->addressRefs; }
    long AddRefAlias() override { return AddRef(); }
    long Dispose() override
    {
        long n = --state_->addressRefs;
        if (n == 0) {
            delete this;
        }
        return n;
    }
    long DisposeAlias() override { return Dispose(); }

    // Needs no lock, as the text is set before the address is created and does not change
    // afterwards.
    const wchar_t* GetAddress() override { return state_->address.c_str(); }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT CreateHTTPRequest(Kaltrix::HTTPRequest** request, int port) override
    {
        return MakeRequest(request, port, false);
    }
    HRESULT CreateHTTPRequestEx(Kaltrix::HTTPRequest** request, int port) override
    {
        return MakeRequest(request, port, true);
    }
    HRESULT CreateMIBConnection(Kaltrix::MIBConnection** connection) override
    {
        if (!connection) {
            return E_POINTER;
        }
        *connection = nullptr;
        std::lock_guard<std::mutex> hold(state_->lock);
        // Two switches script three outcomes: a connection, a failure without one, and a success
        // with a null pointer.
        if (SUCCEEDED(state_->createMibResult) && state_->createMibObject) {
            *connection = new FakeMib(state_);
        }
        return state_->createMibResult;
    }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    void SetPort(const wchar_t* port) override
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        state_->port = port ? port : L"";
    }
    const wchar_t* GetPort() override
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        // Points into the state, so the text is good until the next SetPort.
        return state_->port.c_str();
    }
    void SetSecure(bool secure) override { state_->secure = secure; }
    bool IsSecure() override { return state_->secure; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }

private:
    HRESULT MakeRequest(Kaltrix::HTTPRequest** request, int port, bool extended)
    {
        if (!request) {
            return E_POINTER;
        }
        *request = nullptr;
        // Held while the request is constructed, which is why the constructor reads the state
        // without locking.
        std::lock_guard<std::mutex> hold(state_->lock);
        if (SUCCEEDED(state_->createRequestResult) && state_->createRequestObject) {
            if (state_->plainRequests) {
                *request = new FakeRequest<Kaltrix::HTTPRequest>(state_, port, extended);
            } else {
                *request = new FakeRequestEx(state_, port, extended);
            }
        }
        return state_->createRequestResult;
    }

    std::shared_ptr<DeviceState> state_;
};

} // namespace

// The state must have its address before the fake address is made from it. With netAddress both
// pointers name the same object, and together they hold one reference.
FakeDevice::FakeDevice(std::wstring address, bool netAddress) : state_(std::make_shared<DeviceState>())
{
    state_->address = std::move(address);
    if (netAddress) {
        auto* net = new FakeAddress<Kaltrix::TarnNetAddress>(state_);
        net->bWebServicePortAvailable = TRUE;
        net_ = net;
        address_ = net;
    } else {
        address_ = new FakeAddress<Kaltrix::Address>(state_);
    }
}

FakeDevice::~FakeDevice()
{
    // Gives back the device's own reference. The address object lives on if others still hold it.
    if (address_) {
        address_->Dispose();
    }
}

// Drops the device's reference early, to test what happens when the address goes first. Clearing
// the pointers keeps the destructor from releasing it again.
void FakeDevice::GiveUpAddress()
{
    if (address_) {
        address_->Dispose();
    }
    address_ = nullptr;
    net_ = nullptr;
}

bool FakeDevice::AddressGone() const
{
    return state_->addressGone;
}

long FakeDevice::RequestsReleasedAfterAddress() const
{
    return state_->requestsAfterAddress;
}

Kaltrix::Address* FakeDevice::Address() const
{
    // Adds no reference, so a caller that keeps the pointer must call AddRef; it is null after
    // GiveUpAddress.
    return address_;
}

Kaltrix::TarnNetAddress* FakeDevice::NetAddress() const
{
    return net_;
}

void FakeDevice::Serve(int port, const std::wstring& path, HttpAnswer answer)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // Serving the same port and path again replaces the earlier answer.
    state_->routes[{port, path}] = std::move(answer);
}

void FakeDevice::SetHandler(HttpHandler handler)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->handler = std::move(handler);
}

void FakeDevice::SetCreateRequestResult(HRESULT result, bool withObject)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->createRequestResult = result;
    state_->createRequestObject = withObject;
}

void FakeDevice::SetPlainRequests(bool plain)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->plainRequests = plain;
}

void FakeDevice::SetVerbResult(HRESULT result)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->verbResult = result;
}

void FakeDevice::FailBeginRequest(HRESULT result, DWORD winError)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->beginResult = result;
    state_->beginWinError = winError;
}

void FakeDevice::FailWriteData(std::size_t piece, HRESULT result, DWORD winError)
{
    // The piece index counts from 0 within a single request, so the failure applies to any request
    // that gets that far.
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->failingPiece = piece;
    state_->writeResult = result;
    state_->writeWinError = winError;
}

std::vector<HttpExchange> FakeDevice::Exchanges() const
{
    // Returns a copy, which later traffic does not change.
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->exchanges;
}

std::vector<HttpExchange> FakeDevice::Unanswered() const
{
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->unanswered;
}

std::vector<std::wstring> FakeDevice::ParsedChallenges() const
{
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->parsedChallenges;
}

void FakeDevice::ClearExchanges()
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // Clears the HTTP logs alone; routes, certificate calls, MIB calls and counters stay.
    state_->exchanges.clear();
    state_->unanswered.clear();
    state_->parsedChallenges.clear();
}

void FakeDevice::SetCertificateChain(PCCERT_CHAIN_CONTEXT chain)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    if (state_->chain) {
        CertFreeCertificateChain(state_->chain);
    }
    // Takes a reference of the device's own, so the caller still frees the one it passed.
    state_->chain = chain ? CertDuplicateCertificateChain(chain) : nullptr;
    // Undoes an earlier FailCertificateChain.
    state_->chainResult = S_OK;
}

void FakeDevice::FailCertificateChain(HRESULT result, DWORD winError)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // The stored chain is kept, and setting a chain again makes the call succeed again.
    state_->chainResult = result;
    state_->chainWinError = winError;
}

void FakeDevice::SetCertificateWarnings(std::vector<DWORD> warnings, HRESULT result, DWORD winError)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->warnings = std::move(warnings);
    state_->warningsResult = result;
    state_->warningsWinError = winError;
}

void FakeDevice::SetCertIgnoreFlags(DWORD flags)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // Affects requests created from now on, since a request copies the flags when it is made.
    state_->certIgnoreFlags = flags;
}

std::vector<std::wstring> FakeDevice::CertificateCalls() const
{
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->certificateCalls;
}

void FakeDevice::SetOid(const std::wstring& oid, const VARIANT& value)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->oids[oid] = OwnedVariant(value);
}

void FakeDevice::SetOidText(const std::wstring& oid, const std::wstring& text)
{
    VARIANT v;
    v.vt = VT_BSTR;
    // The length is passed along, so a null character inside the text is kept.
    v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // SetOid stores a copy and takes the lock itself. The string made here is therefore freed
    // below, and the lock must not be held here.
    SetOid(oid, v);
    VariantClear(&v);
}

void FakeDevice::SetOidInt(const std::wstring& oid, long value)
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    SetOid(oid, v);
}

void FakeDevice::RemoveOid(const std::wstring& oid)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // Removes the value alone; a scripted failure or override for this OID stays in force.
    state_->oids.erase(oid);
}

void FakeDevice::FailOid(const std::wstring& oid, HRESULT result)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->failures[oid] = result;
}

void FakeDevice::SetNextOf(const std::wstring& oid, const std::wstring& next)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // The next OID need not be a later one, so a test can script a walk that goes backwards or in
    // a circle.
    state_->nextOverrides[oid] = next;
}

void FakeDevice::AnswerOids(MibValueHandler value, MibNextHandler next)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    // Both handlers are called with the state lock held, so they must not call FakeDevice methods
    // that lock. Passing empty ones turns them off.
    state_->valueHandler = std::move(value);
    state_->nextHandler = std::move(next);
}

void FakeDevice::SetCreateMibResult(HRESULT result, bool withObject)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->createMibResult = result;
    state_->createMibObject = withObject;
}

void FakeDevice::SetSetResult(HRESULT result)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->setResult = result;
}

void FakeDevice::SetNextTooSmallResult(HRESULT result)
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->nextTooSmallResult = result;
}

std::vector<MibCall> FakeDevice::MibCalls() const
{
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->mibCalls;
}

bool FakeDevice::LastSet(const std::wstring& oid, VARIANT* value) const
{
    std::lock_guard<std::mutex> hold(state_->lock);
    auto it = state_->lastSet.find(oid);
    if (it == state_->lastSet.end()) {
        return false;
    }
    // Initialised but not cleared, so the argument must not own anything yet. The caller clears
    // the copy afterwards; without a stored value the argument is left alone.
    VariantInit(value);
    VariantCopy(value, &it->second.v);
    return true;
}

long FakeDevice::AddressReferences() const
{
    // Reads 1 while the device alone holds the address.
    return state_->addressRefs;
}

long FakeDevice::LiveRequests() const
{
    return state_->liveRequests;
}

long FakeDevice::LiveMibConnections() const
{
    return state_->liveMib;
}

long FakeDevice::RequestsMade() const
{
    // Counts the requests created so far and does not go down when they are released, unlike
    // LiveRequests.
    return state_->requestsMade;
}

} // namespace FakeHost

#pragma pop_macro("SetPort")
