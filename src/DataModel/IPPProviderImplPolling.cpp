// The watches of a streamed print job: the jobs thread, which asks the printer about the job about
// once a second and marks it stopped when it ended there, and the printer-status thread, which keeps
// the print-ready event set while the printer can take data. Every wait of both ends on the
// provider's own stop wake, so that ending a job or releasing the provider never sits out a period.
// The shared "PrintJobStatus" event is still set for those outside who watch it, but no thread waits
// on it: any provider of the logon sets it, and resets it, for its own job.
#include "src/DataModel/IPPProviderImpl.h"

#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Utf8Text.h"
#include "src/Win32/Variant.h"
#include "src/Wire/IppJobList.h"
#include "src/Wire/IppTags.h"
#include <algorithm>
#include <utility>

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

namespace {

constexpr int kGetJobs = static_cast<int>(Wire::Ipp::Operation::GetJobs);
constexpr DWORD kStopped = 1;

std::wstring Wide(const std::string& text)
{
    return TarnUtils::Utf8ToWide(text.c_str());
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts) {
        joined.append(joined.empty() ? "" : ",").append(text);
    }
    return joined;
}

DWORD WatchPrinter(IPPProviderImpl& provider, std::string& state, std::string& reasons);

} // namespace

DWORD WINAPI GetJobsPollingThread(LPVOID argument)
{
    TARN_SCOPE(L"Kaltrix::GetJobsPollingThread");
    auto* provider = static_cast<IPPProviderImpl*>(argument);
    if (!provider || !provider->GetPrintStatusEventHandle()) {
        return 1;
    }
    bool completedJobs = false;
    try {
        for (;;) {
            // Only the provider's own stop ends the wait: the shared event is set by every provider
            // that stops or sees its job end, and may stay set for the rest of this job.
            if (provider->WaitForStop(provider->Timings().jobsPoll)) {
                return 0;
            }
            if (provider->GetJobs(completedJobs) != 1) {
                TARN_LOG(TarnLogging::LogType::Info,
                         L"GetJobs return some kind of Cancellation/Completion status");
                return 0;
            }
            completedJobs = !completedJobs;
        }
    } catch (...) {
        // Memory ran out in a poll: the job goes on unwatched, as after a failed exchange.
        return 0;
    }
}

// The state strings live for the whole thread: an attribute missing from one reply keeps the text of
// the reply before.
DWORD WINAPI GetPrinterStatusPollingThread(LPVOID argument)
{
    TARN_SCOPE(L"Kaltrix::GetPrinterStatusPollingThread");
    auto* provider = static_cast<IPPProviderImpl*>(argument);
    if (!provider || !provider->GetPrintReadyStatusEventHandle()) {
        return 1;
    }
    std::string state;
    std::string reasons;
    try {
        return WatchPrinter(*provider, state, reasons);
    } catch (...) {
        return 0; // the event keeps its last state, as after a failed query
    }
}

namespace {

DWORD WatchPrinter(IPPProviderImpl& provider, std::string& state, std::string& reasons)
{
    TARN_SCOPE(L"Kaltrix::WatchPrinter");
    while (provider.GetbPrinteStatusThreadPoll() != 0) {
        if (provider.RetrievePrinterState(&state, &reasons) != S_OK) {
            return 0;
        }
        const HANDLE ready = provider.GetPrintReadyStatusEventHandle();
        const bool full =
            state.find('5') != std::string::npos && reasons.find("spool-area-full") != std::string::npos;
        if (full) {
            ResetEvent(ready);
        } else {
            SetEvent(ready);
        }
        TARN_LOG(TarnLogging::LogType::Info, L"Printer state = %s and Printer-State-Reasons = %s",
                 Wide(state).c_str(), Wide(reasons).c_str());
        if (provider.WaitForStop(provider.Timings().printerPoll)) {
            return 0;
        }
    }
    return 0;
}

} // namespace

HANDLE IPPProviderImpl::GetPrintStatusEventHandle()
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetPrintStatusEventHandle");
    std::lock_guard<std::mutex> hold(handleLock);
    return printJobStatusEvent.Get();
}

HANDLE IPPProviderImpl::GetPrintReadyStatusEventHandle()
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetPrintReadyStatusEventHandle");
    std::lock_guard<std::mutex> hold(handleLock);
    return printReadyEvent.Get();
}

void IPPProviderImpl::SetPrintStatus(DWORD status)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::SetPrintStatus");
    EnterCriticalSection(&printStatusLock);
    printStatus = status;
    LeaveCriticalSection(&printStatusLock);
}

DWORD IPPProviderImpl::GetPrintStatus()
{
    EnterCriticalSection(&printStatusLock);
    const DWORD status = printStatus;
    LeaveCriticalSection(&printStatusLock);
    return status;
}

void IPPProviderImpl::SetPrintReadyStatus(DWORD poll)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::SetPrintReadyStatus");
    EnterCriticalSection(&printerStatusPollLock);
    printerStatusThreadPoll = poll;
    LeaveCriticalSection(&printerStatusPollLock);
}

DWORD IPPProviderImpl::GetbPrinteStatusThreadPoll()
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetbPrinteStatusThreadPoll");
    EnterCriticalSection(&printerStatusPollLock);
    const DWORD poll = printerStatusThreadPoll;
    LeaveCriticalSection(&printerStatusPollLock);
    return poll;
}

bool IPPProviderImpl::WaitForStop(DWORD period)
{
    return WaitForSingleObject(stopWake.Get(), period) != WAIT_TIMEOUT;
}

ListedJob IPPProviderImpl::GetOwnJob()
{
    std::lock_guard<std::mutex> hold(handleLock);
    return ownJob;
}

// The job of the provider's own stream is the newest that the confirmation found: job-ids grow.
ListedJob IPPProviderImpl::NewestListedJob(HTTPResponse* reply)
{
    ListedJob newest;
    if (!reply || !reply->GetBody()) {
        return newest;
    }
    for (const Wire::IppListedJob& job :
         Wire::ReadJobList(reinterpret_cast<const char*>(reply->GetBody()), reply->GetBodyLength())) {
        if (job.id && *job.id > newest.id) {
            newest = ListedJob{*job.id, job.uri};
        }
    }
    return newest;
}

int IPPProviderImpl::JudgeJobPoll(const std::string& state, const std::string& reasons)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::JudgeJobPoll");
    if (state == "7" || state == "8" || state == "9") {
        TARN_LOG(TarnLogging::LogType::Info, L"Job is canceled or completed");
    } else if (reasons.find("canceled") != std::string::npos) {
        TARN_LOG(TarnLogging::LogType::Info, L"job-state-reasons can be job-canceled-at-device, "
                                             L"canceled-by-user, canceled-by-operator,printer-stopped");
    } else {
        TARN_LOG(TarnLogging::LogType::Info, L"Job is continuing..Print Job state=%s and JobstateReasons=%s",
                 Wide(state).c_str(), Wide(reasons).c_str());
        return 1;
    }
    SetPrintStatus(kStopped);
    if (const HANDLE event = GetPrintStatusEventHandle()) {
        SetEvent(event);
    }
    return 0;
}

// Only the provider's own job can stop its stream: the user's other jobs, earlier ones that ended
// among them, are listed beside it. A reply that names no job at all is judged by its joined texts.
int IPPProviderImpl::GetJobs(bool completedJobs)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetJobs");
    IPPOperations operations(address.Get());
    operations.SetAttributeName(completedJobs ? "job-state" : "job-state-reasons");
    operations.SetResourceURI(TarnUtils::WideToUtf8(resourceUri.c_str()).c_str());
    operations.SetRequestedUserName(pollUser.c_str());
    operations.SetScheme(printerUri.c_str());
    const bool secure = SchemeIsSecure();
    if (secure) {
        operations.SetCertificateFlags(certFlags);
    }
    HTTPResponse* reply = nullptr;
    if (FAILED(operations.SendIPPRequest(kGetJobs, &reply, nullptr, secure))) {
        TARN_LOG(TarnLogging::LogType::Error, L"GetJobs()..SendIPPRequest() failed");
        return E_FAIL;
    }
    Win32::Variant asked;
    if (FAILED(operations.ParseIPPResponse(reply, asked.Get()))) {
        TARN_LOG(TarnLogging::LogType::Error, L"GetJobs()..ParseIPPResponse() failed");
        return E_FAIL;
    }
    // A list without the job is what a user's first job, or a printer that keeps no history, gives
    // to the completed-jobs poll: the job goes on.
    const std::optional<std::string> state = operations.JoinedText(L"job-state");
    if (!state) {
        TARN_LOG(TarnLogging::LogType::Info, L"value is empty");
        return 1;
    }
    const std::string reasons = operations.JoinedText(L"job-state-reasons").value_or("");
    TARN_LOG(TarnLogging::LogType::Info, L"Print Job state=%s and JobstateReasons=%s", Wide(*state).c_str(),
             Wide(reasons).c_str());
    const std::vector<Wire::IppListedJob> jobs =
        Wire::ReadJobList(reinterpret_cast<const char*>(reply->GetBody()), reply->GetBodyLength());
    const bool anyId =
        std::any_of(jobs.begin(), jobs.end(), [](const auto& job) { return job.id.has_value(); });
    if (!anyId) {
        return JudgeJobPoll(*state, reasons);
    }
    const int own = GetOwnJob().id;
    const auto listed =
        std::find_if(jobs.begin(), jobs.end(), [own](const auto& job) { return own && job.id == own; });
    if (listed == jobs.end()) {
        TARN_LOG(TarnLogging::LogType::Info, L"The job %d is not among those listed", own);
        return 1;
    }
    return JudgeJobPoll(listed->state ? std::to_string(*listed->state) : std::string(),
                        Joined(listed->reasons));
}

bool IPPProviderImpl::HasThreads()
{
    std::lock_guard<std::mutex> hold(handleLock);
    return jobsThread || printerStatusThread;
}

void IPPProviderImpl::JoinThreads()
{
    Win32::Handle jobs;
    Win32::Handle printer;
    {
        std::lock_guard<std::mutex> hold(handleLock);
        jobs = std::move(jobsThread);
        printer = std::move(printerStatusThread);
    }
    // The threads take handleLock themselves, so they are joined without it.
    for (const Win32::Handle* thread : {&jobs, &printer}) {
        if (*thread) {
            WaitForSingleObject(thread->Get(), INFINITE);
        }
    }
}

// The events are made once for the provider and closed only when it goes: a cancel on another
// thread may be signalling one, and a piece of the job may still be on its way to the host with the
// print-ready event.
void IPPProviderImpl::StopAllThreadsRunning()
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::StopAllThreadsRunning");
    std::lock_guard<std::mutex> hold(threadStopMutex);
    SetPrintReadyStatus(0);
    SetPrintStatus(kStopped);
    SetEvent(stopWake.Get());
    // For those outside who watch the logon's jobs: no watch of ours waits on it.
    if (const HANDLE event = GetPrintStatusEventHandle()) {
        SetEvent(event);
    }
    JoinThreads();
}

} // namespace Kaltrix
