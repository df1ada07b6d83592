// Whole and streamed print jobs: what goes to the printer, the busy resends, the wait for an idle
// printer, the confirmation that the printer knows a streamed job, and the judging of its end.
#include "tests/ipp_print/PrintFixture.h"

#include <cstring>
#include <functional>

using namespace PrintFixture;

namespace {

TEST_F(PrintTest, AWholeJobIsJudgedByItsIppStatus)
{
    struct Case
    {
        std::uint16_t status;
        HRESULT expected;
    } cases[] = {{0, S_OK}, {0x0508, kDeviceCanceled}, {0x0400, E_FAIL}, {0x040A, E_FAIL}, {0x0001, E_FAIL}};
    for (const Case& c : cases) {
        device.ClearExchanges();
        On(kPrintJob, Status(c.status));
        response.reset(CreateIPPResponse());
        EXPECT_EQ(Whole("%!PS document"), c.expected) << c.status;
        const auto sent = ExchangesOf(kPrintJob);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(Contains(sent[0].body, "%!PS document"));
        EXPECT_EQ(Text(response->GetSuccessStatus()), std::to_string(c.status)) << "the response is filled";
        ExpectRequestsGivenBack();
    }
}

TEST_F(PrintTest, ACountBelowOneOrAMissingObjectSendsNothing)
{
    const BYTE byte = 0;
    SetLastError(0);
    EXPECT_EQ(provider->PrintJob(request.get(), response.get(), &byte, 0, false), E_FAIL);
    EXPECT_EQ(GetLastError(), 0x5B6u);
    EXPECT_EQ(provider->PrintJob(nullptr, response.get(), &byte, 1, true), E_FAIL);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(provider->PrintJob(request.get(), response.get(), nullptr, 1, false), E_FAIL);
    EXPECT_TRUE(device.Exchanges().empty());
}

ULONGLONG g_now = 0;
ULONGLONG MinuteHasPassed()
{
    return g_now += 61000;
}

// A busy printer is asked again until it takes the job, or until five minutes have passed.
TEST_F(PrintTest, ABusyPrinterGetsTheWholeJobAgainUntilItTakesItOrTimeRunsOut)
{
    auto busy = std::make_shared<std::atomic<int>>(2);
    On(kPrintJob, [busy](const HttpExchange&) { return Status(busy->fetch_sub(1) > 0 ? 0x0507 : 0); });
    EXPECT_EQ(Whole(), S_OK);
    EXPECT_EQ(ExchangesOf(kPrintJob).size(), 3u);

    device.ClearExchanges();
    On(kPrintJob, Status(0x0507));
    auto timings = Impl(provider)->Timings();
    EXPECT_EQ(Kaltrix::IPPProviderImpl::PrintTimings().busyResendPause, 2000u);
    EXPECT_EQ(Kaltrix::IPPProviderImpl::PrintTimings().busyResendLimit, 300000u);
    timings.clock = MinuteHasPassed;
    Impl(provider)->SetPrintTimings(timings);
    EXPECT_EQ(Whole(), E_FAIL);
    // Refused at 0, 1, 1, 2, 3 and 4 minutes: the sixth refusal is past five minutes.
    EXPECT_EQ(ExchangesOf(kPrintJob).size(), 6u);
    ExpectRequestsGivenBack();
}

TEST_F(PrintTest, CancelJobEndsTheBusyResendsOfTheJobItMeets)
{
    auto timings = Impl(provider)->Timings();
    timings.busyResendPause = kHour;
    Impl(provider)->SetPrintTimings(timings);
    On(kPrintJob, Status(0x0507));
    On(kCancelJob, Status(0));
    HRESULT printed = S_OK;
    HANDLE refused = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    On(kPrintJob, [refused](const HttpExchange&) {
        SetEvent(refused);
        return Status(0x0507);
    });
    std::thread printing([&] { printed = Whole(); });
    ASSERT_EQ(WaitForSingleObject(refused, 30000), WAIT_OBJECT_0);
    Request canceller(CreateIPPRequest());
    canceller->SetRequestingUserName("ann");
    Response cancelled(CreateIPPResponse());
    EXPECT_TRUE(FinishesWithin(60000, [&] { provider->CancelJob(canceller.get(), cancelled.get()); }));
    printing.join();
    CloseHandle(refused);
    EXPECT_EQ(printed, E_FAIL);
    EXPECT_EQ(ExchangesOf(kPrintJob).size(), 1u);

    // Whole jobs can be repeated: the cancel ended the job that it met, not a later one.
    device.ClearExchanges();
    timings.busyResendPause = 0;
    Impl(provider)->SetPrintTimings(timings);
    auto busy = std::make_shared<std::atomic<int>>(2);
    On(kPrintJob, [busy](const HttpExchange&) { return Status(busy->fetch_sub(1) > 0 ? 0x0507 : 0); });
    EXPECT_EQ(Whole(), S_OK);
    EXPECT_EQ(ExchangesOf(kPrintJob).size(), 3u);
}

// ---- Streamed jobs.

TEST_F(PrintTest, AStreamedJobGoesOutPieceByPieceAndEndsWithTheReply)
{
    ASSERT_EQ(Start("first"), S_OK);
    EXPECT_EQ(response->GetJobID(), 42) << "the confirmation's Get-Jobs fills the response";
    EXPECT_EQ(ExchangesOf(kGetJobs).size(), 1u);
    ASSERT_EQ(Piece("second"), S_OK);
    ASSERT_EQ(End(), S_OK);
    const auto pieces = StreamedPieces();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_TRUE(Contains(pieces[0], "first"));
    EXPECT_EQ(pieces[1], "6\r\nsecond\r\n");
    EXPECT_EQ(pieces[2], "0\r\n\r\n");
    EXPECT_EQ(Text(response->GetSuccessStatus()), "0");
    ExpectRequestsGivenBack();
    const long made = device.RequestsMade();
    EXPECT_EQ(Piece(), E_FAIL);
    EXPECT_EQ(device.RequestsMade(), made);
}

// Any status below 0x0400 is a success of some kind (RFC 8011 section 5.4.15).
TEST_F(PrintTest, TheEndOfAStreamedJobJudgesTheIppStatus)
{
    struct Case
    {
        std::uint16_t status;
        HRESULT expected;
    } cases[] = {{0x0001, S_OK}, {0x0508, kDeviceCanceled}, {0x0507, E_FAIL}, {0x0400, E_FAIL}};
    for (const Case& c : cases) {
        Fresh();
        On(kStreamed, Status(c.status));
        ASSERT_EQ(Start(), S_OK);
        EXPECT_EQ(End(), c.expected) << c.status;
        EXPECT_EQ(Text(response->GetSuccessStatus()), std::to_string(c.status)) << "the response is filled";
    }
}

// A printer may take a job's whole body with successful-ok and still report in the same reply that
// the job was cancelled or aborted (RFC 8011 sections 4.2.1.2 and 5.3.7): the end of a whole job, of
// a streamed job and of a streamed document reports that as a cancel by the device, not as success.
TEST_F(PrintTest, AJobThatTheReplyReportsCancelledIsNoSuccess)
{
    const Bytes canceledByUser =
        IppBytes::Value(IppBytes::kKeyword, "job-state-reasons", "job-canceled-by-user");
    const Bytes jobOf42 = IppBytes::Value(IppBytes::kUri, "job-uri", JobUri(42)) +
                          IppBytes::Int(IppBytes::kInteger, "job-id", 42);
    struct Case
    {
        const char* name;
        Bytes job; // the job group of the reply, whose status is successful-ok
        HRESULT expected;
        const char* state; // as the response object names it
    } cases[] = {
        {"canceled", Job(42, 7, "job-canceled-by-user"), kDeviceCanceled, "Canceled"},
        {"aborted", Job(42, 8, "aborted-by-system"), kDeviceCanceled, "Aborted"},
        {"processing to its stop point, one reason of two",
         jobOf42 + IppBytes::Int(IppBytes::kEnum, "job-state", 5) +
             IppBytes::Value(IppBytes::kKeyword, "job-state-reasons", "processing-to-stop-point") +
             IppBytes::More(IppBytes::kKeyword, "job-canceled-at-device"),
         kDeviceCanceled, "Processing"},
        {"pending", Job(42, 3, "none"), S_OK, "Pending"},
        {"completed", Job(42, 9, "job-completed-successfully"), S_OK, "Completed"},
        {"no job state, whatever its reasons", jobOf42 + canceledByUser, S_OK, "<NULL>"},
    };
    const std::string document = "%PDF-1.7 document";
    const auto* bytes = reinterpret_cast<const BYTE*>(document.data());
    const int count = static_cast<int>(document.size());
    struct Road
    {
        const char* name;
        std::function<HRESULT()> run;
    } roads[] = {
        {"a whole job", [&] { return Whole(document); }},
        {"a streamed job",
         [&] {
             EXPECT_EQ(Start(document), S_OK);
             return End();
         }},
        {"a streamed document",
         [&] {
             request->SetJobID(42);
             EXPECT_EQ(provider->SendDocument(request.get(), response.get(), bytes, count), S_OK);
             return provider->SendDocumentWrite(request.get(), response.get(), nullptr, 0);
         }},
    };
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            Fresh();
            On(kPrintJob, HttpAnswer::Ok(JobReply(c.job)));
            On(kStreamed, HttpAnswer::Ok(JobReply(c.job)));
            EXPECT_EQ(road.run(), c.expected);
            EXPECT_EQ(Text(response->GetSuccessStatus()), "0") << "the response is filled";
            if (std::strcmp(c.state, "<NULL>") != 0) {
                EXPECT_EQ(Text(response->GetJobState()), c.state);
            }
            ExpectRequestsGivenBack();
        }
    }
}

TEST_F(PrintTest, AStreamedJobWaitsForAnIdlePrinterWithSpoolRoom)
{
    auto states = std::make_shared<std::atomic<int>>(0);
    On(kGetPrinterAttributes, [states](const HttpExchange&) {
        switch (states->fetch_add(1)) {
        case 0:
            return HttpAnswer::Ok(PrinterState(4, "none"));
        case 1:
            return HttpAnswer::Ok(PrinterState(3, "spool-area-full"));
        default:
            return HttpAnswer::Ok(PrinterState(3, "none"));
        }
    });
    ASSERT_EQ(Start(), S_OK);
    EXPECT_EQ(ExchangesOf(kGetPrinterAttributes).size(), 3u);
    EXPECT_EQ(End(), S_OK);
    EXPECT_FALSE(StreamedPieces().empty());
}

TEST_F(PrintTest, AnUnreadablePrinterStateEndsTheWaitBeforeAnythingIsSent)
{
    On(kGetPrinterAttributes, HttpAnswer::Status(500));
    SetLastError(0);
    EXPECT_EQ(Start(), E_FAIL);
    EXPECT_EQ(GetLastError(), 0x20000010u);
    EXPECT_TRUE(StreamedPieces().empty());
    EXPECT_EQ(Piece(), E_FAIL);
    ExpectRequestsGivenBack();
}

TEST_F(PrintTest, CancelJobEndsTheWaitForThePrinterAndNoLaterWriteStartsAJob)
{
    auto timings = Impl(provider)->Timings();
    timings.readinessPoll = kHour;
    Impl(provider)->SetPrintTimings(timings);
    HANDLE asked = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    On(kGetPrinterAttributes, [asked](const HttpExchange&) {
        SetEvent(asked);
        return HttpAnswer::Ok(PrinterState(5, "media-empty"));
    });
    On(kGetJobs, HttpAnswer::Ok(JobReply("")));
    HRESULT started = S_OK;
    std::thread printing([&] { started = Start(); });
    ASSERT_EQ(WaitForSingleObject(asked, 30000), WAIT_OBJECT_0);
    Request canceller(CreateIPPRequest());
    canceller->SetRequestingUserName("ann");
    Response cancelled(CreateIPPResponse());
    EXPECT_TRUE(FinishesWithin(60000, [&] { provider->CancelJob(canceller.get(), cancelled.get()); }));
    printing.join();
    CloseHandle(asked);
    EXPECT_EQ(started, E_FAIL);
    const long made = device.RequestsMade();
    EXPECT_EQ(Piece(), E_FAIL);
    EXPECT_EQ(End(), E_FAIL);
    EXPECT_EQ(device.RequestsMade(), made);
    EXPECT_TRUE(StreamedPieces().empty());
}

// A host that takes a start without 0 for a failure starts again on the same provider: the open
// stream's watches are stopped rather than waited for, and the new job ends at its first write.
TEST_F(PrintTest, AStreamedJobStartedAgainStopsTheOpenOnesWatches)
{
    On(kGetJobs, HttpAnswer::Ok(JobReply("")));
    ASSERT_EQ(Start(), 1) << "not found: the stream stays open, watched by the printer-status thread";
    HRESULT again = S_OK;
    ASSERT_TRUE(FinishesWithin(30000, [&] { again = Start(); }));
    EXPECT_EQ(again, 1);
    EXPECT_EQ(Piece(), kDeviceCanceled);
    EXPECT_EQ(Piece(), E_FAIL);
    ExpectRequestsGivenBack();
}

TEST_F(PrintTest, TheConfirmationOfAStreamedJob)
{
    // Without a user there is nothing to ask for: no Get-Jobs, no watch.
    request->SetRequestingUserName(nullptr);
    ASSERT_EQ(Start(), S_OK);
    EXPECT_TRUE(ExchangesOf(kGetJobs).empty());
    EXPECT_EQ(Impl(provider)->GetPrintStatusEventHandle(), nullptr);
    EXPECT_EQ(End(), S_OK);

    // A job that three Get-Jobs do not find: 1, last error 0x50B, the piece sent all the same.
    Fresh();
    On(kGetJobs, HttpAnswer::Ok(JobReply("")));
    SetLastError(0);
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(GetLastError(), 0x50Bu);
    const auto asked = ExchangesOf(kGetJobs);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(Contains(asked[0].body, "not-completed"));
    EXPECT_TRUE(Contains(asked[1].body, "not-completed"));
    EXPECT_FALSE(Contains(asked[2].body, "not-completed"));
    EXPECT_EQ(End(), S_OK);
}

} // namespace
