// The library's response object for IPP job operations.
#pragma once

#include "Kaltrix/IPPResponseBase.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "src/DataModel/Boundary.h"
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kaltrix {

class IPPResponseAttributes final : public TarnUtils::CCountedObject<IPPResponseBase>
{
public:
    IPPResponseAttributes();
    ~IPPResponseAttributes() override;

    void SetSuccess(const char* status) override;
    const char* GetSuccessStatus() override;
    void SetRequestID(const char* requestId) override;
    const char* GetRequestID() override;
    void SetDocumentAccessError(const char* error) override;
    const char* GetDocumentAccessError() override;
    void SetJobURI(const char* uri) override;
    const char* GetJobURI() override;
    void SetJobID(int id) override;
    int GetJobID() override;
    void SetJobState(const char* state) override;
    const char* GetJobState() override;
    void SetJobStateReasons(const char* reasons) override;
    const char* GetJobStateReasons() override;
    void SetDestinationStatuses(DestinationStatus* records, const int* count) override;
    DestinationStatus* GetDestinationStatuses() override;
    int GetNumberOfDestinationStatuses() override;

    // A setter that ran out of memory left its value as it was and marked the object. The library,
    // which fills the object from a reply, takes the mark and raises memory running out again.
    bool TakeLostToMemory() noexcept { return std::exchange(lostToMemory_, false); }

private:
    using Text = std::optional<std::string>;

    template <class Body> void Keep(Body&& body) noexcept
    {
        if (FAILED(Boundary::Result([&] {
                body();
                return S_OK;
            }))) {
            lostToMemory_ = true;
        }
    }
    void Store(Text& field, const char* text);
    void StoreDestinationStatuses(const DestinationStatus* records, const int* count);
    static const char* Get(const Text& field) { return field ? field->c_str() : nullptr; }

    Text status_;
    Text requestId_;
    Text documentAccessError_;
    Text jobUri_;
    int jobId_ = 0;
    Text jobState_;
    Text jobStateReasons_;
    int destinationCount_ = 0;
    // The records point into uris_, which is not changed while they live.
    std::vector<std::string> uris_;
    std::vector<DestinationStatus> destinations_;
    bool lostToMemory_ = false;
};

} // namespace Kaltrix
