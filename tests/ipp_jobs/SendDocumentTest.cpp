// A document streamed into a job through one Send-Document request, and what each failure on the way
// gives: only a document that the printer took ends with 0, and every host request is given back.
#include "tests/ipp_jobs/JobsFixture.h"

using namespace JobsFixture;

namespace {

constexpr int kGetJobs = 0x000A;
constexpr int kStreamed = 0; // the exchange of a streamed body
constexpr HRESULT kDeviceCanceled = static_cast<HRESULT>(0x902A010A);

const BYTE kFirst[] = {'a', 'b', 'c'};
const BYTE kNext[] = {'d', 'e', 'f', 'g'};

class SendDocument : public JobsTest
{
protected:
    void NameJob()
    {
        request->SetJobID(42);
        request->SetRequestingUserName("ann");
    }
    HRESULT Start() { return provider->SendDocument(request.get(), response.get(), kFirst, sizeof kFirst); }
    HRESULT Piece()
    {
        return provider->SendDocumentWrite(request.get(), response.get(), kNext, sizeof kNext);
    }
    HRESULT End() { return provider->SendDocumentWrite(request.get(), response.get(), nullptr, 0); }
    std::vector<HttpExchange> Streamed() const { return ExchangesOf(kStreamed); }
};

TEST_F(SendDocument, TheWholeDocumentGoesThroughOneRequestInChunks)
{
    On(kStreamed, HttpAnswer::Ok(JobReply(Job(42, 5, "job-printing"))));
    NameJob();
    request->SetAuthorizationHeader(L"Bearer handed-out");
    ASSERT_EQ(Start(), S_OK);
    ASSERT_EQ(Piece(), S_OK);
    ASSERT_EQ(End(), S_OK);
    const auto streamed = Streamed();
    ASSERT_EQ(streamed.size(), 1u);
    const auto& pieces = streamed[0].pieces;
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(pieces[0][pieces[0].find("\r\n") + 2 + 3]), 0x06u); // Send-Document
    EXPECT_TRUE(Contains(pieces[0], IppBytes::Int(IppBytes::kInteger, "job-id", 42)));
    EXPECT_EQ(pieces[0].substr(pieces[0].size() - 5), "abc\r\n");
    EXPECT_EQ(pieces[1], "4\r\ndefg\r\n");
    EXPECT_EQ(pieces[2], "0\r\n\r\n");
    const auto& headers = streamed[0].headers;
    EXPECT_NE(std::find(headers.begin(), headers.end(),
                        std::make_pair(std::wstring(L"Authorization"), std::wstring(L"Bearer handed-out"))),
              headers.end());
    EXPECT_EQ(Text(response->GetSuccessStatus()), "0");
    EXPECT_EQ(response->GetJobID(), 42);
    EXPECT_EQ(End(), E_FAIL); // the document has ended
}

// Any one of user, job ID and last-document lets the document go; none of them is refused.
TEST_F(SendDocument, AJobMustBeNamedAndAPieceGiven)
{
    On(kStreamed, HttpAnswer::Ok(JobReply("")));
    const long made = device.RequestsMade();
    EXPECT_EQ(Start(), E_FAIL);
    request->SetJobID(5);
    SetLastError(0);
    EXPECT_EQ(provider->SendDocument(request.get(), response.get(), kFirst, 0), E_FAIL);
    EXPECT_EQ(GetLastError(), 0x5B6u);
    EXPECT_EQ(provider->SendDocument(request.get(), nullptr, kFirst, 1), E_FAIL);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(provider->SendDocument(request.get(), response.get(), nullptr, 1), E_FAIL);
    EXPECT_EQ(provider->SendDocument(nullptr, response.get(), kFirst, 1), E_FAIL);
    EXPECT_EQ(device.RequestsMade(), made);
    EXPECT_EQ(Start(), S_OK);
    EXPECT_EQ(End(), S_OK);
    for (auto set : {+[](Kaltrix::IPPRequestBase* r) { r->SetLastDocument(true); },
                     +[](Kaltrix::IPPRequestBase* r) { r->SetRequestingUserName("ann"); }}) {
        request.reset(CreateIPPRequest());
        set(request.get());
        EXPECT_EQ(Start(), S_OK);
        EXPECT_EQ(End(), S_OK);
    }
    EXPECT_EQ(Streamed().size(), 3u);
}

// Without an open document a write sends nothing, so no fragment becomes a document of its own.
TEST_F(SendDocument, AWriteWithoutAnOpenDocumentOpensNoRequest)
{
    NameJob();
    const long made = device.RequestsMade();
    EXPECT_EQ(Piece(), E_FAIL);
    EXPECT_EQ(End(), E_FAIL);
    EXPECT_EQ(device.RequestsMade(), made);
    ASSERT_EQ(Start(), S_OK);
    EXPECT_EQ(provider->SendDocumentWrite(nullptr, response.get(), kNext, 1), E_FAIL);
    EXPECT_EQ(provider->SendDocumentWrite(request.get(), response.get(), nullptr, 1), E_FAIL);
    EXPECT_EQ(provider->SendDocumentWrite(request.get(), response.get(), kNext, -1), E_FAIL);
    EXPECT_EQ(Piece(), S_OK); // the document is still open
}

TEST_F(SendDocument, ANewDocumentGivesBackTheOpenOnesRequest)
{
    On(kStreamed, HttpAnswer::Ok(JobReply("")));
    NameJob();
    ASSERT_EQ(Start(), S_OK);
    ASSERT_EQ(Start(), S_OK);
    EXPECT_EQ(device.LiveRequests(), heldByProvider + 1);
    EXPECT_EQ(End(), S_OK);
    EXPECT_EQ(device.Unanswered().size(), 1u);
}

// ---- One fault at one stage of the document.

enum Stage
{
    AtStart,
    AtPiece,
    AtEnd
};

struct Fault
{
    const char* name;
    Stage stage;
    std::function<void(FakeHost::FakeDevice&)> inject;
    HttpAnswer reply;    // to the document's end
    HttpAnswer jobs;     // to each Get-Jobs after a failure
    HRESULT expected;    // of the stage that fails
    std::size_t getJobs; // Get-Jobs asked after the failure
    DWORD winError = 0;  // GetWinErrorCode afterwards
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

HttpAnswer Listed()
{
    return HttpAnswer::Ok(JobReply(Job(42, 5, "job-printing")));
}

HttpAnswer Unlisted()
{
    return HttpAnswer::Ok(JobReply(""));
}

HttpAnswer Status(std::uint16_t status)
{
    return HttpAnswer::Ok(JobReply("", status));
}

const auto kNothing = [](FakeHost::FakeDevice&) {};

const Fault kFaults[] = {
    {"BeginFails", AtStart, [](FakeHost::FakeDevice& d) { d.FailBeginRequest(E_FAIL, 12030); }, Status(0),
     Listed(), E_FAIL, 0, 12030},
    {"FirstWriteFails", AtStart, [](FakeHost::FakeDevice& d) { d.FailWriteData(0, E_FAIL, 12031); },
     Status(0), Listed(), E_FAIL, 0, 12031},
    {"PieceFailsWhileTheJobIsListed", AtPiece,
     [](FakeHost::FakeDevice& d) { d.FailWriteData(1, E_FAIL, 12030); }, Status(0), Listed(), kDeviceCanceled,
     1, 12030},
    {"PieceFailsAndTheJobIsGone", AtPiece, [](FakeHost::FakeDevice& d) { d.FailWriteData(1, E_FAIL, 12030); },
     Status(0), Unlisted(), 1, 2, 12030},
    {"PieceFailsAndGetJobsFails", AtPiece, [](FakeHost::FakeDevice& d) { d.FailWriteData(1, E_FAIL, 12030); },
     Status(0), HttpAnswer::Status(500), E_FAIL, 1, 12030},
    {"LastChunkFails", AtEnd, [](FakeHost::FakeDevice& d) { d.FailWriteData(2, E_FAIL, 12030); }, Status(0),
     Unlisted(), 1, 2, 12030},
    {"ReplyLost", AtEnd, kNothing, HttpAnswer::TransportFailure(12002), Listed(), 1, 0},
    {"Http401", AtEnd, kNothing, HttpAnswer::Status(401), Listed(), 0x402, 0},
    {"Http500WhileTheJobIsListed", AtEnd, kNothing, HttpAnswer::Status(500), Listed(), kDeviceCanceled, 1,
     500},
    {"Http500AndTheJobIsGone", AtEnd, kNothing, HttpAnswer::Status(500), Unlisted(), 1, 2, 500},
    {"GarbageReply", AtEnd, kNothing, HttpAnswer::Ok("\x02\x00\x00"), Listed(), E_FAIL, 0},
    {"ReplyWithoutABody", AtEnd, kNothing,
     [] {
         HttpAnswer a = HttpAnswer::Ok("");
         a.noBody = true;
         return a;
     }(),
     Listed(), kDeviceCanceled, 1, 200},
    {"BadRequest", AtEnd, kNothing, Status(0x0400), Listed(), 0x400, 0},
    {"Busy", AtEnd, kNothing, Status(0x0507), Listed(), 0x507, 0},
    {"JobCanceled", AtEnd, kNothing, Status(0x0508), Listed(), kDeviceCanceled, 0},
    {"OtherError", AtEnd, kNothing, Status(0x040A), Listed(), E_FAIL, 0},
    {"Accepted", AtEnd, kNothing, Status(0), Listed(), S_OK, 0},
};

class SendDocumentFault : public SendDocument, public testing::WithParamInterface<Fault>
{};

TEST_P(SendDocumentFault, GivesItsResultAndEveryRequestBack)
{
    const Fault& fault = GetParam();
    On(kStreamed, fault.reply);
    On(kGetJobs, fault.jobs);
    fault.inject(device);
    NameJob();
    HRESULT result = Start();
    if (fault.stage > AtStart) {
        ASSERT_EQ(result, S_OK);
        result = Piece();
    }
    if (fault.stage > AtPiece) {
        ASSERT_EQ(result, S_OK);
        result = End();
    }
    EXPECT_EQ(result, fault.expected);
    EXPECT_EQ(ExchangesOf(kGetJobs).size(), fault.getJobs);
    EXPECT_EQ(provider->GetWinErrorCode(), fault.winError);
    ExpectRequestsGivenBack();
    const long made = device.RequestsMade();
    EXPECT_EQ(Piece(), E_FAIL);
    EXPECT_EQ(device.RequestsMade(), made);
}

INSTANTIATE_TEST_SUITE_P(Stages, SendDocumentFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

// The challenge of a 401 to the document's end is the printer's; the result says 401.
TEST_F(SendDocument, A401AtTheEndIsToldApartFromOtherFailures)
{
    HttpAnswer challenge = HttpAnswer::Status(401);
    challenge.headers[L"WWW-Authenticate"] = L"Bearer error=\"invalid_token\", error_description=\"expired\"";
    challenge.authParameters = {{L"error", L"invalid_token"}, {L"error_description", L"expired"}};
    On(kStreamed, challenge);
    NameJob();
    request->SetAuthScheme(5);
    request->SetBearerToken(L"old-token");
    ASSERT_EQ(Start(), S_OK);
    EXPECT_EQ(End(), 0x402);
    const auto streamed = Streamed();
    ASSERT_EQ(streamed.size(), 1u);
    EXPECT_EQ(streamed[0].authScheme, 5);
    EXPECT_EQ(streamed[0].bearerToken, L"old-token");
}

} // namespace
