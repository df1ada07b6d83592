// The one scripted fake device of the tests: a host Address that answers HTTP exchanges and SNMP
// operations from tables that a test fills, records every call, and counts references the way a
// real host must, so a test can check that the library gave back everything it took.
//
// The fake enforces the host contract: a request body is read only when the exchange is performed
// (GetResponse), so a body freed too early shows up as wrong bytes; responses belong to their
// request; every object counts its references and remembers how many are alive.
#pragma once

#include "Kaltrix/HTTPRequest.h"
#include "Kaltrix/HTTPResponse.h"
#include "Kaltrix/MIBConnection.h"
#include "Kaltrix/TarnHTTPRequestEx.h"
#include "Kaltrix/TarnNetAddress.h"
#include <wincrypt.h>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#pragma push_macro("SetPort")
#undef SetPort

namespace FakeHost {

// One HTTP exchange as the device saw it.
struct HttpExchange
{
    int port = 0;
    bool extended = false; // made by CreateHTTPRequestEx
    std::wstring verb;     // as set; empty means GET
    std::wstring path;
    std::wstring userName;
    std::wstring password;
    bool userNameSet = false;
    bool passwordSet = false;
    std::wstring contentType;
    std::vector<std::pair<std::wstring, std::wstring>> headers;
    std::string body; // SetBody's or SendRequestData's bytes as they were when GetResponse ran, or the
                      // streamed pieces
    std::vector<std::string> pieces; // WriteData pieces, in order
    bool streamed = false;           // BeginRequest was called
    bool wholeBody = false;          // the body came through SendRequestData
    std::vector<HANDLE> events;      // the event of BeginRequest and of each WriteData, in order
    std::vector<std::wstring> calls; // the request operations called, by name, in order
    int authScheme = 0;
    std::wstring bearerToken;
    DWORD certIgnoreFlags = 0;
};

// What the device answers to one exchange.
struct HttpAnswer
{
    HRESULT result = S_OK;   // GetResponse's result
    bool noResponse = false; // S_OK but no response object
    int status = 200;
    std::string body;
    bool noBody = false; // GetBody returns NULL
    std::map<std::wstring, std::wstring> headers;
    // Challenge parameters that the host read by itself, answered by GetAuthParameter before (and
    // beside) any ParseAuthChallenge.
    std::map<std::wstring, std::wstring> authParameters;
    DWORD transportError = 0;
    DWORD winError = 0;

    static HttpAnswer Ok(std::string body);
    static HttpAnswer Status(int status);
    static HttpAnswer TransportFailure(DWORD error); // GetResponse fails with E_FAIL
};

using HttpHandler = std::function<HttpAnswer(const HttpExchange&)>;

// Answers a get of an OID that the table does not hold: true with the value, false for no such name.
using MibValueHandler = std::function<bool(const std::wstring& oid, VARIANT* value)>;
// Names the OID after oid for get-next; empty for none.
using MibNextHandler = std::function<std::wstring(const std::wstring& oid)>;

// The SNMP side of the device: an ordered table of OIDs.
struct MibCall
{
    std::wstring op; // "get", "multi", "next", "set"
    std::wstring oid;
    std::vector<std::wstring> oids; // for "multi"
    VARTYPE valueType = VT_EMPTY;   // for "set": the type and integer that were passed
    long intValue = 0;
    DWORD nextOidSize = 0; // for "next": the room given for the next OID, in characters
};

class DeviceState;

// A device. Created with one reference held by the test; Dispose gives it back. The fake never
// deletes itself while the test holds its reference, so the test can read the record afterwards.
class FakeDevice
{
public:
    // address: the text GetAddress answers. netAddress: the object is a TarnNetAddress (whose
    // bWebServicePortAvailable the test may set); else a plain Address.
    explicit FakeDevice(std::wstring address = L"192.0.2.10", bool netAddress = false);
    ~FakeDevice();
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    // The host object to hand to the library.
    Kaltrix::Address* Address() const;
    Kaltrix::TarnNetAddress* NetAddress() const; // NULL for a plain address

    // --- HTTP scripting ---
    // Answers exchanges on port and path (any verb). Later calls for the same port and path win.
    void Serve(int port, const std::wstring& path, HttpAnswer answer);
    // Called for every exchange that no Serve entry answers; default: 404.
    void SetHandler(HttpHandler handler);
    // Request creation: its result, whether an object comes with it, and whether requests are
    // TarnHTTPRequestEx (default) or plain HTTPRequest objects.
    void SetCreateRequestResult(HRESULT result, bool withObject = true);
    void SetPlainRequests(bool plain);
    // What SetVerb answers (default S_OK).
    void SetVerbResult(HRESULT result);
    // Streamed bodies: BeginRequest, or the WriteData of one piece of a request (0 = the first), fails
    // with result; GetWinErrorCode then answers winError.
    void FailBeginRequest(HRESULT result, DWORD winError);
    void FailWriteData(std::size_t piece, HRESULT result, DWORD winError);
    std::vector<HttpExchange> Exchanges() const;
    // Requests released without an exchange (no GetResponse), as far as they got.
    std::vector<HttpExchange> Unanswered() const;
    // The texts handed to ParseAuthChallenge, in order.
    std::vector<std::wstring> ParsedChallenges() const;
    void ClearExchanges();

    // --- TLS scripting (what requests answer about the device certificate) ---
    // The chain that GetDeviceCertificateChainContext hands out, a new reference each time (the
    // device keeps one of its own until it is replaced or the device goes); NULL hands out NULL.
    void SetCertificateChain(PCCERT_CHAIN_CONTEXT chain);
    // Makes GetDeviceCertificateChainContext fail with result, until the next SetCertificateChain;
    // GetWinErrorCode then gives winError.
    void FailCertificateChain(HRESULT result, DWORD winError);
    // The warning codes: up to the caller's capacity are written, and their whole number is
    // reported as the count. A failed result writes nothing; GetWinErrorCode then gives winError.
    void SetCertificateWarnings(std::vector<DWORD> warnings, HRESULT result = S_OK, DWORD winError = 0);
    // What GetCertSecIgnoreFlags of a new request answers before any SetCertSecIgnoreFlags.
    void SetCertIgnoreFlags(DWORD flags);
    // The certificate operations that requests received, in order: "chain", "warnings",
    // "release" or "flags", each followed by the request's port ("chain 443").
    std::vector<std::wstring> CertificateCalls() const;

    // --- SNMP scripting ---
    void SetOid(const std::wstring& oid, const VARIANT& value);
    void SetOidText(const std::wstring& oid, const std::wstring& text);
    void SetOidInt(const std::wstring& oid, long value);
    void RemoveOid(const std::wstring& oid);
    // Makes an operation on the OID fail with the given result.
    void FailOid(const std::wstring& oid, HRESULT result);
    // Overrides get-next: the OID that follows oid (for devices whose OIDs form a cycle).
    void SetNextOf(const std::wstring& oid, const std::wstring& next);
    // For a device that answers every OID: get (and multi-get) asks value for what the table does not
    // hold; get-next asks next for the following OID after the SetNextOf overrides and before the
    // table, and reads that OID's value as a get does. The handlers run under the device's lock.
    void AnswerOids(MibValueHandler value, MibNextHandler next = {});
    void SetCreateMibResult(HRESULT result, bool withObject = true);
    void SetSetResult(HRESULT result);
    // What get-next answers when the next OID does not fit the caller's buffer (default
    // HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)).
    void SetNextTooSmallResult(HRESULT result);
    std::vector<MibCall> MibCalls() const;
    // The value last set on an OID, VT_EMPTY when none (a copy for the caller).
    bool LastSet(const std::wstring& oid, VARIANT* value) const;

    // --- Counting ---
    long AddressReferences() const;  // the test's own included
    long LiveRequests() const;       // request objects not yet released
    long LiveMibConnections() const; // MIB connections not yet released
    long RequestsMade() const;
    // Gives back the test's own reference on the address early, so that the library's is the last;
    // Address() is NULL from then on. The record stays readable.
    void GiveUpAddress();
    bool AddressGone() const;
    // Requests released after the address object was deleted: each outlived the host that made it.
    long RequestsReleasedAfterAddress() const;

private:
    std::shared_ptr<DeviceState> state_;
    Kaltrix::Address* address_ = nullptr;
    Kaltrix::TarnNetAddress* net_ = nullptr;
};

} // namespace FakeHost

#pragma pop_macro("SetPort")
