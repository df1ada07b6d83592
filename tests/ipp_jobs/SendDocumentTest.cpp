// A document streamed into a job through one Send-Document request. What each failure on the way
// gives is in the fault table of the print jobs, beside those of whole and streamed print jobs.
#include "tests/ipp_jobs/JobsFixture.h"

using namespace JobsFixture;

namespace {

constexpr int kStreamed = 0; // the exchange of a streamed body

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
