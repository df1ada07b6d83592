// A document for a job made by CreateJob, streamed in pieces through one Send-Document request.
// sendDocumentOps lives exactly while that request is open, so no piece can start a new request
// and be printed as a document of its own.
#include "src/DataModel/IPPProviderImpl.h"

#include "Kaltrix/IPPRequestBase.h"
#include "Kaltrix/IPPResponseBase.h"
#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include "src/Wire/IppTags.h"

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

namespace {

constexpr int kSendDocument = static_cast<int>(Wire::Ipp::Operation::SendDocument);

// Without a user, a job ID or the last-document flag the printer cannot place the document.
bool NamesItsJob(IPPRequestBase* request)
{
    return request->GetLastDocument() || request->GetRequestingUserName() || request->GetJobID() > 0;
}

// An authorization that the printer handed out earlier goes with the document.
void AddAuthorization(IPPRequestBase* request)
{
    const std::wstring authorization = request->GetAuthorizationHeader();
    if (!authorization.empty()) {
        request->AddExtraHTTPHeader(L"Authorization", authorization.c_str());
    }
}

} // namespace

HRESULT IPPProviderImpl::SendDocument(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                      int count)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::SendDocument");
    if (!request) {
        return E_FAIL;
    }
    if (!NamesItsJob(request)) {
        TARN_LOG(TarnLogging::LogType::Error, L"RequestingUserName is not present");
        TARN_LOG(TarnLogging::LogType::Error, L"Invalid Job ID");
        TARN_LOG(TarnLogging::LogType::Error, L"Last-Document is not set");
        return E_FAIL;
    }
    if (count < 1) {
        SetLastError(kDocumentCountTooSmall);
        return E_FAIL;
    }
    if (!response || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return E_FAIL;
    }
    const HRESULT result = Boundary::Result([&] { return StartDocument(request, data, count); },
                                            [&] { sendDocumentOps.reset(); });
    TARN_LOG(TarnLogging::LogType::Info, L"SendDocument exits with result 0x%08X",
             static_cast<unsigned>(result));
    return result;
}

HRESULT IPPProviderImpl::StartDocument(IPPRequestBase* request, const BYTE* data, int count)
{
    sendDocumentOps = std::make_unique<IPPOperations>(address.Get());
    sendDocumentOps->SetPrinterFileBufferContent(data, static_cast<DWORD>(count));
    sendDocumentOps->SetResourceURI(TarnUtils::WideToUtf8(resourceUri.c_str()).c_str());
    const bool uriSet = SUCCEEDED(sendDocumentOps->SetScheme(printerUri.c_str()));
    sendDocumentOps->SetCertificateFlags(CacheCertFlags());
    AddAuthorization(request);
    if (!uriSet) {
        sendDocumentOps.reset();
        SetLastError(kPrinterUriNotSet);
        return E_FAIL;
    }
    HTTPResponse* reply = nullptr; // none until the body has ended
    const HRESULT result =
        sendDocumentOps->SendDocumentRequest(&reply, request, static_cast<DWORD>(count), isSecure);
    if (FAILED(result)) {
        RecordSendFailure(*sendDocumentOps);
    }
    if (result != S_OK) {
        sendDocumentOps.reset(); // the request has closed
    }
    return result;
}

HRESULT IPPProviderImpl::SendDocumentWrite(IPPRequestBase* request, IPPResponseBase* response,
                                           const BYTE* data, int count)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::SendDocumentWrite");
    // A piece that could not be framed was not sent: the request stays open for it or for the end.
    // An end that ran out of memory gives the document up, since its body may have ended.
    const HRESULT result = Boundary::Result([&] { return WriteDocument(request, response, data, count); },
                                            [&] {
                                                if (count == 0) {
                                                    sendDocumentOps.reset();
                                                }
                                            });
    TARN_LOG(TarnLogging::LogType::Info, L"SendDocumentWrite exits with result 0x%08X",
             static_cast<unsigned>(result));
    return result;
}

// A piece that does not go out closes the request; the printer is then asked whether it has the job.
HRESULT IPPProviderImpl::WriteDocument(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                       int count)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::WriteDocument");
    if (!sendDocumentOps || !request || !response || count < 0 || (!data && count > 0)) {
        return E_FAIL;
    }
    if (count == 0) {
        return EndDocument(request, response);
    }
    sendDocumentOps->SetPrinterFileBufferContent(data, static_cast<DWORD>(count));
    HTTPResponse* reply = nullptr;
    if (sendDocumentOps->SendDocumentRequest(&reply, request, static_cast<DWORD>(count), isSecure) == S_OK) {
        return S_OK;
    }
    TARN_LOG(TarnLogging::LogType::Error, L"Failed while sending chunk data");
    SetWinErrorCode(sendDocumentOps->lastSendError);
    sendDocumentOps.reset();
    return GetJobsFallback(request, response);
}

// The last chunk and the reply. Only a reply that says status 0 gives 0: a reply that cannot be read
// after a send that went well is a failure, and one that lists the job as cancelled is a cancel.
HRESULT IPPProviderImpl::EndDocument(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::EndDocument");
    HTTPResponse* reply = nullptr;
    const HRESULT sent = sendDocumentOps->SendDocumentRequest(&reply, request, 0, isSecure);
    if (FAILED(sent)) {
        TARN_LOG(TarnLogging::LogType::Error, L"Failed while sending last chunk data");
        SetWinErrorCode(sendDocumentOps->lastSendError);
        sendDocumentOps.reset();
        return GetJobsFallback(request, response);
    }
    HRESULT result = sent == S_OK ? E_FAIL : sent;
    if (reply && SUCCEEDED(sendDocumentOps->ParseIPPResponse(reply, nullptr)) &&
        SUCCEEDED(sendDocumentOps->FormResponseStructure(kSendDocument, response)) &&
        response->GetSuccessStatus()) {
        result = JudgeStatus(StatusOf::SendDocument, response->GetSuccessStatus(), sent);
        if (result == S_OK && ReplyReportsJobCancelled(*sendDocumentOps)) {
            result = S_DEVICECANCELED;
        }
    }
    sendDocumentOps.reset();
    return result;
}

} // namespace Kaltrix
