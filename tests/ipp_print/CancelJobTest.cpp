// Cancel-Job: which job it cancels, what it returns, and that it is safe from another thread at any
// moment of a streamed job, also with two providers printing at once.
#include "tests/ipp_print/PrintFixture.h"

using namespace PrintFixture;

namespace {

// Plays a scripted printer against one provider and reads the job-uri of the Cancel-Job off the
// wire. SetUp scripts a successful reply and names a user; a test then changes the Get-Jobs
// answer, the request or the stream, and Cancel sends the shared request. CancelledUri needs
// exactly one Cancel-Job on record, so tests start afresh between cancels. The threaded tests run
// Cancel beside a thread that is writing a body.
class CancelJob : public PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // set-up would go on for a skipped test.
        if (IsSkipped()) {
            return;
        }
        On(kCancelJob, Status(0));
        canceller->SetRequestingUserName("ann");
    }
    HRESULT Cancel() { return provider->CancelJob(canceller.get(), cancelled.get()); }
    // The job-uri of the one Cancel-Job sent; empty when none was.
    std::string CancelledUri() const
    {
        const auto sent = ExchangesOf(kCancelJob);
        // Two cancels also give the empty string, so a repeated Cancel-Job fails the comparison
        // just as a missing one does.
        if (sent.size() != 1) {
            return "";
        }
        const std::string& body = sent[0].body;
        const std::string prefix = "ipp://127.0.0.1/jobs/";
        const std::size_t at = body.find(prefix);
        // Takes two digits after the prefix, so ids checked through this helper must have two, as
        // 31, 47, 55 and 61 do.
        return at == std::string::npos ? "" : body.substr(at, prefix.size() + 2);
    }

    Request canceller{CreateIPPRequest()};
    Response cancelled{CreateIPPResponse()};
};

TEST_F(CancelJob, CancelsTheNamedJobElseTheOwnStreamElseTheFirstListed)
{
    // The newest job (47) is not the first listed (31), so the expected uri shows which of the two
    // rules chose it.
    const Bytes listed = JobList({Job(31, 5, "job-printing"), Job(47, 3, "none")});
    On(kGetJobs, HttpAnswer::Ok(listed));

    canceller->SetJobURI(JobUri(55).c_str());
    EXPECT_EQ(Cancel(), S_OK);
    EXPECT_EQ(CancelledUri(), JobUri(55));
    EXPECT_EQ(Text(canceller->GetJobURI()), JobUri(55)) << "the request keeps the job it names";

    Fresh();
    // A new request carries no job-uri; with the old one, job 55 would be named again and the own
    // stream never considered.
    canceller.reset(CreateIPPRequest());
    canceller->SetRequestingUserName("ann");
    ASSERT_EQ(Start(), S_OK);
    EXPECT_EQ(Cancel(), S_OK);
    EXPECT_EQ(CancelledUri(), JobUri(47)) << "the newest job that the stream's confirmation found";
    EXPECT_EQ(End(), kDeviceCanceled);

    Fresh();
    canceller.reset(CreateIPPRequest());
    canceller->SetRequestingUserName("ann");
    EXPECT_EQ(Cancel(), S_OK);
    EXPECT_EQ(CancelledUri(), JobUri(31)) << "without a job of its own, the first listed";
}

TEST_F(CancelJob, ItsResultSaysWhetherThePrinterCancelled)
{
    // The results divide after the second row: 0x0404 gives S_OK as status 0 does, since the job
    // is over either way, while every later row gives E_FAIL.
    struct Case
    {
        const char* name;
        HttpAnswer reply;
        HRESULT expected;
    } cases[] = {
        {"cancelled", Status(0), S_OK},
        {"already ended", Status(0x0404), S_OK},
        {"refused", Status(0x0401), E_FAIL},
        {"not-possible", Status(0x040C), E_FAIL},
        {"http 500", HttpAnswer::Status(500), E_FAIL},
        {"garbage", HttpAnswer::Ok("\x02"), E_FAIL},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the count of one below is this row's alone and shows that a
        // refusal is not tried again.
        device.ClearExchanges();
        On(kCancelJob, c.reply);
        canceller->SetJobURI(JobUri(42).c_str());
        EXPECT_EQ(Cancel(), c.expected) << c.name;
        EXPECT_EQ(ExchangesOf(kCancelJob).size(), 1u) << c.name;
        ExpectRequestsGivenBack(c.name);
    }
}

TEST_F(CancelJob, NothingIsCancelledWithoutAUserOrWithoutJobs)
{
    On(kGetJobs, HttpAnswer::Ok(JobReply("")));
    EXPECT_EQ(Cancel(), 1) << "no not-completed job";
    canceller->SetRequestingUserName("");
    // The job list is still empty here, yet the result is E_FAIL and not 1: a missing user
    // outweighs an empty list.
    EXPECT_EQ(Cancel(), E_FAIL);
    EXPECT_TRUE(ExchangesOf(kCancelJob).empty());
}

// A cancel at varied moments of a streamed job on another thread: every call ends, every result is
// one of the job's, and every request is given back.
TEST_F(CancelJob, IsSafeFromAnotherThreadAtAnyMoment)
{
    auto timings = Impl(provider)->Timings();
    // With no pause between polls, both watches are busy while the cancel arrives.
    timings.jobsPoll = 0;
    timings.printerPoll = 0;
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        Fresh();
        Impl(provider)->SetPrintTimings(timings);
        canceller.reset(CreateIPPRequest());
        canceller->SetRequestingUserName("ann");
        std::vector<HRESULT> printed;
        HRESULT cancelResult = S_OK;
        std::atomic<int> step{0};
        std::thread printing([&] {
            printed.push_back(Start());
            for (int piece = 0; piece < 6; ++piece) {
                // Published before the write, so the cancel can overlap the piece and not merely
                // follow it.
                step.store(piece + 1);
                printed.push_back(Piece());
            }
            printed.push_back(End());
        });
        const bool ended = FinishesWithin(60000, [&] {
            // Spreads the cancel over the job: round 0 does not wait even for Start, round 6 waits
            // until the sixth piece is due, round 7 begins again. The step reaches 6, so the wait
            // ends.
            while (step.load() < round % 7) {
                Sleep(0);
            }
            cancelResult = Cancel();
        });
        // Joined before the assertion, which may leave the function: destroying a thread that is
        // still joinable ends the process. The join also makes the results readable here.
        printing.join();
        ASSERT_TRUE(ended) << "round " << round;
        for (HRESULT result : printed) {
            EXPECT_TRUE(result == S_OK || result == kDeviceCanceled || result == E_FAIL || result == 1)
                << "round " << round << ": 0x" << std::hex << result;
        }
        // 1 is allowed because an early cancel may find no job to cancel.
        EXPECT_TRUE(cancelResult == S_OK || cancelResult == 1) << "round " << round;
        provider->Dispose();
        provider = nullptr;
        EXPECT_EQ(device.LiveRequests(), 0) << "round " << round;
        provider = Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print");
    }
}

// One provider's cancel ends its own job only: the other's stream goes on to its end.
TEST_F(CancelJob, TwoProvidersPrintAtOnceAndOneIsCancelled)
{
    On(kGetJobs, [](const HttpExchange& exchange) {
        // The user name in the request decides the job, so each provider takes a different one for
        // its own: 61 for ann, 62 for bob.
        const bool bob = Contains(exchange.body, "bob");
        return HttpAnswer::Ok(JobList({Job(bob ? 62 : 61, 5, "job-printing")}));
    });
    Kaltrix::IPPProvider* other = Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print");
    ASSERT_NE(other, nullptr);
    auto timings = Impl(provider)->Timings();
    timings.jobsPoll = 0;
    Impl(provider)->SetPrintTimings(timings);
    Impl(other)->SetPrintTimings(timings);
    Request bobs(CreateIPPRequest());
    Response bobsResponse(CreateIPPResponse());
    bobs->SetRequestingUserName("bob");
    const std::string piece = "bob's piece";
    auto write = [&](int count) {
        return other->PrintJobWrite(bobs.get(), bobsResponse.get(),
                                    reinterpret_cast<const BYTE*>(piece.data()), count);
    };
    ASSERT_EQ(other->PrintJob(bobs.get(), bobsResponse.get(), reinterpret_cast<const BYTE*>(piece.data()),
                              static_cast<int>(piece.size()), true),
              S_OK);
    ASSERT_EQ(Start(), S_OK);
    std::vector<HRESULT> bobsResults;
    std::thread bobPrints([&] {
        for (int i = 0; i < 20; ++i) {
            bobsResults.push_back(write(static_cast<int>(piece.size())));
        }
    });
    // Sent while bob's thread may still be writing, so a cancel that reached beyond ann's job
    // would show in bob's results.
    EXPECT_EQ(Cancel(), S_OK);
    bobPrints.join();
    EXPECT_EQ(CancelledUri(), JobUri(61));
    EXPECT_EQ(Piece(), kDeviceCanceled);
    for (HRESULT result : bobsResults) {
        EXPECT_EQ(result, S_OK);
    }
    // A count of 0 ends bob's body; S_OK shows that his job was accepted after ann's was
    // cancelled.
    EXPECT_EQ(write(0), S_OK);
    other->Dispose();
}

} // namespace
