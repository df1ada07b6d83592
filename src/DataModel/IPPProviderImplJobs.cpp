// The job operations of the print provider that take one exchange each, and the Get-Jobs that fills a
// caller's response object.
#include "src/DataModel/IPPProviderImpl.h"

#include "Kaltrix/IPPRequestBase.h"
#include "Kaltrix/IPPResponseBase.h"
#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Variant.h"
#include "src/Wire/IppTags.h"
#include <cstring>
#include <optional>
#include <string>

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

namespace {

using Wire::Ipp::Operation;

constexpr int Code(Operation operation)
{
    return static_cast<int>(operation);
}

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

std::wstring Wide(const char* text)
{
    return TarnUtils::Utf8ToWide(text ? text : "");
}

// What the reply's IPP status makes of Validate-Job and of a document's end (RFC 8011 section
// 5.4.15). A status that no row names is judged as a failure.
struct StatusRule
{
    const char* status;
    const wchar_t* line; // logged when the status comes
    HRESULT validateJob;
    HRESULT sendDocument;
};
// In a rule: the send result stands, or the status is judged as one that no row names.
constexpr HRESULT kSendResult = 0x7FFF0001;
constexpr HRESULT kUnnamed = 0x7FFF0002;
constexpr StatusRule kStatusRules[] = {
    {"0", nullptr, S_OK, kSendResult},
    {"1024", L"client-error-bad-request", 0x400, 0x400},
    {"1287", L"server-error-busy..Please restart the job", 0x507, 0x507},
    {"1288", L"server-error-job-canceled", kUnnamed, S_DEVICECANCELED},
};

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
    return Boundary::Result([&]() -> HRESULT {
        if (!request || !response) {
            return E_FAIL;
        }
        return QueryJobs(request, response, completedJobs, nullptr);
    });
}

HRESULT IPPProviderImpl::QueryJobs(IPPRequestBase* request, IPPResponseBase* response, bool completedJobs,
                                   const char* user, ListedJob* newest)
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
    if (newest) {
        *newest = NewestListedJob(reply);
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

HRESULT IPPProviderImpl::ExchangeJob(IPPOperations& operations, int operation, IPPRequestBase* request,
                                     IPPResponseBase* response, bool secure, bool recordFailure)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::ExchangeJob");
    HTTPResponse* reply = nullptr;
    if (FAILED(operations.SendIPPRequest(operation, &reply, request, secure))) {
        if (recordFailure) {
            RecordSendFailure(operations);
        }
        return E_FAIL;
    }
    if (FAILED(operations.ParseIPPResponse(reply, nullptr)) ||
        FAILED(operations.FormResponseStructure(operation, response))) {
        TARN_LOG(TarnLogging::LogType::Error, L"The reply of operation %d cannot be read", operation);
        return E_FAIL;
    }
    return S_OK;
}

void IPPProviderImpl::RecordSendFailure(IPPOperations& operations)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::RecordSendFailure");
    constexpr DWORD kUnauthorized = 0x80190191;
    constexpr int kInvalidToken = 2;
    SetWinErrorCode(operations.lastSendError);
    if (operations.lastSendError != kUnauthorized) {
        return;
    }
    expectedAuthScheme = operations.GetExpectedAuthScheme();
    wchar_t* handedOut = nullptr;
    const int error = operations.GetAuthSchemeError(&handedOut);
    const std::unique_ptr<wchar_t[]> description(handedOut);
    if (error != kInvalidToken) {
        return;
    }
    authSchemeError = kInvalidToken;
    if (!description || !*description.get()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    authErrorDescription = std::wstring(description.get());
}

HRESULT IPPProviderImpl::JudgeStatus(StatusOf operation, const char* status, HRESULT sendResult)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::JudgeStatus");
    if (!status) {
        return operation == StatusOf::ValidateJob ? E_FAIL : sendResult;
    }
    for (const StatusRule& rule : kStatusRules) {
        if (std::strcmp(rule.status, status) != 0) {
            continue;
        }
        const HRESULT result = operation == StatusOf::ValidateJob ? rule.validateJob : rule.sendDocument;
        if (result == kUnnamed) {
            break;
        }
        if (rule.line) {
            TARN_LOG(TarnLogging::LogType::Info, L"%s", rule.line);
        }
        return result == kSendResult ? sendResult : result;
    }
    TARN_LOG(TarnLogging::LogType::Info, L"Failed: some error occured IPP status code=%s",
             Wide(status).c_str());
    return E_FAIL;
}

// A printer may take a job's whole body with successful-ok and still say in the reply that the job
// was cancelled meanwhile (RFC 8011 section 5.3.7). A completed job, or a reply without a job state,
// says nothing of the kind.
bool IPPProviderImpl::ReplyReportsJobCancelled(IPPOperations& operations)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::ReplyReportsJobCancelled");
    const std::optional<std::string> state = operations.JoinedText(L"job-state");
    if (!state || *state == "9") {
        return false;
    }
    const std::string reasons = operations.JoinedText(L"job-state-reasons").value_or("");
    if (*state != "7" && *state != "8" && reasons.find("canceled") == std::string::npos) {
        return false;
    }
    TARN_LOG(TarnLogging::LogType::Info,
             L"The reply reports the job ended: job-state=%s job-state-reasons=%s",
             Wide(state->c_str()).c_str(), Wide(reasons.c_str()).c_str());
    return true;
}

// The IPP status stays in the response object for the caller to judge.
HRESULT IPPProviderImpl::PrintUri(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::PrintUri");
    return Boundary::Result([&]() -> HRESULT {
        if (!request || !response || IsEmpty(request->GetDocumentUri())) {
            return E_FAIL;
        }
        std::unique_ptr<IPPOperations> operations = NewJobOperations();
        operations->SetCertificateFlags(certFlags);
        return ExchangeJob(*operations, Code(Operation::PrintUri), request, response, SchemeIsSecure(),
                           false);
    });
}

HRESULT IPPProviderImpl::SendURI(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::SendURI");
    return Boundary::Result([&]() -> HRESULT {
        if (!request || !response || IsEmpty(request->GetDocumentUri())) {
            return E_FAIL;
        }
        std::unique_ptr<IPPOperations> operations = NewJobOperations();
        operations->SetCertificateFlags(certFlags);
        return ExchangeJob(*operations, Code(Operation::SendUri), request, response, SchemeIsSecure(), false);
    });
}

HRESULT IPPProviderImpl::CreateJob(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::CreateJob");
    return Boundary::Result([&]() -> HRESULT {
        if (!request || !response || IsEmpty(request->GetJobName())) {
            return E_FAIL;
        }
        std::unique_ptr<IPPOperations> operations = NewJobOperations();
        if (SchemeIsSecure() && attributeCache) {
            operations->SetCertificateFlags(CacheCertFlags());
        }
        return ExchangeJob(*operations, Code(Operation::CreateJob), request, response, SchemeIsSecure(),
                           true);
    });
}

HRESULT IPPProviderImpl::ValidateJob(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::ValidateJob");
    return Boundary::Result([&]() -> HRESULT {
        if (!request || !response) {
            return E_FAIL;
        }
        std::unique_ptr<IPPOperations> operations = NewJobOperations();
        if (SchemeIsSecure() && attributeCache) {
            operations->SetCertificateFlags(CacheCertFlags());
        }
        const HRESULT exchanged =
            ExchangeJob(*operations, Code(Operation::ValidateJob), request, response, SchemeIsSecure(), true);
        if (FAILED(exchanged)) {
            return exchanged;
        }
        return JudgeStatus(StatusOf::ValidateJob, response->GetSuccessStatus(), exchanged);
    });
}

// A streamed print job of the provider goes on: this exchange has an operations object of its own.
HRESULT IPPProviderImpl::GetJobAttributes(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetJobAttributes");
    return Boundary::Result([&]() -> HRESULT {
        if (!request || !response || IsEmpty(request->GetJobURI())) {
            return E_FAIL;
        }
        std::unique_ptr<IPPOperations> operations = NewJobOperations();
        if (SchemeIsSecure()) {
            TARN_LOG(TarnLogging::LogType::Info, L"Setting CertificateFlags");
            operations->SetCertificateFlags(CacheCertFlags());
        }
        operations->SetAttributeName("all");
        operations->SetJobURI(request->GetJobURI());
        return ExchangeJob(*operations, Code(Operation::GetJobAttributes), request, response,
                           SchemeIsSecure(), false);
    });
}

// The answer's "Authorization" header goes to the request object for its later jobs. The exchange
// has an operations object of its own, so a streamed print job goes on.
HRESULT IPPProviderImpl::RequestAuthorization(IPPRequestBase* request, IPPResponseBase* response)
{
    return Boundary::Result([&]() -> HRESULT {
        if (!request || !response) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return E_FAIL;
        }
        IPPOperations operations(address.Get());
        if (FAILED(operations.SetResourceURI(TarnUtils::WideToUtf8(resourceUri.c_str()).c_str()))) {
            SetLastError(kInvalidPrinterUri);
            return E_FAIL;
        }
        operations.SetScheme(printerUri.c_str());
        operations.SetCertificateFlags(SchemeIsSecure() && attributeCache ? CacheCertFlags() : certFlags);
        HTTPResponse* reply = nullptr;
        const HRESULT sent = operations.SendIPPRequest(IPPOperations::kAuthorizationPrintJob, &reply, request,
                                                       SchemeIsSecure());
        if (FAILED(sent)) {
            return sent;
        }
        if (FAILED(operations.ParseIPPResponse(reply, nullptr)) ||
            FAILED(operations.FormResponseStructure(IPPOperations::kAuthorizationPrintJob, response))) {
            SetLastError(kPrinterUriNotSet);
            return E_FAIL;
        }
        if (const wchar_t* authorization = reply->FindHeader(L"Authorization")) {
            request->SetAuthorizationHeader(authorization);
        }
        return S_OK;
    });
}

} // namespace Kaltrix
