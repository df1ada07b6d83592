// The watches of a streamed job: the job poll judges the provider's own job only, the two threads
// mark the job stopped and keep the print-ready event, and every wait wakes when the job ends or
// the provider goes.
#include "tests/ipp_print/PrintFixture.h"

using namespace PrintFixture;

namespace {

// The confirmation lists the user's older job 3, then the new job 7: the newest is the own one.
class JobPoll : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        On(kGetJobs, HttpAnswer::Ok(JobList({Job(3, 5, "job-printing"), Job(7, 3, "none")})));
    }
    int Poll(const Bytes& reply, bool completed = false)
    {
        On(kGetJobs, HttpAnswer::Ok(reply));
        return Impl(provider)->GetJobs(completed);
    }
    DWORD Stopped() { return Impl(provider)->GetPrintStatus(); }
};

TEST_F(JobPoll, OnlyTheProvidersOwnJobStopsTheStream)
{
    ASSERT_EQ(Start(), S_OK);
    ASSERT_EQ(Impl(provider)->GetOwnJob().id, 7);
    struct Case
    {
        const char* name;
        Bytes reply;
        bool completed; // the list asked for
    } continuing[] = {
        {"an earlier job completed",
         JobList({Job(3, 9, "job-completed-successfully"), Job(7, 5, "job-printing")}), true},
        {"an earlier job cancelled", JobList({Job(3, 7, "job-canceled-by-user")}), true},
        {"the own job printing", JobList({Job(7, 5, "job-printing")}), false},
        {"the own job not listed", JobList({Job(2, 9, "none")}), true},
        {"no job at all, as the not-completed list", JobList({}), false},
        {"no job at all, as the completed list", JobList({}), true},
    };
    for (const Case& c : continuing) {
        EXPECT_EQ(Poll(c.reply, c.completed), 1) << c.name;
        EXPECT_EQ(Stopped(), 0u) << c.name;
    }
    EXPECT_EQ(Poll(JobList({Job(3, 5, "job-printing"), Job(7, 5, "job-canceled-at-device")})), 0);
    EXPECT_EQ(Stopped(), 1u);
    EXPECT_EQ(End(), kDeviceCanceled);
}

TEST_F(JobPoll, TheOwnJobEndedOnTheDeviceStopsTheStreamWithoutSendingMore)
{
    const int states[] = {7, 8, 9};
    for (int state : states) {
        Fresh();
        On(kGetJobs, HttpAnswer::Ok(JobList({Job(3, 5, "job-printing"), Job(7, 3, "none")})));
        ASSERT_EQ(Start(), S_OK);
        EXPECT_EQ(Poll(JobList({Job(3, 5, "job-printing"), Job(7, state, "none")}), true), 0) << state;
        EXPECT_EQ(Stopped(), 1u);
        EXPECT_EQ(Piece("never sent"), kDeviceCanceled) << state;
        const auto pieces = StreamedPieces();
        ASSERT_EQ(pieces.size(), 2u) << "the first piece, then only the last chunk";
        EXPECT_EQ(pieces.back(), "0\r\n\r\n");
    }
}

// IPP/1.1 and IPP/2.x share one encoding (RFC 8010): a printer that labels its job lists 1.1 has
// its own job found in them, by the confirmation and by every poll.
TEST_F(JobPoll, JobListsLabelledIpp11AreReadByTheirJobs)
{
    const auto labelled11 = [](Bytes reply) { return reply.replace(0, 2, "\x01\x01"); };
    On(kGetJobs, HttpAnswer::Ok(labelled11(JobList({Job(3, 5, "job-printing"), Job(7, 3, "none")}))));
    ASSERT_EQ(Start(), S_OK);
    ASSERT_EQ(Impl(provider)->GetOwnJob().id, 7);
    // Judged by the joined texts instead of by the own job, this list would stop the stream.
    EXPECT_EQ(Poll(labelled11(JobList({Job(3, 7, "job-canceled-by-user"), Job(7, 5, "job-printing")}))), 1);
    EXPECT_EQ(Stopped(), 0u);
    EXPECT_EQ(Poll(labelled11(JobList({Job(3, 5, "job-printing"), Job(7, 7, "job-canceled-at-device")}))), 0);
    EXPECT_EQ(Stopped(), 1u);
    EXPECT_EQ(End(), kDeviceCanceled);
}

// A reply that names no job is judged by its joined texts, as the printer wrote them.
TEST_F(JobPoll, AReplyWithoutJobIdsIsJudgedByItsTexts)
{
    auto stateOnly = [](const std::string& states, const std::string& reasons) {
        Bytes values;
        std::size_t start = 0;
        while (start <= states.size()) {
            const std::size_t end = std::min(states.find(',', start), states.size());
            values +=
                Bytes(1, IppBytes::kJob) +
                IppBytes::Int(IppBytes::kEnum, "job-state", std::stoi(states.substr(start, end - start))) +
                IppBytes::Value(IppBytes::kKeyword, "job-state-reasons", reasons);
            start = end + 1;
        }
        return IppBytes::Header(0) + Bytes(1, IppBytes::kOperation) + values + Bytes(1, IppBytes::kEnd);
    };
    struct Case
    {
        const char* states;
        const char* reasons;
        int expected;
    } cases[] = {
        {"9", "none", 0}, {"5,9", "none", 1}, {"5", "job-canceled-by-user", 0}, {"5", "job-printing", 1}};
    for (const Case& c : cases) {
        Fresh();
        On(kGetJobs, HttpAnswer::Ok(stateOnly("5", "none")));
        ASSERT_EQ(Start(), S_OK);
        EXPECT_EQ(Impl(provider)->GetOwnJob().id, 0);
        EXPECT_EQ(Poll(stateOnly(c.states, c.reasons)), c.expected) << c.states << " " << c.reasons;
        EXPECT_EQ(Stopped(), c.expected == 0 ? 1u : 0u);
        End();
    }
}

TEST_F(JobPoll, WhileTheOwnJobIsUnknownNoListedJobStopsTheStream)
{
    On(kGetJobs, HttpAnswer::Ok(JobReply("")));
    ASSERT_EQ(Start(), 1); // not found, so unknown
    EXPECT_EQ(Poll(JobList({Job(7, 9, "none")})), 1);
    EXPECT_EQ(Stopped(), 0u);
    EXPECT_EQ(End(), S_OK);
}

// ---- The threads.

TEST_F(PrintTest, TheJobsThreadSeesTheOwnJobCancelledSignalsItAndAlternatesItsLists)
{
    auto timings = Impl(provider)->Timings();
    timings.jobsPoll = 0;
    Impl(provider)->SetPrintTimings(timings);
    auto polls = std::make_shared<std::atomic<int>>(0);
    On(kGetJobs, [polls](const HttpExchange&) {
        const int poll = polls->fetch_add(1);
        // The confirmation and three polls see the job print; the next sees it cancelled.
        return HttpAnswer::Ok(JobReply(Job(42, poll < 4 ? 5 : 7, "none")));
    });
    const HANDLE shared = CreateEventW(nullptr, TRUE, FALSE, L"PrintJobStatus");
    ASSERT_EQ(Start(), S_OK);
    ASSERT_TRUE(Eventually([&] { return Impl(provider)->GetPrintStatus() == 1; }));
    EXPECT_TRUE(Eventually([&] { return WaitForSingleObject(shared, 0) == WAIT_OBJECT_0; }))
        << "the watch sets the logon's shared event for those outside who watch it";
    CloseHandle(shared);
    const auto asked = ExchangesOf(kGetJobs);
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_TRUE(Contains(asked[1].body, "not-completed"));
    EXPECT_FALSE(Contains(asked[2].body, "not-completed"));
    EXPECT_TRUE(Contains(asked[3].body, "not-completed"));
    EXPECT_EQ(Piece(), kDeviceCanceled);
    ExpectRequestsGivenBack();
}

TEST_F(PrintTest, ThePrinterStatusThreadKeepsTheReadyEvent)
{
    auto timings = Impl(provider)->Timings();
    timings.printerPoll = 0;
    Impl(provider)->SetPrintTimings(timings);
    auto full = std::make_shared<std::atomic<bool>>(false);
    On(kGetPrinterAttributes, [full](const HttpExchange&) {
        return HttpAnswer::Ok(full->load() ? PrinterState(5, "spool-area-full") : PrinterState(3, "none"));
    });
    ASSERT_EQ(Start(), S_OK);
    const HANDLE ready = Impl(provider)->GetPrintReadyStatusEventHandle();
    ASSERT_NE(ready, nullptr);
    full->store(true);
    EXPECT_TRUE(Eventually([&] { return WaitForSingleObject(ready, 0) == WAIT_TIMEOUT; }));
    full->store(false);
    EXPECT_TRUE(Eventually([&] { return WaitForSingleObject(ready, 0) == WAIT_OBJECT_0; }));
    EXPECT_EQ(End(), S_OK);
}

// A user's first job: the completed list names no job of the user until the own job has ended.
TEST_F(PrintTest, TheJobsThreadWatchesAUsersFirstJobUntilItEnds)
{
    auto timings = Impl(provider)->Timings();
    timings.jobsPoll = 0;
    Impl(provider)->SetPrintTimings(timings);
    auto completedPolls = std::make_shared<std::atomic<int>>(0);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    On(kGetJobs, [completedPolls, cancelled](const HttpExchange& exchange) {
        if (Contains(exchange.body, "not-completed")) {
            return HttpAnswer::Ok(cancelled->load() ? JobReply("") : JobReply(Job(42, 4, "job-incoming")));
        }
        completedPolls->fetch_add(1);
        return HttpAnswer::Ok(cancelled->load() ? JobReply(Job(42, 7, "job-canceled-by-user"))
                                                : JobReply(""));
    });
    ASSERT_EQ(Start(), S_OK);
    ASSERT_TRUE(Eventually([&] { return completedPolls->load() >= 3; }))
        << "the watch ended at an empty completed list";
    EXPECT_EQ(Impl(provider)->GetPrintStatus(), 0u);
    cancelled->store(true);
    ASSERT_TRUE(Eventually([&] { return Impl(provider)->GetPrintStatus() == 1; }))
        << "the watch did not see the job cancelled";
    EXPECT_EQ(Piece(), kDeviceCanceled);
}

// Another provider of the logon that ends its job sets the shared event and leaves it set; this
// provider's watch goes on until its own job ends.
TEST_F(PrintTest, AnotherProviderEndingItsJobLeavesThisJobsWatchRunning)
{
    auto timings = Impl(provider)->Timings();
    timings.jobsPoll = 0;
    Impl(provider)->SetPrintTimings(timings);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto annPolls = std::make_shared<std::atomic<int>>(0);
    On(kGetJobs, [cancelled, annPolls](const HttpExchange& exchange) {
        if (Contains(exchange.body, "bob")) {
            return HttpAnswer::Ok(JobReply(Job(50, 5, "job-printing")));
        }
        annPolls->fetch_add(1);
        return HttpAnswer::Ok(JobReply(Job(42, cancelled->load() ? 7 : 5, "none")));
    });
    Kaltrix::IPPProvider* other = Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print");
    ASSERT_NE(other, nullptr);
    Quiet(Impl(other));
    Request bobRequest(CreateIPPRequest());
    bobRequest->SetRequestingUserName("bob");
    Response bobResponse(CreateIPPResponse());
    const BYTE piece[] = {'b', 'o', 'b'};
    ASSERT_EQ(Start(), S_OK);
    ASSERT_EQ(other->PrintJob(bobRequest.get(), bobResponse.get(), piece, 3, true), S_OK);
    EXPECT_EQ(other->PrintJobWrite(bobRequest.get(), bobResponse.get(), nullptr, 0), S_OK);
    other->Dispose();
    const HANDLE shared = CreateEventW(nullptr, TRUE, FALSE, L"PrintJobStatus");
    EXPECT_EQ(WaitForSingleObject(shared, 0), WAIT_OBJECT_0) << "the other provider's end sets the event";
    const int before = annPolls->load();
    EXPECT_TRUE(Eventually([&] { return annPolls->load() >= before + 3; }))
        << "the watch ended on the other provider's event";
    EXPECT_EQ(Impl(provider)->GetPrintStatus(), 0u);
    cancelled->store(true);
    EXPECT_TRUE(Eventually([&] { return Impl(provider)->GetPrintStatus() == 1; }))
        << "the watch did not see the own job cancelled";
    EXPECT_EQ(Piece(), kDeviceCanceled);
    CloseHandle(shared);
}

// The shared event may stay set for the whole job: a watch whose polls are an hour apart makes none
// meanwhile, rather than turning on the set event.
TEST_F(PrintTest, TheJobsThreadDoesNotSpinOnASharedEventThatStaysSet)
{
    ASSERT_EQ(Start(), S_OK);
    ASSERT_EQ(ExchangesOf(kGetJobs).size(), 1u) << "the confirmation";
    const HANDLE shared = CreateEventW(nullptr, TRUE, FALSE, L"PrintJobStatus");
    SetEvent(shared);
    Sleep(300);
    EXPECT_EQ(ExchangesOf(kGetJobs).size(), 1u) << "the watch polled on the set event";
    EXPECT_TRUE(FinishesWithin(60000, [&] { EXPECT_EQ(End(), S_OK); }));
    CloseHandle(shared);
}

// With periods of an hour, ending the job or releasing the provider must not wait them out, even
// while another party keeps resetting the shared event.
TEST_F(PrintTest, EndingOrReleasingNeverSitsOutAWait)
{
    auto timings = Impl(provider)->Timings();
    timings.jobsPoll = kHour;
    timings.printerPoll = kHour;
    Impl(provider)->SetPrintTimings(timings);
    std::atomic<bool> resetting{true};
    std::thread resetter([&] {
        HANDLE shared = CreateEventW(nullptr, TRUE, FALSE, L"PrintJobStatus");
        while (resetting.load()) {
            ResetEvent(shared);
            Sleep(0);
        }
        CloseHandle(shared);
    });
    ASSERT_EQ(Start(), S_OK);
    EXPECT_TRUE(FinishesWithin(60000, [&] { EXPECT_EQ(End(), S_OK); }));
    Fresh();
    Impl(provider)->SetPrintTimings(timings);
    ASSERT_EQ(Start(), S_OK);
    EXPECT_TRUE(FinishesWithin(60000, [&] {
        provider->Dispose();
        provider = nullptr;
    }));
    resetting.store(false);
    resetter.join();
}

// A cancel on another thread may be signalling an event of the provider at any moment, so a further
// streamed job keeps the provider's events rather than closing them.
TEST_F(PrintTest, AFurtherStreamedJobKeepsTheProvidersEvents)
{
    ASSERT_EQ(Start(), S_OK);
    ASSERT_EQ(End(), S_OK);
    const HANDLE status = Impl(provider)->GetPrintStatusEventHandle();
    const HANDLE ready = Impl(provider)->GetPrintReadyStatusEventHandle();
    ASSERT_NE(status, nullptr);
    ASSERT_NE(ready, nullptr);
    ASSERT_EQ(Start(), S_OK);
    EXPECT_EQ(Impl(provider)->GetPrintStatusEventHandle(), status);
    EXPECT_EQ(Impl(provider)->GetPrintReadyStatusEventHandle(), ready);
    EXPECT_NE(WaitForSingleObject(status, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(ready, 0), WAIT_OBJECT_0) << "set again for the new job";
    EXPECT_EQ(End(), kDeviceCanceled) << "a provider carries one streamed job";
}

TEST_F(PrintTest, StoppingTwiceOrWithoutThreadsIsHarmless)
{
    Request canceller(CreateIPPRequest());
    Response cancelled(CreateIPPResponse());
    EXPECT_EQ(provider->CancelJob(canceller.get(), cancelled.get()), E_FAIL) << "no user";
    EXPECT_EQ(provider->CancelJob(canceller.get(), cancelled.get()), E_FAIL);
    EXPECT_TRUE(device.Exchanges().empty());
}

} // namespace
