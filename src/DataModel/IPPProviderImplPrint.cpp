// Printing: a whole document in one Print-Job, or a document streamed in pieces through one Print-Job
// whose body goes out in chunks while two threads watch the job and the printer. A document arrives
// complete or the caller is told that it did not: no result is 0 unless the printer took the job.
#include "src/DataModel/IPPProviderImpl.h"

#include "Kaltrix/IPPRequestBase.h"
#include "Kaltrix/IPPResponseBase.h"
#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Variant.h"
#include "src/Wire/Decimal.h"
#include "src/Wire/IppTags.h"
#include <chrono>
#include <cstring>

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

namespace {

using Wire::Ipp::Operation;

constexpr int kPrintJob = static_cast<int>(Operation::PrintJob);
constexpr int kGetPrinterAttributes = static_cast<int>(Operation::GetPrinterAttributes);
constexpr DWORD kJobNotFound = 0x50B;
constexpr DWORD kPrinterStateUnknown = 0x20000010;
constexpr int kReady = 1, kNotReady = 0, kStateUnknown = 2;
// IPP statuses (RFC 8011 section 5.4.15).
constexpr int kServerErrorBusy = 0x0507;
constexpr int kServerErrorJobCanceled = 0x0508;
constexpr int kFirstErrorStatus = 0x0400;
constexpr HRESULT kNotListed = 1;

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

std::wstring Wide(const char* text)
{
    return TarnUtils::Utf8ToWide(text ? text : "");
}

// The status text of a filled response object as a number; nullopt when it is no decimal.
std::optional<int> IppStatusOf(IPPResponseBase* response)
{
    const char* status = response->GetSuccessStatus();
    if (!status) {
        return std::nullopt;
    }
    const auto value = Wire::ParseDecimal(status);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

} // namespace

ULONGLONG IPPProviderImpl::Now() const
{
    return timings.clock ? timings.clock() : GetTickCount64();
}

unsigned IPPProviderImpl::CancelsSoFar()
{
    std::lock_guard<std::mutex> hold(cancelLock);
    return cancelCount;
}

bool IPPProviderImpl::WaitForCancel(unsigned seen, DWORD period)
{
    std::unique_lock<std::mutex> hold(cancelLock);
    return cancelSignal.wait_for(hold, std::chrono::milliseconds(period),
                                 [&] { return cancelCount != seen; });
}

// cancelRequested is set before the count grows, so no cancel falls between the two looks.
bool IPPProviderImpl::WaitUnlessCancelled(DWORD period)
{
    const unsigned seen = CancelsSoFar();
    return cancelRequested.load() || WaitForCancel(seen, period);
}

HRESULT IPPProviderImpl::RetrievePrinterState(std::string* state, std::string* reasons)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::RetrievePrinterState");
    IPPOperations operations(address.Get());
    operations.SetAttributeName("printer-state,printer-state-reasons");
    operations.SetResourceURI(TarnUtils::WideToUtf8(resourceUri.c_str()).c_str());
    operations.SetScheme(printerUri.c_str());
    const wchar_t* host = address ? address->GetAddress() : nullptr;
    if (host && !IsUSBPortName(host)) {
        DeviceExists(host, L"631"); // its outcome is only logged
    }
    const bool secure = SchemeIsSecure();
    if (secure) {
        operations.SetCertificateFlags(certFlags);
    }
    HTTPResponse* reply = nullptr;
    if (FAILED(operations.SendIPPRequest(kGetPrinterAttributes, &reply, nullptr, secure))) {
        return E_FAIL;
    }
    Win32::Variant asked;
    const HRESULT parsed = operations.ParseIPPResponse(reply, asked.Get());
    if (parsed != S_OK) {
        return parsed;
    }
    struct Wanted
    {
        const wchar_t* name;
        std::string* text;
    };
    for (const Wanted& wanted :
         {Wanted{L"printer-state", state}, Wanted{L"printer-state-reasons", reasons}}) {
        Win32::Bstr name(wanted.name);
        Win32::Variant value;
        operations.GetValueFromIPPMap(name.Get(), value.Get());
        if (value->vt == VT_BSTR && wanted.text) {
            *wanted.text = TarnUtils::WideToUtf8(value->bstrVal ? value->bstrVal : L"");
        }
    }
    return S_OK;
}

int IPPProviderImpl::CheckForPrinterReadyState()
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::CheckForPrinterReadyState");
    std::string state;
    std::string reasons;
    if (FAILED(RetrievePrinterState(&state, &reasons))) {
        TARN_LOG(TarnLogging::LogType::Info, L"RetrievePrinterState fails with %d", GetLastError());
        return kStateUnknown;
    }
    if (state == "3" && reasons.find("spool-area-full") == std::string::npos) {
        return kReady;
    }
    TARN_LOG(TarnLogging::LogType::Info, L"Printer State: %s", Wide(state.c_str()).c_str());
    return kNotReady;
}

void IPPProviderImpl::ReleasePrintJob()
{
    jobResponse = nullptr; // it belonged to the job's request
    printJobOps.reset();
}

bool IPPProviderImpl::SetUpPrintJob(IPPRequestBase* request, const BYTE* data, int count)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::SetUpPrintJob");
    ReleasePrintJob();
    printJobOps = std::make_unique<IPPOperations>(address.Get());
    printJobOps->SetPrinterFileBufferContent(data, static_cast<DWORD>(count));
    printJobOps->SetResourceURI(TarnUtils::WideToUtf8(resourceUri.c_str()).c_str());
    const bool uriSet = SUCCEEDED(printJobOps->SetScheme(printerUri.c_str()));
    // certFlags already holds the creation exchange's flags, which never change; it is not written
    // again, since the printer-status thread of a stream reads it.
    printJobOps->SetCertificateFlags(certFlags);
    const std::wstring& authorization = request->GetAuthorizationHeader();
    if (!authorization.empty()) {
        request->AddExtraHTTPHeader(L"Authorization", authorization.c_str());
    }
    return uriSet;
}

HRESULT IPPProviderImpl::PrintJob(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                  int count, bool chunked)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::PrintJob");
    if (count < 1) {
        SetLastError(kDocumentCountTooSmall);
        return E_FAIL;
    }
    if (!request || !response || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return E_FAIL;
    }
    const HRESULT result = Boundary::Result(
        [&] {
            return chunked ? StartStream(request, response, data, count)
                           : PrintWhole(request, response, data, count);
        },
        [&] {
            if (chunked && HasThreads()) {
                StopAllThreadsRunning();
            }
            ReleasePrintJob();
        });
    TARN_LOG(TarnLogging::LogType::Info, L"PrintJob exits with result 0x%08X", static_cast<unsigned>(result));
    return result;
}

// A busy printer gets the whole job again every busyResendPause, until it takes it, CancelJob comes,
// or busyResendLimit has passed since its first refusal. Only a cancel during the job ends it: whole
// jobs can be repeated on a provider whatever it cancelled before.
HRESULT IPPProviderImpl::PrintWhole(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                    int count)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::PrintWhole");
    const unsigned cancelsBefore = CancelsSoFar();
    std::optional<ULONGLONG> busySince;
    for (;;) {
        if (!SetUpPrintJob(request, data, count)) {
            ReleasePrintJob();
            SetLastError(kPrinterUriNotSet);
            return E_FAIL;
        }
        const HRESULT sent = printJobOps->SendPrintJobRequest(
            &jobResponse, request, false, static_cast<DWORD>(count), printReadyEvent.Get(), isSecure);
        HRESULT result = sent;
        if (sent == S_OK) {
            result = JudgeWholeReply(response);
        } else if (sent == IPPOperations::kStreamResponseLost) {
            result = AskForWholeJob(request, response);
        }
        ReleasePrintJob();
        if (result != kServerErrorBusy) {
            return result;
        }
        const ULONGLONG now = Now();
        busySince = busySince.value_or(now);
        if (now - *busySince >= timings.busyResendLimit) {
            TARN_LOG(TarnLogging::LogType::Error, L"The printer stayed busy; the job is given up");
            return E_FAIL;
        }
        if (WaitForCancel(cancelsBefore, timings.busyResendPause)) {
            TARN_LOG(TarnLogging::LogType::Info, L"The busy job's resend was cancelled");
            return E_FAIL;
        }
    }
}

// 0 only when the reply was read, its status is 0 and it does not list the job as cancelled; a reply
// that cannot be read is no success.
HRESULT IPPProviderImpl::JudgeWholeReply(IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::JudgeWholeReply");
    if (FAILED(printJobOps->ParseIPPResponse(jobResponse, nullptr)) ||
        FAILED(printJobOps->FormResponseStructure(kPrintJob, response))) {
        TARN_LOG(TarnLogging::LogType::Error, L"The reply of the job cannot be read");
        return E_FAIL;
    }
    const char* text = response->GetSuccessStatus();
    const std::optional<int> status = IppStatusOf(response);
    if (status == kServerErrorBusy) {
        TARN_LOG(TarnLogging::LogType::Info, L"server-error-busy..Please restart the job");
        return kServerErrorBusy;
    }
    if (status == kServerErrorJobCanceled) {
        TARN_LOG(TarnLogging::LogType::Info, L"server-error-job-canceled");
        return S_DEVICECANCELED;
    }
    if (status == 0 && text && std::strcmp(text, "0") == 0) {
        return ReplyReportsJobCancelled(*printJobOps) ? S_DEVICECANCELED : S_OK;
    }
    TARN_LOG(TarnLogging::LogType::Info, L"Failed: some error occured IPP status code=%s",
             Wide(text).c_str());
    return E_FAIL;
}

HRESULT IPPProviderImpl::AskForWholeJob(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::AskForWholeJob");
    const char* user = request->GetRequestingUserName();
    if (IsEmpty(user)) {
        return kNotListed;
    }
    if (attributeCache) {
        attributeCache->SetRequestedUserName(user);
    }
    HRESULT result = GetJobs(request, response, false);
    if (result == kNotListed) {
        result = GetJobs(request, response, true);
    }
    return result;
}

HRESULT IPPProviderImpl::AwaitPrinterReady()
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::AwaitPrinterReady");
    int ready = kNotReady;
    while ((ready = CheckForPrinterReadyState()) == kNotReady) {
        if (WaitUnlessCancelled(timings.readinessPoll)) {
            return E_FAIL;
        }
    }
    if (ready == kStateUnknown) {
        SetLastError(kPrinterStateUnknown);
        return E_FAIL;
    }
    std::lock_guard<std::mutex> hold(handleLock);
    if (!printReadyEvent) {
        printReadyEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }
    if (printReadyEvent) {
        SetEvent(printReadyEvent.Get());
    }
    return S_OK;
}

// The stream stays open only when the first piece went out; otherwise nothing of the job is kept,
// so that a later PrintJobWrite cannot start a job of its own.
HRESULT IPPProviderImpl::StartStream(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                     int count)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::StartStream");
    // A stream left open (a host may take a start without 0 for a failure and start again) or
    // stopped by a cancel before its watches began: its watches are stopped, not waited for, as
    // they would run on beside the new job. A provider carries one streamed job.
    if (HasThreads()) {
        StopAllThreadsRunning();
    }
    if (!SetUpPrintJob(request, data, count)) {
        ReleasePrintJob();
        SetLastError(kPrinterUriNotSet);
        return E_FAIL;
    }
    if (FAILED(AwaitPrinterReady())) {
        ReleasePrintJob();
        return E_FAIL;
    }
    const HRESULT sent = printJobOps->SendPrintJobRequest(
        &jobResponse, request, true, static_cast<DWORD>(count), printReadyEvent.Get(), isSecure);
    if (sent != S_OK) {
        ReleasePrintJob();
        return sent;
    }
    return ConfirmStream(request, response);
}

HRESULT IPPProviderImpl::ConfirmStream(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::ConfirmStream");
    const char* user = request->GetRequestingUserName();
    if (IsEmpty(user)) {
        return S_OK;
    }
    if (attributeCache) {
        attributeCache->SetRequestedUserName(user);
    }
    pollUser = user;
    ListedJob newest;
    HRESULT result = QueryJobs(request, response, false, user, &newest);
    if (result == kNotListed) {
        TARN_LOG(TarnLogging::LogType::Info, L"GetJobs fails - not completed job");
        WaitUnlessCancelled(timings.confirmationPause);
        result = QueryJobs(request, response, false, user, &newest);
    }
    bool missed = false;
    if (result == kNotListed) {
        TARN_LOG(TarnLogging::LogType::Info, L"GetJobs fails again - not completed job");
        result = GetJobs(request, response, true);
        if (result == kNotListed) {
            TARN_LOG(TarnLogging::LogType::Info, L"GetJobs fails again - completed job");
            missed = true;
        }
    }
    {
        std::lock_guard<std::mutex> hold(handleLock);
        ownJob = newest;
        if (!printJobStatusEvent) {
            printJobStatusEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, L"PrintJobStatus"));
        }
        if (printJobStatusEvent) {
            ResetEvent(printJobStatusEvent.Get());
        }
    }
    StartThreads(!missed);
    if (missed) {
        SetLastError(kJobNotFound);
    }
    return result;
}

void IPPProviderImpl::StartThreads(bool withJobsThread)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::StartThreads");
    std::lock_guard<std::mutex> hold(handleLock);
    if (withJobsThread) {
        jobsThread.Reset(CreateThread(nullptr, 0, GetJobsPollingThread, this, 0, nullptr));
        if (jobsThread) {
            TARN_LOG(TarnLogging::LogType::Info, L"JobsPollingThread has been launched");
        }
    }
    if (printReadyEvent) {
        printerStatusThread.Reset(CreateThread(nullptr, 0, GetPrinterStatusPollingThread, this, 0, nullptr));
    } else {
        TARN_LOG(TarnLogging::LogType::Error, L"Unable to create PrintJobSignaled event (%d)",
                 GetLastError());
    }
}

HRESULT IPPProviderImpl::PrintJobWrite(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                       int count)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::PrintJobWrite");
    HRESULT result = E_FAIL;
    if (!printJobOps || !request || !response || count < 0 || (count > 0 && !data)) {
        result = E_FAIL;
    } else {
        const bool cancelled = GetPrintStatus() == 1;
        if (cancelled) {
            TARN_LOG(TarnLogging::LogType::Info, L"PrintJobWrite Cancelled from Device end");
        }
        const bool ending = cancelled || count == 0;
        // A piece that could not be framed was not sent: the stream stays open for it or for the end.
        // An end that ran out of memory gives the job up, since its body may have ended.
        result = Boundary::Result(
            [&] {
                return ending ? EndStream(request, response) : WritePiece(request, response, data, count);
            },
            [&] {
                if (ending) {
                    StopAllThreadsRunning();
                    ReleasePrintJob();
                }
            });
    }
    TARN_LOG(TarnLogging::LogType::Info, L"PrintJobWrite exits with result 0x%08X",
             static_cast<unsigned>(result));
    return result;
}

HRESULT IPPProviderImpl::WritePiece(IPPRequestBase* request, IPPResponseBase* response, const BYTE* data,
                                    int count)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::WritePiece");
    printJobOps->SetPrinterFileBufferContent(data, static_cast<DWORD>(count));
    const HRESULT sent = printJobOps->SendPrintJobRequest(
        &jobResponse, request, true, static_cast<DWORD>(count), printReadyEvent.Get(), isSecure);
    if (sent == S_OK) {
        return S_OK;
    }
    TARN_LOG(TarnLogging::LogType::Error, L"Failed while sending chunk data");
    StopAllThreadsRunning();
    ReleasePrintJob();
    return GetJobsFallback(request, response);
}

// Whether the job ended on the device is noted before the stop, which marks every job stopped.
HRESULT IPPProviderImpl::EndStream(IPPRequestBase* request, IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::EndStream");
    const HRESULT sent =
        printJobOps->SendPrintJobRequest(&jobResponse, request, true, 0, printReadyEvent.Get(), isSecure);
    if (FAILED(sent)) {
        TARN_LOG(TarnLogging::LogType::Error, L"Failed while sending last chunk data");
        StopAllThreadsRunning();
        ReleasePrintJob();
        return GetJobsFallback(request, response);
    }
    const bool endedOnDevice = GetPrintStatus() == 1;
    StopAllThreadsRunning();
    HRESULT result = sent;
    if (sent == S_OK) {
        if (FAILED(printJobOps->ParseIPPResponse(jobResponse, nullptr))) {
            TARN_LOG(TarnLogging::LogType::Error, L"The reply of the job cannot be read");
            result = E_FAIL;
        } else if (FAILED(printJobOps->FormResponseStructure(kPrintJob, response))) {
            TARN_LOG(TarnLogging::LogType::Error, L"httpBase->GetResponse() failed try GetJobs");
            ReleasePrintJob();
            return GetJobsFallback(request, response);
        } else {
            result = JudgeStreamEnd(response);
            if (result == S_OK && ReplyReportsJobCancelled(*printJobOps)) {
                result = S_DEVICECANCELED;
            }
        }
    }
    ReleasePrintJob();
    if (endedOnDevice) {
        TARN_LOG(TarnLogging::LogType::Info, L"hr is set to S_DEVICECANCELED");
        result = S_DEVICECANCELED;
    }
    SetPrintReadyStatus(0);
    SetPrintStatus(1);
    return result;
}

HRESULT IPPProviderImpl::JudgeStreamEnd(IPPResponseBase* response)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::JudgeStreamEnd");
    const std::optional<int> status = IppStatusOf(response);
    if (status == kServerErrorJobCanceled) {
        TARN_LOG(TarnLogging::LogType::Info, L"server-error-job-canceled");
        return S_DEVICECANCELED;
    }
    if (!status || *status >= kFirstErrorStatus) {
        TARN_LOG(TarnLogging::LogType::Info, L"Failed: some error occured IPP status code=%s",
                 Wide(response->GetSuccessStatus()).c_str());
        return E_FAIL;
    }
    return S_OK;
}

} // namespace Kaltrix
