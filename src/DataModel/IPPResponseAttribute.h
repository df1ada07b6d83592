// The library's response object for IPP job operations.
#pragma once

#include "Kaltrix/IPPResponseBase.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include <optional>
#include <string>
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

private:
    using Text = std::optional<std::string>;

    static void Store(Text& field, const char* text);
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
};

} // namespace Kaltrix
