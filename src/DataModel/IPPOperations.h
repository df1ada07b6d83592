// The IPP wire object: one per IPP exchange with a device. It assembles the request, exchanges it
// with the device through the host and decodes the reply.
#pragma once

#include "Kaltrix/Address.h"
#include "Kaltrix/HTTPRequest.h"
#include "Kaltrix/HTTPResponse.h"
#include "Kaltrix/IPPRequestBase.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "src/DataModel/IPPResponseValueMap.h"
#include <windows.h>
#include <oaidl.h>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kaltrix {

class IPPCollectionBuilder;
class IPPDirectRequest;
class IPPResponseBase;
class IPPResponseSource;

// Used by one thread at a time. The address is borrowed: the caller keeps it alive while the object
// lives.
class IPPOperations
{
public:
    // The provider's authorization exchange: the Print-Job set, sent with operation-id Print-Job.
    static constexpr int kAuthorizationPrintJob = 0x0032;
    // Every request carries this request-id.
    static constexpr int kRequestId = 100;

    explicit IPPOperations(Address* address);
    IPPOperations(const IPPOperations&) = delete;
    IPPOperations& operator=(const IPPOperations&) = delete;

    // The order of the virtual operations is part of the class's interface.
    virtual ~IPPOperations();

    // ---- Exchange (IPPOperationsExchange.cpp, IPPOperationsStream.cpp).

    // One exchange of operation with the device: POST of the assembled request (Print-Job with the
    // document bytes) on port 631, or 443 when secure and the address's port text is not "631".
    // S_OK when the device answered HTTP 200 with a body: *response is then valid while this object
    // lives. A failed assembly returns its result and sends nothing; no host request, or one that
    // refuses the verb, gives E_FAIL. A failed exchange returns E_FAIL with *response NULL, sets the
    // thread's last error to the HTTP status or transport error and lastSendError to the library's
    // code for it (0x80190191, 0x80190193, 0x80190194, 0x801901F7 for 401, 403, 404, 503; 0x80072EFD,
    // 0x80072F19 for 12029, 12057; any other as it is); a Bearer challenge in a 401 is kept (see
    // GetExpectedAuthScheme). request may be NULL for the operations that do not read it; when given,
    // its extra headers and, with authentication scheme 5, its Bearer token go with the request.
    virtual HRESULT SendIPPRequest(int operation, HTTPResponse** response, IPPRequestBase* request,
                                   bool secure);
    // A Print-Job with the document bytes through a request object of the caller's. The option is
    // handed to it only when withOption is set. The result of its Send, or E_FAIL; a NULL request or
    // request object sets the thread's last error to ERROR_INVALID_PARAMETER.
    virtual HRESULT SendIPPRequest(IPPDirectRequest* transport, IPPRequestBase* request, bool withOption,
                                   DWORD option);
    // A Send-Document body in chunks, always chunked, without a ready event. As SendPrintJobRequest,
    // except that the host request need not be a TarnHTTPRequestEx, the Bearer token of a scheme-5
    // request object goes with the request, a failed write stores the host's GetWinErrorCode in
    // lastSendError, a failed response wait in any form gives kStreamResponseLost, a 401 reads its
    // Bearer challenge and sets lastSendError 0x80190191, and another failed status is stored in
    // lastSendError as it is.
    virtual HRESULT SendDocumentRequest(HTTPResponse** response, IPPRequestBase* request, DWORD length,
                                        bool secure);
    // A Print-Job body, streamed in chunks or sent whole. The first call (no stream open) needs the
    // request object; it opens the host request, which must be a TarnHTTPRequestEx, and sends the
    // assembled request with the stored document bytes: as the first chunk (S_OK, the stream stays
    // open), or whole (then the response is read). Each later call sends the first length bytes of
    // the stored document bytes as one chunk; length 0 ends the body and reads the response.
    // Results: S_OK (after the last chunk: HTTP 200 with a body, *response valid while this object
    // lives); kStreamUnauthorized for HTTP 401 (the request stays, callers compare with it
    // explicitly); kStreamResponseLost when the host's response wait failed with
    // kHostResponseWaitFailed; another negative result of the host's GetResponse as it is; E_FAIL for
    // everything else, among them a refused verb or a failed assembly on the first call and a
    // length above the stored bytes. A failed write or a failed status ends the stream. The ready
    // event is handed to the host with every piece.
    virtual HRESULT SendPrintJobRequest(HTTPResponse** response, IPPRequestBase* request, bool chunked,
                                        DWORD length, HANDLE readyEvent, bool secure);

    // ---- Decoding (IPPOperationsDecode.cpp, IPPOperationsLookup.cpp, IPPOperationsJobResponse.cpp).

    // As the HTTP overload, for a body from any source. 0 or E_FAIL.
    virtual HRESULT ParseIPPResponse(IPPResponseSource* source, VARIANT* value);
    // Decodes the response's body into responseValues and collectionBuilder; at the end tag the
    // requested attribute is answered into value (which may be NULL unless queryMode is 1). 0 or
    // E_FAIL; E_FAIL for a NULL response.
    virtual HRESULT ParseIPPResponse(HTTPResponse* response, VARIANT* value);
    // Fills a job operation's response object from responseValues. E_FAIL for NULL, else 0.
    virtual HRESULT FormResponseStructure(int operation, IPPResponseBase* response);

    // ---- Encoding (IPPOperationsEncode.cpp).

    // Writes the whole request for operation into buffer, which holds RequestBufferSize(0) bytes
    // at least, and stores its length (header to end tag) in *length. S_OK, or E_FAIL when the header
    // or an attribute of the operation's own set did not fit or had no name, or when an operation
    // that reads a request object got none. A request that failed in its header leaves *length as
    // it was; any other failed request still ends with its end tag. Validate-Job, Create-Job and
    // the authorization exchange also hand the request object's credentials to the exchange request.
    virtual HRESULT FormIPPRequestBasedOnOperation(BYTE* buffer, int operation, int* length,
                                                   IPPRequestBase* request);
    // Decodes length bytes of body. 0 or E_FAIL.
    virtual HRESULT ParseIPPContent(const char* body, DWORD length, VARIANT* value);

    // Writes "requested-attributes" with name as its value and the value tag that
    // GetTypeOfAttribute gives for it. S_OK, or E_FAIL when it does not fit.
    virtual HRESULT AddAttributeBasedOnType(const char* name, BYTE* buffer, int* position);
    // The kind (IPPAttributeKind) of a known attribute name, compared exactly, with its value tag in
    // *valueTag; an unknown name is text with the keyword tag.
    virtual int GetTypeOfAttribute(const char* name, int* valueTag);

    // Bytes of the buffer for a request with documentLength document bytes: the attribute area, room
    // for the delimiter tags behind it, and the document.
    static std::size_t RequestBufferSize(DWORD documentLength);

    // Setters copy the text; those with a result refuse NULL and empty texts with E_FAIL and keep
    // what they held.
    HRESULT SetResourceURI(const char* path);
    HRESULT SetAttributeLanguage(const char* language);
    HRESULT SetJobURI(const char* jobUri);
    // Requested attribute names, comma-separated.
    HRESULT SetAttributeName(const char* names);
    HRESULT SetRequestedUserName(const char* user);
    // The printer URI sent in the header. NULL or empty: last error ERROR_INVALID_PARAMETER.
    HRESULT SetScheme(const wchar_t* printerUri);
    void SetPrinterFileBufferContent(const BYTE* data, DWORD size);
    void SetCertificateFlags(DWORD flags);
    DWORD GetCertificateFlags() const { return certFlags; }
    // Marks the exchange as a job operation (Cancel-Job, Get-Job-Attributes).
    void SetJobOperations();
    // A reply asked for Bearer authentication.
    void SetExpectedAuthScheme();
    // The reply's Bearer challenge said "invalid_token" with this description. An empty or NULL text
    // sets last error ERROR_INVALID_PARAMETER and keeps the description held.
    void SetExpectedAuthSchemeError(const wchar_t* description);

    // The language sent, "en" when none is set.
    const char* GetAttributeLanguage();
    const char* GetRequestedUserName();
    const wchar_t* GetFullyQualifiedURI();
    int GetExpectedAuthScheme();
    // 0, or 2 after an "invalid_token" challenge. With a description held, *description becomes a new
    // copy that the caller frees with delete[]; otherwise it is left as it is.
    int GetAuthSchemeError(wchar_t** description);

    // The request header: the nine fixed bytes, "attributes-charset", "attributes-natural-language"
    // and, but for Cancel-Job and Get-Job-Attributes, "printer-uri". S_OK, or E_FAIL when one of
    // them does not fit.
    HRESULT FormIPPReqestHeader(BYTE* buffer, int operation, int* position);
    // Appends the document bytes at *length (not 0) and adds their count.
    void AddPrinterFileBufferToRequestData(BYTE* buffer, int* length);

    // The attribute encoders. Each writes one attribute at *position and advances it: 0 written,
    // 1 it would pass the 2048-byte attribute area (nothing written), -1 a required name is empty
    // (nothing written). NULL texts and names count as empty.
    static int AddStringToIPPRequest(BYTE* buffer, BYTE valueTag, const char* name, const char* text,
                                     int* position);
    // As AddStringToIPPRequest, but the name may be empty (an additional value or a member's value).
    static int AddCollectionMemberToIPPRequest(BYTE* buffer, BYTE valueTag, const char* name,
                                               const char* text, int* position);
    // The name may be empty.
    static int AddIntegerToIPPRequest(BYTE* buffer, BYTE valueTag, const char* name, int value,
                                      int* position);
    static int AddBooleanToIPPRequest(BYTE* buffer, const char* name, BYTE value, int* position);
    static int AddRangeToIPPRequest(BYTE* buffer, const char* name, int lower, int upper, int* position);
    // first is the cross-feed value, second the feed value.
    static int AddResolutionToIPPRequest(BYTE* buffer, const char* name, BYTE units, int first, int second,
                                         int* position);
    // One value per comma-separated piece of texts.
    static int AddStringsToIPPRequest(BYTE* buffer, BYTE valueTag, const char* name, const char* texts,
                                      int* position);

    // The attribute sets of the operations, after the header and before the end tag: S_OK, or E_FAIL
    // at the first attribute of the set that is refused.
    HRESULT AddPrintJobAttr(BYTE* buffer, int* position, IPPRequestBase* request);
    HRESULT AddPrintURIAttr(BYTE* buffer, int* position, IPPRequestBase* request);
    HRESULT AddCreateJobAttr(BYTE* buffer, int* position, IPPRequestBase* request);
    HRESULT AddSendURIAttr(BYTE* buffer, int* position, IPPRequestBase* request);
    HRESULT AddSendDocumentAttr(BYTE* buffer, int* position, IPPRequestBase* request);
    HRESULT AddCancelJobAttr(BYTE* buffer, int* position, IPPRequestBase* request);
    HRESULT AddGetJobAttr(BYTE* buffer, int* position);
    HRESULT AddGetJobs(BYTE* buffer, int* position);
    HRESULT AddGetJobsOnPrinter(BYTE* buffer, int* position);
    HRESULT AddGetPrinterAttr(BYTE* buffer, int* position);
    // The caller's custom attributes of one group: records, then blobs. 0 written; E_FAIL a record was
    // refused (the rest and every blob are dropped); 1 no request object of the library's own, or a
    // blob that did not fit (the rest are dropped).
    int AddIPPAttributesToIPPHeader(BYTE* buffer, IPPRequestBase* request, int* position, int group);
    // True when a custom record, its name lower-cased, is named name.
    static bool IsSetViaIPPAttributeStruct(IPPRequestBase* request, const char* name);
    // Hands the credentials to the exchange request, when there is one. Always S_OK.
    HRESULT AddCredentials(std::wstring user, std::wstring password);

    // ---- Exchange.

    // Results of the streamed senders beside S_OK and E_FAIL.
    static constexpr HRESULT kStreamResponseLost = 1;     // the request went out, its answer did not come
    static constexpr HRESULT kStreamUnauthorized = 0x402; // HTTP 401
    // The host's GetResponse result for a response wait that failed after the request went out.
    static constexpr HRESULT kHostResponseWaitFailed = static_cast<HRESULT>(0x83E8F5FA);

    // Adds each header of the map (NULL: none) in the map's order, then "Cache-Control: no-cache",
    // "Connection: Keep-Alive" and "Pragma: no-cache", each unless a name of the map holds that name
    // (case-sensitive). Nothing for a NULL request.
    void AddHttpHeaders(const std::map<std::wstring, std::wstring>* headers, HTTPRequest* request);

    // The library's code of the last failed exchange.
    DWORD lastSendError = 0;

    // ---- Decoding.

    // The decoder proper, over bytesLeft bytes of body: 0, or -1 for a refused or malformed reply.
    int ReadResponseData(const char* body, VARIANT* value);
    // Takes count bytes from source, the front of the unread body: count when count < 1 (nothing
    // copied), -1 when fewer than count bytes are left, else count (bytesLeft goes down by count).
    int CopyContentToBuffer(const char* source, char* destination, int count);
    // The values of one attribute (texts joined by ",", byte arrays concatenated), or one member of
    // a collection or octet-string value by a dotted name. False only for a member path that the
    // reply does not hold. Raises _com_error when memory runs out.
    bool GetValueFromIPPMap(BSTR name, VARIANT* value);
    // The joined text of one attribute of the decoded reply, in UTF-8; nullopt when the reply has no
    // text for it.
    std::optional<std::string> JoinedText(const wchar_t* name);
    // Copies every entry of responseValues into out, which is emptied first. 0, the HRESULT of a
    // failed copy, or E_FAIL when memory runs out.
    HRESULT GetAllAttributes(IPPAttributeMap* out);
    // target's VT_UI1 array followed by addition's, as one new array in target.
    static void AppendByteArray(VARIANT* target, VARIANT* addition);
    // The word of a job-state value 3 to 9; *word is left as it is for any other value.
    void GetJobState(int state, const char** word);

    // Reply fields, read by the print provider.
    BYTE responseVersion[2] = {0, 0};
    int statusCode = 0;
    int requestId = 0;
    DWORD bytesLeft = 0;
    IPPResponseValueMap responseValues;
    // Running position of the last lookup among the values of its attribute.
    std::size_t lookupCursor = 0;
    // 1: the end tag answers through the collection path queryPath; else through the value map.
    int queryMode = 0;
    std::optional<std::string> queryPath;
    // The collections of the last accepted reply.
    std::unique_ptr<IPPCollectionBuilder> collectionBuilder;

protected:
    Address* address;                              // borrowed
    std::optional<std::string> jobUri;             // for Get-Job-Attributes
    std::optional<std::string> resourcePath;       // HTTP path, such as "/ipp/print"
    std::optional<std::wstring> printerUri;        // sent as "printer-uri"
    std::optional<std::string> attributeName;      // requested attribute names, comma-separated
    std::optional<std::string> requestingUserName; // for Get-Jobs
    TarnUtils::CDisposableRef<HTTPRequest> exchangeRequest;
    TarnUtils::CDisposableRef<HTTPRequest> streamRequest;
    // The stored document bytes, behind room for a request's attribute part and a chunk-size line
    // and before room for a chunk's closing CRLF: a request that carries them is assembled, and
    // framed as a chunk, around them where they lie, so the caller's bytes are copied once.
    std::vector<BYTE> documentData;
    DWORD documentLength = 0; // 0 sends none of the stored bytes
    static std::size_t DocumentHeadroom();
    const BYTE* DocumentBytes() const;
    std::size_t StoredDocumentBytes() const;
    // The framed piece of a stream, kept between pieces so that equal pieces reuse one allocation
    // (under Wine each fresh allocation of a large piece costs its pages anew).
    std::vector<BYTE> pieceChunk;
    bool jobOperations = false;
    DWORD certFlags = 0;                 // handed to every host request
    std::optional<std::string> language; // attributes-natural-language
    int expectedAuthScheme = 0;          // 5 once a reply asked for Bearer
    int authSchemeError = 0;             // 2 after an "invalid_token" challenge
    std::optional<std::wstring> authErrorDescription;

private:
    // ---- Exchange helpers (IPPOperationsExchange.cpp, IPPOperationsStream.cpp).
    // Which sender streams: a Print-Job hands its ready event to the host, a Send-Document none.
    struct StreamKind
    {
        bool printJob;
        HANDLE readyEvent;
    };

    // The library's code for a failed HTTP status or transport error.
    static DWORD HttpStatusCode(int status);
    static DWORD TransportErrorCode(DWORD error);
    // 631, or 443 for a secure exchange with a device not reached on 631.
    int ChoosePort(bool secure);
    // The resource path in UTF-16, empty when none is set.
    std::wstring ResourcePathText() const;
    // The resource path and the IPP content type.
    void SetIppContent(HTTPRequest* request);
    // The request object's Bearer token, with authentication scheme 5.
    static void AddBearerToken(IPPRequestBase* request, HTTPRequest* hostRequest);
    // Bytes that the host reads as a request body; they live in header or in the stored document.
    struct RequestBody
    {
        const BYTE* data = nullptr;
        DWORD size = 0;
    };
    // The assembled request, followed by the stored document bytes when withDocument is set. The
    // attribute part is written into header and, with a document, moved in front of the stored bytes.
    HRESULT AssembleRequest(int operation, IPPRequestBase* request, bool withDocument,
                            std::vector<BYTE>& header, RequestBody& body);
    // Keeps what a 401's Bearer challenge says: the expected scheme and an "invalid_token" description.
    void ReadBearerChallenge(HTTPResponse* response, bool parseParameters);
    HRESULT ReadExchangeResponse(HTTPResponse** response);
    // Releases the exchange request, records the error and returns E_FAIL.
    HRESULT FailExchange(HTTPResponse** response, DWORD threadError, DWORD libraryError);

    HRESULT OpenStream(const StreamKind& kind, IPPRequestBase* request, bool secure,
                       std::vector<BYTE>& header, RequestBody& body);
    HRESULT StartChunkedBody(const StreamKind& kind, const RequestBody& body);
    HRESULT ContinueStream(const StreamKind& kind, HTTPResponse** response, DWORD length);
    HRESULT FailWrite(const StreamKind& kind);
    HRESULT ReadStreamResponse(const StreamKind& kind, HTTPResponse** response);
    HRESULT JudgeStreamResponse(const StreamKind& kind, HTTPResponse** response, HTTPResponse* answer);
    // Releases the stream request; result is returned.
    HRESULT CloseStream(HTTPResponse** response, HRESULT result);

    // Dispatch to the operation's set; the set's result.
    HRESULT AddOperationAttributes(BYTE* buffer, int operation, int* position, IPPRequestBase* request);
    // The request object's credentials, NULL as empty.
    HRESULT AddRequestCredentials(IPPRequestBase* request);
    // A custom record; its name and text end at their fields' ends.
    static int AddAttributeRecord(BYTE* buffer, const IPPAttributeRecord& record, int* position);
};

} // namespace Kaltrix
