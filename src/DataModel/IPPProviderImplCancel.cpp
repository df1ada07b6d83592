// Cancel-Job: ends the provider's own streamed job where it waits or runs, and asks the printer to
// cancel a job of the user. Safe from any thread at any moment of a print job on another thread: it
// touches no part of the job's exchange, only the stop words, the wake events and the threads.
#include "src/DataModel/IPPProviderImpl.h"

#include "Kaltrix/IPPRequestBase.h"
#include "Kaltrix/IPPResponseBase.h"
#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include "src/Wire/IppTags.h"
#include <string>

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

namespace {

constexpr int kCancelJobOperation = static_cast<int>(Wire::Ipp::Operation::CancelJob);

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

} // namespace

// The job cancelled is the one that the request names; failing that, the provider's own streamed
// job; only failing both, the first of the user's jobs that the printer lists.
HRESULT IPPProviderImpl::CancelJob(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::CancelJob");
    return Boundary::Result([&]() -> HRESULT {
        cancelRequested.store(1);
        {
            std::lock_guard<std::mutex> hold(cancelLock);
            ++cancelCount;
        }
        cancelSignal.notify_all();
        StopAllThreadsRunning();
        if (!request || !response) {
            return E_FAIL;
        }
        if (IsEmpty(request->GetRequestingUserName())) {
            TARN_LOG(TarnLogging::LogType::Error, L"RequestingUserName is not present");
            return E_FAIL;
        }
        const HRESULT listed = GetJobs(request, response, false);
        if (listed != S_OK) {
            TARN_LOG(TarnLogging::LogType::Error, L"GetJobs failed");
            return listed;
        }
        if (IsEmpty(request->GetJobURI())) {
            const ListedJob own = GetOwnJob();
            const std::string chosen =
                !own.uri.empty() ? own.uri : std::string(response->GetJobURI() ? response->GetJobURI() : "");
            if (chosen.empty()) {
                return S_OK; // nothing to cancel
            }
            request->SetJobURI(chosen.c_str());
        }
        std::unique_ptr<IPPOperations> operations = NewJobOperations();
        if (SchemeIsSecure() && attributeCache) {
            operations->SetCertificateFlags(CacheCertFlags());
        }
        operations->SetJobURI(request->GetJobURI());
        // The decoder refuses every status but 0 and 0x0404 (the job has ended already) for Cancel-Job.
        return ExchangeJob(*operations, kCancelJobOperation, request, response, SchemeIsSecure(), false);
    });
}

} // namespace Kaltrix
