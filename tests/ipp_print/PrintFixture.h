// A print provider on the scripted fake device whose printer is idle, with the periods of a print job
// moved out of the way: the watches never poll on their own unless a test asks them to, and every
// pause that a test does not wait for is 0.
#pragma once

#include "tests/ipp_jobs/JobsFixture.h"
#include <atomic>
#include <thread>

namespace PrintFixture {

using namespace JobsFixture;

inline constexpr int kPrintJob = 0x0002;
inline constexpr int kCancelJob = 0x0008;
inline constexpr int kGetJobs = 0x000A;
inline constexpr int kStreamed = 0; // a body that came in chunks
inline constexpr HRESULT kDeviceCanceled = static_cast<HRESULT>(0x902A010A);
inline constexpr DWORD kHour = 3600 * 1000;

// The printer's state and reasons in a Get-Printer-Attributes reply.
inline Bytes PrinterState(int state, const std::string& reasons)
{
    return ProviderFixture::PrinterReply(
        {}, IppBytes::Int(IppBytes::kEnum, "printer-state", state) +
                IppBytes::Value(IppBytes::kKeyword, "printer-state-reasons", reasons));
}

inline HttpAnswer Status(std::uint16_t status)
{
    return HttpAnswer::Ok(JobReply("", status));
}

// A reply to the user's job list; two jobs come in two job groups.
inline Bytes JobList(const std::vector<Bytes>& jobs)
{
    Bytes groups;
    for (const Bytes& job : jobs) {
        groups += Bytes(1, IppBytes::kJob) + job;
    }
    const Bytes operation =
        Bytes(1, IppBytes::kOperation) + IppBytes::Value(IppBytes::kCharset, "attributes-charset", "utf-8");
    return IppBytes::Header(0) + operation + groups + Bytes(1, IppBytes::kEnd);
}

inline std::string JobUri(int id)
{
    return "ipp://127.0.0.1/jobs/" + std::to_string(id);
}

// Runs f on a thread of its own and waits for it up to bound ms: false when it did not end by then
// (the thread is then left behind, so that the test fails instead of hanging).
template <class F> bool FinishesWithin(DWORD bound, F f)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread runner([f, done, ended]() mutable {
        f();
        done->store(true);
        SetEvent(ended);
    });
    const bool finished = WaitForSingleObject(ended, bound) == WAIT_OBJECT_0;
    if (finished) {
        runner.join();
        CloseHandle(ended);
    } else {
        runner.detach();
    }
    return finished;
}

// Waits until condition holds, up to bound ms; what it returns is the condition's last value.
template <class F> bool Eventually(F condition, DWORD bound = 30000)
{
    const ULONGLONG until = GetTickCount64() + bound;
    while (!condition()) {
        if (GetTickCount64() > until) {
            return false;
        }
        Sleep(1);
    }
    return true;
}

class PrintTest : public JobsTest
{
protected:
    void SetUp() override
    {
        JobsTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        On(kGetPrinterAttributes, HttpAnswer::Ok(PrinterState(3, "none")));
        On(kGetJobs, HttpAnswer::Ok(JobReply(Job(42, 5, "job-printing"))));
        On(kStreamed, Status(0));
        On(kPrintJob, Status(0));
        Quiet(Impl(provider));
        request->SetRequestingUserName("ann");
    }

    // A new provider in place of the test's, for a further streamed job (a provider carries one).
    void Fresh()
    {
        provider->Dispose();
        provider = Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print");
        ASSERT_NE(provider, nullptr);
        Quiet(Impl(provider));
        device.ClearExchanges();
        heldByProvider = device.LiveRequests();
        request.reset(CreateIPPRequest());
        response.reset(CreateIPPResponse());
        request->SetRequestingUserName("ann");
    }

    // Watches that never poll by themselves, and no pause before a job.
    static void Quiet(Kaltrix::IPPProviderImpl* impl)
    {
        Kaltrix::IPPProviderImpl::PrintTimings timings;
        timings.readinessPoll = 0;
        timings.confirmationPause = 0;
        timings.busyResendPause = 0;
        timings.jobsPoll = kHour;
        timings.printerPoll = kHour;
        impl->SetPrintTimings(timings);
    }

    HRESULT Whole(const std::string& document = "%!PS whole")
    {
        return provider->PrintJob(request.get(), response.get(),
                                  reinterpret_cast<const BYTE*>(document.data()),
                                  static_cast<int>(document.size()), false);
    }
    HRESULT Start(const std::string& piece = "first piece")
    {
        return provider->PrintJob(request.get(), response.get(), reinterpret_cast<const BYTE*>(piece.data()),
                                  static_cast<int>(piece.size()), true);
    }
    HRESULT Piece(const std::string& piece = "next piece")
    {
        return provider->PrintJobWrite(request.get(), response.get(),
                                       reinterpret_cast<const BYTE*>(piece.data()),
                                       static_cast<int>(piece.size()));
    }
    HRESULT End() { return provider->PrintJobWrite(request.get(), response.get(), nullptr, 0); }

    // The pieces of the one streamed body, as the device received them.
    std::vector<std::string> StreamedPieces() const
    {
        for (const HttpExchange& exchange : device.Exchanges()) {
            if (exchange.streamed) {
                return exchange.pieces;
            }
        }
        for (const HttpExchange& exchange : device.Unanswered()) {
            if (exchange.streamed) {
                return exchange.pieces;
            }
        }
        return {};
    }
};

} // namespace PrintFixture
