// The job operations of the print provider that take one exchange each, and the Get-Jobs that fills a
// caller's response object.
#include "src/DataModel/IPPProviderImpl.h"

#include "Kaltrix/IPPRequestBase.h"
#include "Kaltrix/IPPResponseBase.h"
#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include "src/Win32/Variant.h"
#include "src/Wire/IppTags.h"

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

namespace {

using Wire::Ipp::Operation;

constexpr int Code(Operation operation)
{
    return static_cast<int>(operation);
}

// The encoder asks for completed jobs when this is the only name asked for, else for the others.
const char* JobListAttribute(bool completedJobs)
{
    return completedJobs ? "job-state" : "job-state-reasons";
}

} // namespace

std::unique_ptr<IPPOperations> IPPProviderImpl::NewJobOperations()
{
    auto operations = std::make_unique<IPPOperations>(address.Get());
    operations->SetResourceURI(TarnUtils::WideToUtf8(resourceUri.c_str()).c_str());
    operations->SetScheme(printerUri.c_str());
    return operations;
}

bool IPPProviderImpl::SchemeIsSecure() const
{
    return GetSchemeType(printerUri.c_str()) == kSchemeIpps;
}

DWORD IPPProviderImpl::CacheCertFlags() const
{
    return attributeCache ? attributeCache->GetCertificateFlags() : 0;
}

HRESULT IPPProviderImpl::GetJobs(IPPRequestBase* request, IPPResponseBase* response, bool completedJobs)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetJobs");
    if (!request || !response || !request->GetRequestingUserName()) {
        return E_FAIL;
    }
    return QueryJobs(request, response, completedJobs, request->GetRequestingUserName());
}

HRESULT IPPProviderImpl::GetJobsOnPrinter(IPPRequestBase* request, IPPResponseBase* response,
                                          bool completedJobs)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetJobsOnPrinter");
    if (!request || !response) {
        return E_FAIL;
    }
    return QueryJobs(request, response, completedJobs, nullptr);
}

HRESULT IPPProviderImpl::QueryJobs(IPPRequestBase* request, IPPResponseBase* response, bool completedJobs,
                                   const char* user)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::QueryJobs");
    std::unique_ptr<IPPOperations> operations = NewJobOperations();
    operations->SetAttributeName(JobListAttribute(completedJobs));
    operations->SetRequestedUserName(user);
    if (attributeCache) {
        operations->SetCertificateFlags(CacheCertFlags());
    }
    HTTPResponse* reply = nullptr;
    if (FAILED(operations->SendIPPRequest(Code(Operation::GetJobs), &reply, request, isSecure))) {
        TARN_LOG(TarnLogging::LogType::Error, L"GetJobs(struct)..SendIPPRequest() failed");
        return E_FAIL;
    }
    Win32::Variant asked;
    if (FAILED(operations->ParseIPPResponse(reply, asked.Get()))) {
        TARN_LOG(TarnLogging::LogType::Error, L"GetJobs(struct)..ParseIPPResponse() failed");
        return E_FAIL;
    }
    if (asked->vt == VT_EMPTY) {
        TARN_LOG(TarnLogging::LogType::Info, L"May be we ask for which-jobs=completed but job is still in "
                                             L"process else may be reverse condition");
        return 1;
    }
    return SUCCEEDED(operations->FormResponseStructure(Code(Operation::GetJobs), response)) ? S_OK : 1;
}

HRESULT IPPProviderImpl::GetJobsFallback(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetJobsFallback");
    HRESULT result = GetJobs(request, response, false);
    if (result == 1) {
        result = GetJobs(request, response, true);
    }
    return result == S_OK ? S_DEVICECANCELED : result;
}

} // namespace Kaltrix
