// The IPP print provider of one printer: attribute reads, job operations and the state of one
// streamed print job.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include <windows.h>
#include <oaidl.h>
#include <map>
#include <string>

namespace Win32 {
class Variant;
}

namespace Kaltrix {

class Address;
class IPPRequestBase;
class IPPResponseBase;

// The device cancelled the job, or it ended there before the whole document was sent. Its severity
// bit is set: a caller tests the job operations' results against the values documented below, not
// with SUCCEEDED or FAILED.
#ifndef S_DEVICECANCELED
#define S_DEVICECANCELED (static_cast<HRESULT>(0x902A010AL))
#endif

// Every decoded value of one reply: 8-bit attribute name to value, names in byte order, the values
// of one name in arrival order.
using IPPAttributeMap = std::multimap<std::string, Win32::Variant>;

// Handed out by the provider creation functions with one reference, which the caller gives back
// with Dispose; the last Dispose destroys the provider. The provider keeps one reference on its
// address for its life. Texts marked 8-bit are zero-terminated char texts.
//
// The order of the operations is part of the binary interface.
class KALTDM32_API IPPProvider : public IDisposable
{
protected:
    IPPProvider();

public:
    IPPProvider(const IPPProvider& other);
    IPPProvider& operator=(const IPPProvider& other);
    virtual ~IPPProvider() = 0;

    // An attribute of the printer; alternatives are joined by "_OR_".
    virtual HRESULT GetValue(const char* name, VARIANT* value, int cacheOnly) = 0;
    virtual HRESULT GetIPPValue(const char* name, int jobQuery, VARIANT* value, const char* jobUri,
                                const char* resourcePath, DWORD certFlags, int pathQuery,
                                const char* memberPath) = 0;

    // ---- Job operations. Each takes the caller's request and response objects (NULL: E_FAIL, no
    // exchange) and runs on the caller's thread. The response object receives the reply's
    // "status-code" as decimal text (GetSuccessStatus), its job URI, ID, state and reasons. Only 0 means
    // that the printer accepted the request, except where an operation says that it leaves the IPP
    // status to the response object. A failed exchange leaves the HTTP status or transport error as
    // the thread's last error.

    // Print-URI, Send-URI and Create-Job: 0 when the exchange succeeded and its reply filled the
    // response object, whatever IPP status the printer answered: the caller reads it from
    // GetSuccessStatus ("0" is success). E_FAIL for a request without a document URI (Print-URI,
    // Send-URI) or without a job name (Create-Job), a failed exchange or a reply that cannot be
    // decoded. A failed Create-Job keeps the library's code of the HTTP failure for GetWinErrorCode
    // (0x80190191 for HTTP 401, with a Bearer challenge then read for GetExpectedAuthScheme and
    // GetAuthSchemeError). Over ipps each carries the provider's certificate flags, as every job
    // exchange does.
    virtual HRESULT PrintUri(IPPRequestBase* request, IPPResponseBase* response) = 0;
    virtual HRESULT SendURI(IPPRequestBase* request, IPPResponseBase* response) = 0;
    virtual HRESULT CreateJob(IPPRequestBase* request, IPPResponseBase* response) = 0;
    // Validate-Job judges the IPP status: 0 for status 0, 0x400 for 0x0400 (client-error-bad-request),
    // 0x507 for 0x0507 (server-error-busy: ask again later), E_FAIL for any other status, a failed
    // exchange (recorded as for Create-Job) or a reply that cannot be decoded.
    virtual HRESULT ValidateJob(IPPRequestBase* request, IPPResponseBase* response) = 0;
    // One Get-Printer-Attributes exchange with the printer at address (not the provider's own), every
    // decoded value written as a line "name = value" to "GetPrinterAttributes-Response.txt" in the
    // current directory. A 32-bit code: 0 the file is written and *filePath holds its path; 1 the
    // exchange did not take place or failed; E_FAIL no file was written (no current directory, a
    // file that cannot be opened, a NULL filePath), and *filePath is then left as it was.
    virtual HRESULT GetPrinterAttributes(Address* address, const char* resource, bool secure,
                                         const char* language, const char* requestedAttributes,
                                         DWORD certFlags, std::string* filePath) = 0;
    // A document of a job made by CreateJob, streamed in pieces: SendDocument opens the Send-Document
    // request and sends the first count bytes (count above 0; the bytes are copied), SendDocumentWrite
    // sends each further piece, and SendDocumentWrite with count 0 ends the body and reads the reply.
    // The request names the job (job ID), its user, or the last-document flag; the three missing
    // give E_FAIL. SendDocument: 0 when the first piece went out, else E_FAIL (last error 0x5B6 for a
    // count below 1, 87 for a NULL response or data, 0x500 without a printer URI). A failed
    // SendDocument, piece or end closes the request: a later SendDocumentWrite without an open
    // document returns E_FAIL and sends nothing. A new SendDocument replaces an open one. A print job
    // of the same provider is not touched.
    //
    // SendDocumentWrite with a piece: 0 when it went out. After a failed piece or a failed end, the
    // printer is asked for the user's jobs: S_DEVICECANCELED when it still lists them, 1 when it does
    // not, E_FAIL when that failed too. The end (count 0) gives 0 only when the printer answered the
    // document with IPP status 0; 0x400 and 0x507 for those statuses, S_DEVICECANCELED for 0x0508
    // (server-error-job-canceled) and for status 0 with the job's job-state canceled or aborted
    // (or, short of completed, a job-state-reasons value that contains "canceled"), E_FAIL for
    // another status or a reply that cannot be decoded, 1 when the reply was lost after the body
    // went out, 0x402 for HTTP 401. Failures keep the library's code of the HTTP failure for
    // GetWinErrorCode.
    virtual HRESULT SendDocument(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                 int count) = 0;
    virtual HRESULT SendDocumentWrite(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                      int count) = 0;
    // Ends the provider's streamed job (its wait for the printer, its watches; its next
    // PrintJobWrite ends the body with S_DEVICECANCELED) and asks the printer to cancel a job of the
    // request's user: the job that the request names, else the provider's own streamed job, else the
    // first not-completed job listed (whose URI is then stored in the request). May be called from
    // any thread while a job of the provider runs on another. 0 when the printer cancelled the job or
    // it had ended already (status 0x0404), and when there is no job to cancel; 1 when the user has
    // no not-completed job; E_FAIL without a user name, for a refused cancel, a failed exchange or a
    // reply that cannot be decoded. After it the provider carries no further streamed job.
    virtual HRESULT CancelJob(IPPRequestBase* request, IPPResponseBase* response) = 0;
    // Prints count bytes (copied). Whole (chunked false): one Print-Job; 0 only for IPP status 0,
    // S_DEVICECANCELED for 0x0508 and for status 0 with the job reported cancelled (as for the end of
    // SendDocumentWrite), E_FAIL for another status or a reply that cannot be decoded, 0x402
    // for HTTP 401. A busy printer (0x0507) gets the job again every 2 s until it takes it, a
    // CancelJob comes meanwhile, or five minutes have passed (then E_FAIL). When the reply was lost
    // after the job went out, the printer's job lists tell: 0 when they hold a job of the request's
    // user, else 1.
    // Streamed (chunked true): waits, every 2 s, until the printer is idle with spool room (E_FAIL when
    // CancelJob comes; last error 0x20000010 when the state cannot be read), opens the Print-Job and
    // sends the first piece, then asks Get-Jobs for the user's job: 0 found (the response holds it),
    // 1 with last error 0x50B when three asks did not find it (the piece is sent all the same). Once
    // found, the job is watched: about once a second the printer is asked for the user's jobs, until
    // that job is listed as cancelled, aborted or completed, the stream ends, or an ask fails. A
    // list without the job goes on being asked. The watch then sets the logon's shared event
    // "PrintJobStatus" (as ending the stream does), which no provider's watch waits on. A
    // provider carries one streamed job in its life; a further one ends at its first write with
    // S_DEVICECANCELED. Last errors: 0x5B6 for a count below 1, 87 for a NULL object, 0x500 without a
    // printer URI.
    virtual HRESULT PrintJob(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data, int count,
                             bool chunked) = 0;
    // Sends the next piece of a streamed job (0 when it went out), or, with count 0, ends the body and
    // reads the reply: 0 for an IPP status below 0x0400, S_DEVICECANCELED for 0x0508, for a reply
    // that reports the job cancelled (as for the end of SendDocumentWrite), or when the job ended on
    // the device before its body did (the bytes given are then not sent), E_FAIL for another
    // status or a reply that cannot be decoded, 1 when the reply was lost, 0x402 for HTTP 401. After a
    // failed piece or end the printer is asked for the user's jobs: S_DEVICECANCELED when it lists one,
    // 1 when not, E_FAIL when that failed too. Without an open stream (none started, or it ended or
    // failed) E_FAIL, and nothing is sent.
    virtual HRESULT PrintJobWrite(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                  int count) = 0;
    // Get-Job-Attributes ("all") of the request's job URI: 0 when the printer answered status 0 (or
    // 0x0404, the job is gone) and the response object is filled; E_FAIL without a job URI, for another
    // status, a failed exchange or a reply that cannot be decoded. A print job in progress goes on.
    virtual HRESULT GetJobAttributes(IPPRequestBase* request, IPPResponseBase* response) = 0;
    // Get-Jobs of all users, of the completed or the not-completed jobs: 0 with the first listed job in
    // the response object, 1 when the list is empty (or the response could not be filled), E_FAIL for
    // a failed exchange or a reply that cannot be decoded.
    virtual HRESULT GetJobsOnPrinter(IPPRequestBase* request, IPPResponseBase* response,
                                     bool completedJobs) = 0;
    // Three time-outs in milliseconds, 30000 each on a new provider; kept, not used by the exchanges.
    virtual void SetWinHttpTimeOuts(DWORD first, DWORD second, DWORD third) = 0;
    // The library's code of the last failed job exchange; a success does not clear it.
    virtual DWORD GetWinErrorCode() = 0;
    virtual void SetWinErrorCode(DWORD code) = 0;
    // Writes the attributes as GetPrinterAttributes does, into the file at path. It says nothing of how
    // it went; when memory runs out the writing stops, with a line in the log.
    virtual void WritePrinterAttributesResponse(IPPAttributeMap* attributes, std::string* path) = 0;
    // A Print-Job without document data that asks the printer for authorization: 0 when it answered
    // HTTP 200 with a reply that fills the response object (whatever its IPP status); an "Authorization"
    // header of that answer is stored in the request object, and the next PrintJob or SendDocument
    // with it sends the header. E_FAIL with last error 87 for a NULL object, 0x20000003 without a
    // resource path, 0x500 for a reply that cannot be decoded, or the HTTP status or transport error
    // of a failed exchange. A print job in progress goes on.
    virtual HRESULT RequestAuthorization(IPPRequestBase* request, IPPResponseBase* response) = 0;
    // 5 (Bearer) once a failed job exchange was answered HTTP 401 with a Bearer challenge, else 0.
    virtual int GetExpectedAuthScheme() = 0;
    // 2 once such a challenge said "invalid_token" with a description, else 0. With a buffer and that
    // error, *length receives the description's length in characters without terminator, and the
    // text with its terminator is copied when the length is below capacity; otherwise only the
    // length is written, so the caller can ask again with more room. A NULL buffer or length writes
    // nothing.
    virtual int GetAuthSchemeError(wchar_t* buffer, DWORD capacity, DWORD* length) = 0;
};

// ---- Creation. Each function returns a provider holding one reference for the caller, or NULL with
// the thread's last error, never 0, saying why:
//   87 (ERROR_INVALID_PARAMETER)        a URI of the wrong scheme; a NULL address, resource or URI; a
//                                       NULL or empty language or requested attributes; an empty
//                                       resource; a URI that cannot be split
//   0x20000001                          the device accepts TCP connections on port 80 but not on 631
//   0x20000002                          the device accepts neither, or its address is no IP literal
//                                       (names are never resolved)
//   0x20000003                          an empty URI, or a path shorter than 4 characters
//   0x20000004                          a URI without a path
//   0x20000009                          a URI function's printer answered HTTP 400, 404 or 405
//   0x2000000A                          the printer's reply cannot be read as an IPP reply
//   8 (ERROR_NOT_ENOUGH_MEMORY)         memory ran out
//   31 (ERROR_GEN_FAILURE)              the exchange failed and the host named no error (no request
//                                       object, no response, or a transport error of 0)
//   an HTTP status or transport error   the Get-Printer-Attributes exchange failed otherwise
// Creation probes the device with up to two blocking TCP connects (631, then 80), except
// for a USB port name, then makes one Get-Printer-Attributes exchange through the address on the
// caller's thread, and picks the printer's own URI from its "printer-uri-supported" list: a secure
// provider only ever takes an "ipps" URI from it, else keeps the URI it built. The address's port text
// may change: the URI functions set it to the URI's port (empty when the URI has none), and a secure
// creation whose port matches no "ipps" URI of the printer's sets it to that URI's port ("631" when
// it has none).
//
// resource is an HTTP path such as "/ipp/print", or a whole "ipp://" or "ipps://" URI that is then sent
// as the printer URI. The creation is secure when the address already is; its certificate flags are
// then 0x803100 (accept a certificate outside its validity, with another name or of an unknown
// authority: printers sign their own, and hosts pin them through the certificate provider).
// language and requestedAttributes are 8-bit texts such as "en" and "all".
KALTDM32_EXTERN_C IPPProvider* CreateIPPProvider(Address* address, const char* resource);
KALTDM32_EXTERN_C IPPProvider* CreateIPPProvider2(Address* address, const char* resource,
                                                  const char* language, const char* requestedAttributes);
// From an "ipp" URI. Of the URI only the scheme, the port and the path count: the device is the one of
// the address.
KALTDM32_EXTERN_C IPPProvider* CreateIPPPrintProvider(Address* address, const wchar_t* uri);
KALTDM32_EXTERN_C IPPProvider* CreateIPPFaxProvider(Address* address, const wchar_t* uri);
// From an "ipps" URI, with the certificate-error flags that the host's requests are given.
KALTDM32_EXTERN_C IPPProvider* CreateSecureIPPPrintProvider(Address* address, const wchar_t* uri,
                                                            DWORD certFlags);
KALTDM32_EXTERN_C IPPProvider* CreateSecureIPPFaxProvider(Address* address, const wchar_t* uri,
                                                          DWORD certFlags);

} // namespace Kaltrix
