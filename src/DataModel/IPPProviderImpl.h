// The one implementation of IPPProvider: one printer reached through the host's address, proved at
// creation to answer Get-Printer-Attributes, whose reply stays as the provider's attribute cache.
#pragma once

#include "Kaltrix/Address.h"
#include "Kaltrix/HTTPResponse.h"
#include "Kaltrix/IPPProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "src/DataModel/Boundary.h"
#include "src/Win32/Handle.h"
#include "src/Win32/Variant.h"
#include <windows.h>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace TarnLogging {
class CLogFunction;
}

namespace Kaltrix {

class IPPOperations;

// The two watches of a streamed print job, started by PrintJob with the provider as argument
// (IPPProviderImplPolling.cpp).
DWORD WINAPI GetJobsPollingThread(LPVOID provider);
DWORD WINAPI GetPrinterStatusPollingThread(LPVOID provider);

// One job of a printer's list; id 0 for none.
struct ListedJob
{
    int id = 0;
    std::string uri;
};

class IPPProviderImpl : public TarnUtils::CCountedObject<IPPProvider>
{
public:
    // Certificate flags of the creation functions that take none: a secure connection that accepts a
    // certificate outside its validity, one whose name does not match and one of an unknown
    // authority, because printers sign their own certificates and hosts pin them.
    static constexpr DWORD kDefaultCertFlags = 0x00803100;

    // Last errors of a failed creation, beside the HTTP status or transport error of the exchange.
    static constexpr DWORD kDeviceNoIpp = 0x20000001;
    static constexpr DWORD kDeviceUnreachable = 0x20000002;
    static constexpr DWORD kInvalidPrinterUri = 0x20000003;
    static constexpr DWORD kPrinterUriNoPath = 0x20000004;
    static constexpr DWORD kPrinterUriNotFound = 0x20000009;
    static constexpr DWORD kUnreadableReply = 0x2000000A;

    // Scheme types of GetSchemeType.
    static constexpr int kSchemeHttp = 0, kSchemeHttps = 1, kSchemeIpp = 2, kSchemeIpps = 3, kSchemeOther = 4;

    // ---- Creation (IPPProviderImplCreate.cpp). Every failure gives NULL; see the creation functions
    // of IPPProvider.h for the last errors.

    // A provider holding one reference. resource is an HTTP path ("/ipp/print") or a whole "ipp://"
    // or "ipps://" URI; the creation is secure when forced or when the address is already secure.
    static IPPProviderImpl* Create(Address* address, const char* resource, bool forceSecure, DWORD certFlags,
                                   const char* language, const char* requestedAttributes);
    // From a whole printer URI: its port goes to the address, its path is checked and becomes the
    // resource, and the creation is secure for an "ipps" URI. The URI's host is not used.
    static IPPProviderImpl* Create2(Address* address, const wchar_t* uri, DWORD certFlags);

    // The TCP reachability probe: a blocking connect to the IPP port, or to the web port when port is
    // "80". host must be an IPv4 or IPv6 literal; names are never resolved. (IPPProviderImplProbe.cpp)
    static bool DeviceExists(const std::wstring& host, const std::wstring& port);
    // The ports that the probe connects to. The product's are 631 and 80; tests move them to ports of
    // their own listeners.
    struct ProbePorts
    {
        unsigned short ipp = 631;
        unsigned short web = 80;
    };
    static ProbePorts& ProbePortsInUse();

    static bool IsUSBPortName(const wchar_t* host);
    // Gives a Get-Printer-Attributes exchange its settings. The setters refuse NULL and empty texts;
    // only the printer URI's refusal sets a last error.
    static bool PrepareAttributesQuery(IPPOperations& operations, const std::string& printerUri,
                                       const char* resource, bool secure, DWORD certFlags,
                                       const char* language, const char* requestedAttributes);
    static int GetSchemeType(const wchar_t* uri);
    // The path with its query and a copy of the whole URI, as new arrays that the caller frees with
    // delete[]; on false they are left as they were and the last error says why.
    static bool ValidateURI(const wchar_t* uri, wchar_t** path, wchar_t** uriCopy);
    // The authority's port text (left as it was when there is none) and the URI without it, as new
    // arrays that the caller frees with delete[].
    static void ExtractPortFromURI(const wchar_t* uri, wchar_t** port, wchar_t** uriWithoutPort);
    // "ipp://" or "ipps://", the address's host and port text, then the resource as it is.
    static std::string CreatePrinterURIAttribute(Address* address, const char* resource, bool secure);
    // The printer URI to use from the printer's comma-separated list. E_FAIL, chosen left as it was,
    // when nothing fits; a secure choice is always an "ipps" URI.
    static HRESULT GetSupportedPrinterUri(Address* address, bool secure, std::wstring* chosen,
                                          const std::wstring& list);

    // ---- Values (IPPProviderImplValues.cpp).
    HRESULT GetValue(const char* names, VARIANT* value, int cacheOnly) override;
    HRESULT GetIPPValue(const char* name, int jobQuery, VARIANT* value, const char* jobUri,
                        const char* resourcePath, DWORD certFlags, int pathQuery,
                        const char* memberPath) override;

    // ---- Job operations (IPPProviderImplJobs.cpp, IPPProviderImplSendDocument.cpp,
    // IPPProviderImplPrint.cpp, IPPProviderImplCancel.cpp) and the attributes dump
    // (IPPProviderImplDump.cpp).
    HRESULT PrintUri(IPPRequestBase* request, IPPResponseBase* response) override;
    HRESULT SendURI(IPPRequestBase* request, IPPResponseBase* response) override;
    HRESULT CreateJob(IPPRequestBase* request, IPPResponseBase* response) override;
    HRESULT ValidateJob(IPPRequestBase* request, IPPResponseBase* response) override;
    HRESULT GetPrinterAttributes(Address* address, const char* resource, bool secure, const char* language,
                                 const char* requestedAttributes, DWORD certFlags,
                                 std::string* filePath) override;
    HRESULT SendDocument(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                         int count) override;
    HRESULT SendDocumentWrite(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                              int count) override;
    HRESULT CancelJob(IPPRequestBase* request, IPPResponseBase* response) override;
    HRESULT PrintJob(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data, int count,
                     bool chunked) override;
    HRESULT PrintJobWrite(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                          int count) override;
    HRESULT GetJobAttributes(IPPRequestBase* request, IPPResponseBase* response) override;
    HRESULT GetJobsOnPrinter(IPPRequestBase* request, IPPResponseBase* response, bool completedJobs) override;
    void WritePrinterAttributesResponse(IPPAttributeMap* attributes, std::string* path) override;
    HRESULT RequestAuthorization(IPPRequestBase* request, IPPResponseBase* response) override;

    // ---- Accessors (IPPProviderImpl.cpp).
    void SetWinHttpTimeOuts(DWORD first, DWORD second, DWORD third) override;
    DWORD GetWinErrorCode() override;
    void SetWinErrorCode(DWORD code) override;
    int GetExpectedAuthScheme() override;
    int GetAuthSchemeError(wchar_t* buffer, DWORD capacity, DWORD* length) override;

    // The order of the two job-polling slots after the interface's is part of the class's table.
    virtual HRESULT GetJobs(IPPRequestBase* request, IPPResponseBase* response, bool completedJobs);
    virtual int GetJobs(bool completedJobs);

    void GetWinHttpTimeOuts(DWORD* first, DWORD* second, DWORD* third);
    int SetExpectedAuthScheme(int scheme);

    // What creation chose, for the library's own users.
    const std::wstring& ResourceUri() const { return resourceUri; }
    const std::wstring& PrinterUri() const { return printerUri; }
    bool IsSecure() const { return isSecure; }
    DWORD CertFlags() const { return certFlags; }

private:
    // Takes a reference on address (when not NULL) and ownership of attributeCache.
    IPPProviderImpl(Address* address, IPPOperations* attributeCache);
    ~IPPProviderImpl() override;

    // Stops the polling threads of a streamed job and waits for them; without them, only marks both
    // stopped.
    void StopAllThreadsRunning();

    // One alternative of GetValue: the kept reply, then (unless cacheOnly) a live query.
    HRESULT GetAlternative(const std::string& alternative, bool last, int cacheOnly, Win32::Variant& found);
    // A live Get-Printer-Attributes or Get-Job-Attributes for one attribute, logged through the scope
    // of GetIPPValue (IPPProviderImplValues.cpp).
    HRESULT QueryLive(TarnLogging::CLogFunction& tarnScope_, const char* name, int jobQuery, VARIANT* value,
                      const char* jobUri, const char* resourcePath, DWORD certFlags, int pathQuery,
                      const char* memberPath);

    // ---- Job exchanges (IPPProviderImplJobs.cpp, IPPProviderImplSendDocument.cpp).
    // Last errors of a refused job operation: a document piece of fewer than one byte, and a printer
    // URI that the exchange could not be given (also an authorization reply that cannot be read).
    static constexpr DWORD kDocumentCountTooSmall = 0x5B6;
    static constexpr DWORD kPrinterUriNotSet = 0x500;
    // After the Get-Jobs that failed a document's body: S_DEVICECANCELED when the printer still
    // lists the job (not completed, then completed), else 1 (not listed) or the exchange's failure.
    HRESULT GetJobsFallback(IPPRequestBase* request, IPPResponseBase* response);
    // A Get-Jobs of the list that completedJobs names, for user (none when NULL or empty), into the
    // response object: 0 filled, 1 the reply lists no value of the asked attribute or the response
    // could not be filled, E_FAIL the exchange or its decoding failed. With newest, a filled list
    // also gives its newest job.
    HRESULT QueryJobs(IPPRequestBase* request, IPPResponseBase* response, bool completedJobs,
                      const char* user, ListedJob* newest = nullptr);
    // A new operations object on the address with the resource path and the printer URI (a missing
    // URI leaves last error 87 and the object without it).
    std::unique_ptr<IPPOperations> NewJobOperations();
    // The printer URI's scheme is "ipps".
    bool SchemeIsSecure() const;
    // The certificate flags of the creation exchange, 0 without it.
    DWORD CacheCertFlags() const;
    // One job exchange of operation: send, decode the reply and fill the response object. S_OK, or
    // E_FAIL when any of it failed; a failed send is recorded first when recordFailure is set.
    HRESULT ExchangeJob(IPPOperations& operations, int operation, IPPRequestBase* request,
                        IPPResponseBase* response, bool secure, bool recordFailure);
    // Keeps a failed send's code for GetWinErrorCode and, for HTTP 401, its Bearer challenge.
    void RecordSendFailure(IPPOperations& operations);
    // The result of an IPP status text, for Validate-Job or the end of a Send-Document whose send
    // gave sendResult.
    enum class StatusOf
    {
        ValidateJob,
        SendDocument
    };
    static HRESULT JudgeStatus(StatusOf operation, const char* status, HRESULT sendResult);
    // A decoded job reply lists its job as cancelled or aborted: job-state 7 or 8, or, with a job
    // state other than completed, a reason that contains "canceled".
    static bool ReplyReportsJobCancelled(IPPOperations& operations);
    // SendDocument's first piece, on a new operations object.
    HRESULT StartDocument(IPPRequestBase* request, const BYTE* data, int count);
    // The steps of SendDocumentWrite, without its closing log line.
    HRESULT WriteDocument(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data, int count);
    HRESULT EndDocument(IPPRequestBase* request, IPPResponseBase* response);

    TarnUtils::CDisposableRef<Address> address; // one reference for the provider's life
    std::unique_ptr<IPPOperations> attributeCache;
    std::unique_ptr<IPPOperations> printJobOps;
    std::unique_ptr<IPPOperations> sendDocumentOps;
    HTTPResponse* jobResponse = nullptr; // not owned: the response belongs to its request
    DWORD httpTimeouts[3] = {30000, 30000, 30000};
    DWORD winErrorCode = 0;
    DWORD printStatus = 0;
    std::atomic<DWORD> cancelRequested{0};
    CRITICAL_SECTION printStatusLock;
    CRITICAL_SECTION printerStatusPollLock;
    Win32::Handle jobsThread;
    Win32::Handle printerStatusThread;
    Win32::Handle printJobStatusEvent;
    Win32::Handle printReadyEvent;
    DWORD printerStatusThreadPoll = 1;
    std::wstring resourceUri;
    std::wstring printerUri;
    bool isSecure = false;
    DWORD certFlags = 0;
    std::mutex threadStopMutex;
    int expectedAuthScheme = 0;
    int authSchemeError = 0;
    std::optional<std::wstring> authErrorDescription;

    // ---- Print jobs and their watches (IPPProviderImplPrint.cpp, IPPProviderImplPolling.cpp,
    // IPPProviderImplCancel.cpp).
public:
    // The periods of a print job, in milliseconds, and the clock of its busy resends. Tests shorten
    // them; the product keeps these.
    struct PrintTimings
    {
        DWORD readinessPoll = 2000;     // between printer-state checks before a streamed job
        DWORD confirmationPause = 2000; // between the first two Get-Jobs that look for a new job
        DWORD busyResendPause = 2000;   // between resends of a whole job refused as busy
        DWORD busyResendLimit = 300000; // no resend after this long since the first refusal
        DWORD jobsPoll = 1000;          // before each Get-Jobs of the jobs thread
        DWORD printerPoll = 5000;       // after each printer-state query of the printer-status thread
        ULONGLONG (*clock)() = nullptr; // milliseconds; NULL: GetTickCount64
    };
    void SetPrintTimings(const PrintTimings& timings) { this->timings = timings; }
    const PrintTimings& Timings() const { return timings; }

    HANDLE GetPrintStatusEventHandle();
    HANDLE GetPrintReadyStatusEventHandle();
    void SetPrintStatus(DWORD status);
    DWORD GetPrintStatus();
    void SetPrintReadyStatus(DWORD poll);
    DWORD GetbPrinteStatusThreadPoll();
    // The printer's "printer-state" and "printer-state-reasons" as UTF-8; a missing attribute leaves
    // its text as it was. 0, E_FAIL for a failed exchange, or the decoder's failure.
    HRESULT RetrievePrinterState(std::string* state, std::string* reasons);
    // 1 idle with spool room, 0 not ready, 2 the state could not be read.
    int CheckForPrinterReadyState();
    // Waits period ms for the provider's own stop: true when woken (or the wait failed), false after
    // the whole period.
    bool WaitForStop(DWORD period);

    // The provider's own streamed job, as the confirmation found it: the newest job of the user
    // that was not completed. Id 0 while unknown.
    ListedJob GetOwnJob();

private:
    // Joins the polling threads that were started and closes their handles.
    void JoinThreads();
    // Polling threads were started and not yet joined.
    bool HasThreads();
    // The CancelJob calls so far.
    unsigned CancelsSoFar();
    // Waits period ms for a CancelJob after the first seen: true when one came.
    bool WaitForCancel(unsigned seen, DWORD period);
    // Waits period ms unless CancelJob was ever called: true when it was, or came meanwhile.
    bool WaitUnlessCancelled(DWORD period);
    ULONGLONG Now() const;
    HRESULT PrintWhole(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data, int count);
    HRESULT StartStream(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data, int count);
    // Makes printJobOps for a job of these bytes; false when the printer URI could not be set.
    bool SetUpPrintJob(IPPRequestBase* request, const BYTE* data, int count);
    HRESULT AwaitPrinterReady();
    // The whole-mode reply judged: 0 only for IPP status 0 with the job not listed as cancelled;
    // 0x507 asks for a resend.
    HRESULT JudgeWholeReply(IPPResponseBase* response);
    // After a whole job's lost reply: whether the user's job lists hold it.
    HRESULT AskForWholeJob(IPPRequestBase* request, IPPResponseBase* response);
    HRESULT ConfirmStream(IPPRequestBase* request, IPPResponseBase* response);
    void StartThreads(bool withJobsThread);
    HRESULT WritePiece(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data, int count);
    HRESULT EndStream(IPPRequestBase* request, IPPResponseBase* response);
    // The closing reply judged: 0 for a status below 0x0400, S_DEVICECANCELED for 0x0508.
    HRESULT JudgeStreamEnd(IPPResponseBase* response);
    void ReleasePrintJob();
    // Judges one job poll's state and reasons texts; 0 stop, 1 the job continues.
    int JudgeJobPoll(const std::string& state, const std::string& reasons);
    // The newest listed job with an id in a Get-Jobs reply.
    static ListedJob NewestListedJob(HTTPResponse* reply);

    PrintTimings timings;
    std::mutex handleLock; // the thread and event handles and ownJob
    Win32::Handle stopWake{CreateEventW(nullptr, TRUE, FALSE, nullptr)}; // set by every stop
    std::mutex cancelLock;                                               // cancelCount
    std::condition_variable cancelSignal;
    unsigned cancelCount = 0;
    ListedJob ownJob;
    std::string pollUser; // the user whose jobs the jobs thread asks for
};

} // namespace Kaltrix
