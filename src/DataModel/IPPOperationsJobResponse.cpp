#include "src/DataModel/IPPOperations.h"
#include "Kaltrix/IPPResponseBase.h"
#include "src/DataModel/IPPOperationsLog.h"
#include "src/DataModel/IPPResponseAttribute.h"
#include "src/Win32/Utf8Text.h"
#include "src/Wire/Decimal.h"
#include "src/Wire/IppResponseWalk.h"
#include <array>
#include <new>
#include <utility>
#include <vector>

IPP_OPERATIONS_LOG_FILE();

namespace Kaltrix {

namespace {

constexpr int kCancelJob = 0x0008;

// RFC 8011, 5.3.7.
constexpr std::array<std::pair<int, const char*>, 7> kJobStateWords = {{
    {3, "Pending"},
    {4, "Pending_held"},
    {5, "Processing"},
    {6, "Processing_stopped"},
    {7, "Canceled"},
    {8, "Aborted"},
    {9, "Completed"},
}};

std::optional<std::string> TextOf(const IPPResponseValueMap::Value& value)
{
    if (!value.IsText()) {
        return std::nullopt;
    }
    return Win32::WideToUtf8Text(value.Text().data(), value.Text().size());
}

std::optional<std::string> FirstText(const IPPResponseValueMap& values, const char* name)
{
    const auto first = values.First(name);
    return first ? TextOf(*first) : std::nullopt;
}

struct DestinationRecord
{
    std::optional<std::string> uri;
    int imagesCompleted = -1; // not known
    int transmissionStatus = 0;
};

// One record per collection value of destination-statuses; a member that a collection lacks stays
// at its starting value. Sets nested in a collection (octet strings) are part of it.
class DestinationWalk
{
public:
    void Take(const std::string& text)
    {
        if (text == Wire::kSetStart) {
            if (depth_++ == 0) {
                records_.emplace_back();
            }
            pending_ = nullptr;
        } else if (text == Wire::kSetEnd) {
            depth_ = depth_ > 0 ? depth_ - 1 : 0;
            pending_ = nullptr;
        } else if (depth_ == 0) {
            return;
        } else if (pending_) {
            std::exchange(pending_, nullptr)(records_.back(), text);
        } else {
            pending_ = MemberSetter(text);
        }
    }
    // A value that is no text still takes a member's place.
    void TakeOther() { pending_ = nullptr; }

    const std::vector<DestinationRecord>& Records() const { return records_; }

private:
    using Setter = void (*)(DestinationRecord&, const std::string&);

    static Setter MemberSetter(const std::string& name)
    {
        if (name == "destination-uri") {
            return [](DestinationRecord& record, const std::string& value) { record.uri = value; };
        }
        if (name == "images-completed") {
            return [](DestinationRecord& record, const std::string& value) {
                record.imagesCompleted = Wire::ParseDecimal(value).value_or(record.imagesCompleted);
            };
        }
        if (name == "transmission-status") {
            return [](DestinationRecord& record, const std::string& value) {
                record.transmissionStatus = Wire::ParseDecimal(value).value_or(record.transmissionStatus);
            };
        }
        return nullptr;
    }

    std::vector<DestinationRecord> records_;
    int depth_ = 0;
    Setter pending_ = nullptr;
};

void FillJobStateReasons(const IPPResponseValueMap& values, IPPResponseBase* response)
{
    std::string reasons;
    values.ForEachValue("job-state-reasons", [&](const IPPResponseValueMap::Value& entry) {
        if (const auto text = TextOf(entry)) {
            reasons.append(*text).push_back(',');
        }
    });
    if (const std::size_t last = reasons.rfind(','); last != std::string::npos && last != 0) {
        reasons.erase(last);
    }
    if (!reasons.empty()) {
        response->SetJobStateReasons(reasons.c_str());
    }
}

void FillDestinationStatuses(const IPPResponseValueMap& values, IPPResponseBase* response)
{
    DestinationWalk walk;
    values.ForEachValue("destination-statuses", [&](const IPPResponseValueMap::Value& entry) {
        if (const auto text = TextOf(entry)) {
            walk.Take(*text);
        } else {
            walk.TakeOther();
        }
    });
    std::vector<DestinationRecord> records = walk.Records();
    if (records.empty()) {
        return;
    }
    std::vector<DestinationStatus> statuses;
    for (auto& record : records) {
        statuses.push_back(
            {record.uri ? record.uri->data() : nullptr, record.imagesCompleted, record.transmissionStatus});
    }
    const int count = static_cast<int>(statuses.size());
    response->SetDestinationStatuses(statuses.data(), &count);
}

} // namespace

void IPPOperations::GetJobState(int state, const char** word)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::GetJobState");
    for (const auto& [value, text] : kJobStateWords) {
        if (value == state && word) {
            *word = text;
        }
    }
}

HRESULT IPPOperations::FormResponseStructure(int operation, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::FormResponseStructure");
    if (!response) {
        return E_FAIL;
    }
    // The library's own response object keeps what it had when a setter runs out of memory; the
    // operation that fills it reports that.
    auto* ours = dynamic_cast<IPPResponseAttributes*>(response);
    if (ours) {
        ours->TakeLostToMemory();
    }
    const auto filled = [ours] {
        if (ours && ours->TakeLostToMemory()) {
            throw std::bad_alloc();
        }
        return S_OK;
    };
    const auto status = FirstText(responseValues, "status-code");
    response->SetSuccess(status ? status->c_str() : "NOT_SET_ERROR");
    // Every request of the library carries request-id 100.
    response->SetRequestID("100");
    if (operation == kCancelJob) {
        return filled();
    }
    if (const auto error = FirstText(responseValues, "document-access-error")) {
        response->SetDocumentAccessError(error->c_str());
    }
    if (const auto uri = FirstText(responseValues, "job-uri")) {
        response->SetJobURI(uri->c_str());
    }
    if (const auto id = FirstText(responseValues, "job-id")) {
        response->SetJobID(Wire::ParseDecimal(*id).value_or(0));
    }
    if (const auto state = FirstText(responseValues, "job-state")) {
        // A state without a word leaves the object's job state as it was.
        const char* word = nullptr;
        GetJobState(Wire::ParseDecimal(*state).value_or(0), &word);
        if (word) {
            response->SetJobState(word);
        }
    }
    FillJobStateReasons(responseValues, response);
    FillDestinationStatuses(responseValues, response);
    return filled();
}

} // namespace Kaltrix
