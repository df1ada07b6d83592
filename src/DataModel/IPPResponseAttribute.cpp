#include "src/DataModel/IPPResponseAttribute.h"
#include "src/DataModel/Boundary.h"
#include "logging/Logging.h"
#include <new>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

IPPResponseAttributes::IPPResponseAttributes()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::IPPResponseAttributes");
}

IPPResponseAttributes::~IPPResponseAttributes()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::~IPPResponseAttributes");
}

// The new text is made before the old one goes.
void IPPResponseAttributes::Store(Text& field, const char* text)
{
    Keep([&] { field = text ? Text(text) : std::nullopt; });
}

void IPPResponseAttributes::SetSuccess(const char* status)
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::SetSuccess");
    Store(status_, status);
}

const char* IPPResponseAttributes::GetSuccessStatus()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::GetSuccessStatus");
    return Get(status_);
}

void IPPResponseAttributes::SetRequestID(const char* requestId)
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::SetRequestID");
    Store(requestId_, requestId);
}

const char* IPPResponseAttributes::GetRequestID()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::GetRequestID");
    return Get(requestId_);
}

void IPPResponseAttributes::SetDocumentAccessError(const char* error)
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::SetDocumentAccessError");
    Store(documentAccessError_, error);
}

const char* IPPResponseAttributes::GetDocumentAccessError()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::GetDocumentAccessError");
    return Get(documentAccessError_);
}

void IPPResponseAttributes::SetJobURI(const char* uri)
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::SetJobURI");
    Store(jobUri_, uri);
}

const char* IPPResponseAttributes::GetJobURI()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::GetJobURI");
    return Get(jobUri_);
}

void IPPResponseAttributes::SetJobID(int id)
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::SetJobID");
    jobId_ = id;
}

int IPPResponseAttributes::GetJobID()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::GetJobID");
    return jobId_;
}

void IPPResponseAttributes::SetJobState(const char* state)
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::SetJobState");
    Store(jobState_, state);
}

const char* IPPResponseAttributes::GetJobState()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::GetJobState");
    return Get(jobState_);
}

void IPPResponseAttributes::SetJobStateReasons(const char* reasons)
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::SetJobStateReasons");
    Store(jobStateReasons_, reasons);
}

const char* IPPResponseAttributes::GetJobStateReasons()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::GetJobStateReasons");
    return Get(jobStateReasons_);
}

// The caller's records are copied before the old ones go: they may be the object's own.
void IPPResponseAttributes::SetDestinationStatuses(DestinationStatus* records, const int* count)
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::SetDestinationStatuses");
    Keep([&] { StoreDestinationStatuses(records, count); });
}

void IPPResponseAttributes::StoreDestinationStatuses(const DestinationStatus* records, const int* count)
{
    // A count without records is taken as none.
    const int given = count && *count > 0 && records ? *count : 0;
    const auto n = static_cast<std::size_t>(given);
    std::vector<std::string> uris;
    std::vector<DestinationStatus> destinations;
    uris.reserve(n);
    destinations.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        uris.emplace_back(records[i].destinationUri ? records[i].destinationUri : "");
    }
    for (std::size_t i = 0; i < n; ++i) {
        const DestinationStatus& record = records[i];
        destinations.push_back(
            record.destinationUri
                ? DestinationStatus{uris[i].data(), record.imagesCompleted < 0 ? -1 : record.imagesCompleted,
                                    record.transmissionStatus}
                : DestinationStatus{nullptr, -1, 0});
    }
    // Swapping moves the strings' buffers whole, so the records still point into them.
    uris_.swap(uris);
    destinations_.swap(destinations);
    destinationCount_ = given;
}

DestinationStatus* IPPResponseAttributes::GetDestinationStatuses()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::GetDestinationStatuses");
    return destinations_.empty() ? nullptr : destinations_.data();
}

int IPPResponseAttributes::GetNumberOfDestinationStatuses()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::GetNumberOfDestinationStatuses");
    return destinationCount_;
}

} // namespace Kaltrix

Kaltrix::IPPResponseBase* CreateIPPResponse()
{
    TARN_SCOPE(L"Kaltrix::IPPResponseAttributes::Create");
    return Kaltrix::Boundary::Object([] {
        auto* response = new Kaltrix::IPPResponseAttributes;
        response->AddRef();
        return response;
    });
}
