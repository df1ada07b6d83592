// What a printer answered to one IPP job operation, as the print provider's job operations fill it.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"

namespace Kaltrix {

// The status of one destination URI of a job. 12 bytes on 32 bits, in this order.
struct DestinationStatus
{
    char* destinationUri; // zero-terminated UTF-8, or NULL
    int imagesCompleted;  // -1: not known
    int transmissionStatus;
};
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(DestinationStatus) == 12, "the record's layout is part of the binary interface");
#endif

// Made by CreateIPPResponse with one reference; the host releases it with Dispose. Setters copy
// what they are given; getters return the object's own copy (NULL when not set), valid until the
// value is set again or the object is destroyed. Texts are zero-terminated UTF-8. No lock: fill and
// read it on one thread at a time. A setter that runs out of memory keeps the value it had; a job
// operation that fills the object from a reply then returns E_OUTOFMEMORY.
//
// The order of the operations is part of the binary interface.
class IPPResponseBase : public IDisposable
{
public:
    virtual ~IPPResponseBase() = default;

    // The IPP status-code in decimal ("0", "1024", ...), or "NOT_SET_ERROR" when the reply had none.
    virtual void SetSuccess(const char* status) = 0;
    virtual const char* GetSuccessStatus() = 0;
    virtual void SetRequestID(const char* requestId) = 0;
    virtual const char* GetRequestID() = 0;
    virtual void SetDocumentAccessError(const char* error) = 0;
    virtual const char* GetDocumentAccessError() = 0;
    virtual void SetJobURI(const char* uri) = 0;
    virtual const char* GetJobURI() = 0;
    // 0 until set.
    virtual void SetJobID(int id) = 0;
    virtual int GetJobID() = 0;
    // A job-state word: "Pending", "Pending_held", "Processing", "Processing_stopped", "Canceled",
    // "Aborted" or "Completed".
    virtual void SetJobState(const char* state) = 0;
    virtual const char* GetJobState() = 0;
    // The job-state-reasons joined by ",".
    virtual void SetJobStateReasons(const char* reasons) = 0;
    virtual const char* GetJobStateReasons() = 0;
    // Copies *count records (a NULL count is 0). A record without URI is kept as {NULL, -1, 0}; a
    // negative imagesCompleted is kept as -1. The records may be the object's own, as
    // GetDestinationStatuses returned them.
    virtual void SetDestinationStatuses(DestinationStatus* records, const int* count) = 0;
    // The object's own records, or NULL when there are none.
    virtual DestinationStatus* GetDestinationStatuses() = 0;
    virtual int GetNumberOfDestinationStatuses() = 0;
};

} // namespace Kaltrix

// A new, empty response object with one reference; NULL when memory runs out.
KALTDM32_EXTERN_C Kaltrix::IPPResponseBase* CreateIPPResponse();
