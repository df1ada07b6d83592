// The caller's description of one IPP job request, made by CreateIPPRequest and handed to the job
// operations of the print provider.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include <windows.h>
#include <map>
#include <string>

namespace Kaltrix {

// Attribute groups of the custom attributes.
enum IPPAttributeGroup : int
{
    IPPOperationAttributesGroup = 0,
    IPPJobAttributesGroup = 1,
};

struct IPPResolutionValue
{
    int x;
    int y;
    int units; // its low byte is sent: 3 dots per inch, 4 dots per centimetre
};

struct IPPRangeValue
{
    int lower;
    int upper;
};

// Read by the record's value tag: integer (0x21) and enum (0x23), boolean (0x22), resolution (0x32),
// rangeOfInteger (0x33); every other tag reads text, a zero-terminated 8-bit (UTF-8) text.
union IPPAttributeValue {
    int integer;
    unsigned char boolean;
    IPPResolutionValue resolution;
    IPPRangeValue range;
    char text[512];
};

// A custom attribute, filled by the caller and copied whole by AddIPPRequest. The library sends it
// as it is, with the value tag given (RFC 8010). A name or text that fills its whole field without a
// terminator ends at the field's end. A text tag whose text holds commas is sent as one value per
// comma-separated piece.
struct IPPAttributeRecord
{
    int group;      // IPPAttributeGroup
    int valueTag;   // RFC 8010 value tag, such as 0x21, 0x22, 0x23, 0x32, 0x33, 0x44
    char name[128]; // zero-terminated 8-bit text
    IPPAttributeValue value;
};
static_assert(sizeof(IPPAttributeRecord) == 648, "the record's layout is part of the binary interface");

// Complete encoded attributes (RFC 8010) that are copied into their group as they are. The data
// belongs to the request object that made the blob.
struct IPPAttributeBlob
{
    int group; // IPPAttributeGroup
    BYTE* data;
    int size; // above 0
};

// One destination of a job; only the first of an array is sent, as "destination-uris".
struct DestinationUri
{
    const char* destinationUri;
    const char* preDialString;  // or NULL
    const char* postDialString; // or NULL
    int t33Subaddress;          // sent only with a post-dial string, when above 0
};
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(DestinationUri) == 16, "the record's layout is part of the binary interface");
#endif

// The request attributes. Made with one reference by CreateIPPRequest; the caller gives it back with
// Dispose. No lock: one thread at a time fills it and hands it to a job operation.
//
// Setters copy what they are given (NULL leaves a text NULL), so the caller may free its buffers at
// once. Getters hand out the object's own copy, NULL when not set, valid until the value is set again
// or the object is destroyed. 8-bit texts are sent as they are, so they must be UTF-8. Setters and
// getters throw nothing. A setter without a result that runs out of memory keeps the value it had,
// and a job operation given the request then returns E_OUTOFMEMORY until that setter has succeeded
// (after a lost AddExtraHTTPHeader or AddIPPRequest, for good). Which values are sent, and when, is
// the request encoder's choice: a default below is what "not set" means to it.
//
// The order of the operations is part of the binary interface.
class IPPRequestBase : public IDisposable
{
public:
    virtual ~IPPRequestBase() = default;

    // Returns S_OK.
    virtual HRESULT SetPrinterURI(const char* uri) = 0;
    virtual const char* GetPrinterURI() = 0;
    virtual void SetCopy(int copies) = 0; // default 1
    virtual int GetCopy() = 0;
    virtual void SetRequestingUserName(const char* name) = 0;
    virtual const char* GetRequestingUserName() = 0;
    virtual void SetDocumentUri(const char* uri) = 0;
    virtual const char* GetDocumentUri() = 0;
    virtual void SetJobName(const char* name) = 0;
    virtual const char* GetJobName() = 0;
    virtual void SetIPPAttributeFidelity(bool fidelity) = 0; // default false
    virtual bool GetIPPAttributeFidelity() = 0;
    virtual void SetDocumentName(const char* name) = 0;
    virtual const char* GetDocumentName() = 0;
    // 1 "separate_documents_uncollated_copies", 2 "separate_documents_collated_copies",
    // 3 "single_document_new_sheet"; default -1 (not sent).
    virtual void SetMultipleDocHandling(int handling) = 0;
    virtual int GetMultipleDocHandling() = 0;
    // 0 "one-sided", 1 "two-sided-long-edge", 2 "two-sided-short-edge"; default 3 (not sent).
    virtual void SetPrintingSides(int sides) = 0;
    virtual int GetPrintingSides() = 0;
    virtual void SetOrientationRequested(int orientation) = 0; // default 2 (not sent)
    virtual int GetOrientationRequested() = 0;
    virtual void SetPrinterResolution(int x, int y) = 0; // default -1, -1 (not sent)
    // Writes both values; NULL pointers are skipped.
    virtual void GetPrinterResolution(int* x, int* y) = 0;
    // Stores only 3 (dots per inch, the default) or 4 (dots per centimetre); ignores any other value.
    virtual void SetPrinterResolutionUnits(int units) = 0;
    virtual int GetPrinterResolutionUnits() = 0;
    virtual void SetPrintQuality(int quality) = 0; // default 2 (not sent)
    virtual int GetPrintQuality() = 0;
    // Not 0 asks for "monochrome" in Print-Job and Print-URI; default 0.
    virtual void SetOutputMode(int mode) = 0;
    virtual int GetOutputMode() = 0;
    virtual void SetPrintContentOptimize(int optimize) = 0; // stored only; default 0
    virtual int GetPrintContentOptimize() = 0;
    virtual void SetMarginsPreApplied(bool applied) = 0; // stored only; default true
    virtual bool GetMarginsPreApplied() = 0;
    virtual void SetJobURI(const char* uri) = 0;
    virtual const char* GetJobURI() = 0;
    virtual void SetJobID(int id) = 0; // default 0 (not sent)
    virtual int GetJobID() = 0;
    virtual void SetLastDocument(bool last) = 0; // default false
    virtual bool GetLastDocument() = 0;
    // A deep copy of count records; count 0 or less stores none. A record without a post-dial
    // string is stored with t33 subaddress 0. The records may be the object's own, as
    // GetDestinationUris returned them.
    virtual void SetDestinationUris(const DestinationUri* uris, int count) = 0;
    // The object's array, or NULL when none is stored.
    virtual const DestinationUri* GetDestinationUris() = 0;
    virtual void SetDocumentFormat(const char* mimeMediaType) = 0;
    virtual const char* GetDocumentFormat() = 0;
    virtual void SetConfirmationSheetPrint(bool print) = 0; // default false
    virtual bool GetConfirmationSheetPrint() = 0;
    virtual void SetNumberOfRetries(int retries) = 0; // default 0 (not sent)
    virtual int GetNumberOfRetries() = 0;
    virtual void SetRetryInterval(int seconds) = 0; // sent with a number of retries only
    virtual int GetRetryInterval() = 0;
    virtual void SetRetryTimeOut(int seconds) = 0; // sent with a number of retries only
    virtual int GetRetryTimeOut() = 0;
    virtual void SetJobAccountID(const char* id) = 0;
    virtual const char* GetJobAccountID() = 0;
    virtual void SetPrintColorMode(const char* keyword) = 0;
    virtual const char* GetPrintColorMode() = 0;
    virtual void SetMedia(const char* media) = 0;
    virtual const char* GetMedia() = 0;
    virtual void SetMediaSource(const char* source) = 0;
    virtual const char* GetMediaSource() = 0;
    virtual void SetMediaType(const char* type) = 0;
    virtual const char* GetMediaType() = 0;
    // "media-col" is sent when width and height are above 0 and no margin is -1; defaults -1.
    virtual void SetMediaSize(int width, int height) = 0;
    // Writes both values; NULL pointers are skipped.
    virtual void GetMediaSize(int* width, int* height) = 0;
    virtual void SetMediaLeftMargin(int margin) = 0;
    virtual int GetMediaLeftMargin() = 0;
    virtual void SetMediaRightMargin(int margin) = 0;
    virtual int GetMediaRightMargin() = 0;
    virtual void SetMediaTopMargin(int margin) = 0;
    virtual int GetMediaTopMargin() = 0;
    virtual void SetMediaBottomMargin(int margin) = 0;
    virtual int GetMediaBottomMargin() = 0;
    virtual void SetMediaSizeName(const char* name) = 0;
    virtual const char* GetMediaSizeName() = 0;
    virtual void SetMediaColor(const char* color) = 0;
    virtual const char* GetMediaColor() = 0;
    // HTTP credentials of the exchange.
    virtual void SetUsername(const wchar_t* user) = 0;
    virtual const wchar_t* GetUsername() = 0;
    virtual void SetPassword(const wchar_t* password) = 0;
    virtual const wchar_t* GetPassword() = 0;
    // Sent when the authentication scheme is 5 (Bearer).
    virtual void SetBearerToken(const wchar_t* token) = 0;
    virtual const wchar_t* GetBearerToken() = 0;
    virtual void SetAuthScheme(int scheme) = 0; // 5 = Bearer; default 0
    virtual int GetAuthScheme() = 0;

    // A NULL name does nothing; a NULL value removes the header of that name. Names are compared
    // exactly, so two that differ in letter case are two headers.
    virtual void AddExtraHTTPHeader(const wchar_t* name, const wchar_t* value) = 0;
    // Appends a copy of size bytes of complete encoded attributes for a group. NULL data or a size
    // below 1 stores nothing.
    virtual void AddIPPRequest(int group, const BYTE* data, int size) = 0;
    // Appends a copy of the record; records are sent in the order added.
    virtual void AddIPPRequest(const IPPAttributeRecord& record) = 0;
    virtual void SetAuthorizationHeader(const std::wstring& value) = 0;
    // Empty until set.
    virtual const std::wstring& GetAuthorizationHeader() = 0;
    // The extra headers in ascending order of their names' UTF-16 code units.
    virtual std::map<std::wstring, std::wstring>* GetExtraHTTPHeader() = 0;
};

} // namespace Kaltrix

// A new request attributes object with one reference; NULL when memory runs out.
KALTDM32_EXTERN_C Kaltrix::IPPRequestBase* CreateIPPRequest();
