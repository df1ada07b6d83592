// Get-Jobs into a caller's response object: the user's jobs, or every user's (GetJobsOnPrinter).
#include "tests/ipp_jobs/JobsFixture.h"

using namespace JobsFixture;

namespace {

constexpr int kGetJobs = 0x000A;

Bytes UserFilter(const std::string& user)
{
    return IppBytes::Value(IppBytes::kName, "requesting-user-name", user) +
           IppBytes::Value(IppBytes::kBoolean, "my-jobs", Bytes(1, '\x01'));
}

Bytes WhichJobs(const std::string& which)
{
    return IppBytes::Value(IppBytes::kKeyword, "which-jobs", which) +
           IppBytes::Value(IppBytes::kKeyword, "requested-attributes", "all");
}

class GetJobs : public JobsTest
{
protected:
    HRESULT Own(bool completed) { return Impl(provider)->GetJobs(request.get(), response.get(), completed); }
};

TEST_F(GetJobs, WithoutARequestingUserNothingIsSent)
{
    On(kGetJobs, HttpAnswer::Ok(JobReply(Job(7, 5, "job-printing"))));
    EXPECT_EQ(Own(false), E_FAIL);
    EXPECT_EQ(Impl(provider)->GetJobs(nullptr, response.get(), false), E_FAIL);
    request->SetRequestingUserName("ann");
    EXPECT_EQ(Impl(provider)->GetJobs(request.get(), nullptr, false), E_FAIL);
    EXPECT_TRUE(device.Exchanges().empty());
}

// The list flag picks which-jobs; the user's filter goes with the request, and the first listed job
// fills the response.
TEST_F(GetJobs, TheUsersListFillsTheResponseWithItsJob)
{
    struct Case
    {
        bool completed;
        const char* which;
        int state;
        const char* stateWord;
    } cases[] = {{false, "not-completed", 5, "Processing"}, {true, "completed", 9, "Completed"}};
    request->SetRequestingUserName("ann");
    for (const Case& c : cases) {
        device.ClearExchanges();
        On(kGetJobs, HttpAnswer::Ok(JobReply(Job(7, c.state, "job-printing"))));
        response.reset(CreateIPPResponse());
        EXPECT_EQ(Own(c.completed), S_OK) << c.which;
        const auto sent = ExchangesOf(kGetJobs);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(Contains(sent[0].body, UserFilter("ann") + WhichJobs(c.which))) << c.which;
        EXPECT_EQ(Text(response->GetJobURI()), "ipp://127.0.0.1/jobs/7");
        EXPECT_EQ(response->GetJobID(), 7);
        EXPECT_EQ(Text(response->GetJobState()), c.stateWord);
        EXPECT_EQ(Text(response->GetSuccessStatus()), "0");
    }
}

// An empty list is "not found" (1), told apart from a failed exchange (E_FAIL).
TEST_F(GetJobs, EachReplyGivesItsResult)
{
    struct Case
    {
        const char* name;
        HttpAnswer answer;
        HRESULT expected;
    } cases[] = {
        {"empty list", HttpAnswer::Ok(JobReply("")), 1},
        {"job without the asked attribute",
         HttpAnswer::Ok(JobReply(IppBytes::Int(IppBytes::kInteger, "job-id", 7))), 1},
        {"HTTP 500", HttpAnswer::Status(500), E_FAIL},
        {"transport failure", HttpAnswer::TransportFailure(12029), E_FAIL},
        {"garbage", HttpAnswer::Ok("\x02\x00"), E_FAIL},
        {"listed job", HttpAnswer::Ok(JobReply(Job(3, 4, "none"))), S_OK},
    };
    request->SetRequestingUserName("ann");
    for (const Case& c : cases) {
        On(kGetJobs, c.answer);
        EXPECT_EQ(Own(false), c.expected) << c.name;
        ExpectRequestsGivenBack(c.name);
    }
}

// An empty user name asks for every user's jobs rather than refusing.
TEST_F(GetJobs, AnEmptyUserNameAsksWithoutTheFilter)
{
    On(kGetJobs, HttpAnswer::Ok(JobReply(Job(3, 4, "none"))));
    request->SetRequestingUserName("");
    EXPECT_EQ(Own(true), S_OK);
    const auto sent = ExchangesOf(kGetJobs);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(Contains(sent[0].body, "my-jobs"));
    EXPECT_TRUE(Contains(sent[0].body, WhichJobs("completed")));
}

TEST_F(GetJobs, OnPrinterListsEveryUsersJobsWhateverTheRequestNames)
{
    On(kGetJobs, HttpAnswer::Ok(JobReply(Job(11, 3, "none"))));
    request->SetRequestingUserName("ann");
    EXPECT_EQ(provider->GetJobsOnPrinter(request.get(), response.get(), false), S_OK);
    EXPECT_EQ(response->GetJobID(), 11);
    EXPECT_EQ(Text(response->GetJobState()), "Pending");
    On(kGetJobs, HttpAnswer::Ok(JobReply("")));
    EXPECT_EQ(provider->GetJobsOnPrinter(request.get(), response.get(), true), 1);
    On(kGetJobs, HttpAnswer::Status(503));
    EXPECT_EQ(provider->GetJobsOnPrinter(request.get(), response.get(), true), E_FAIL);
    EXPECT_EQ(provider->GetJobsOnPrinter(nullptr, response.get(), true), E_FAIL);
    const auto sent = ExchangesOf(kGetJobs);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(Contains(sent[0].body, "requesting-user-name"));
    EXPECT_TRUE(Contains(sent[0].body, WhichJobs("not-completed")));
    EXPECT_TRUE(Contains(sent[1].body, WhichJobs("completed")));
}

} // namespace
