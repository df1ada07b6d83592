// The job operations of one exchange each, the authorization exchange, and the provider's accessors.
#include "tests/ipp_jobs/JobsFixture.h"

using namespace JobsFixture;

namespace {

constexpr int kPrintJob = 0x0002, kPrintUri = 0x0003, kValidateJob = 0x0004, kCreateJob = 0x0005,
              kSendUri = 0x0007, kGetJobAttributes = 0x0009, kGetJobs = 0x000A;

using Operation = HRESULT (*)(Kaltrix::IPPProvider*, Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*);

struct OneShot
{
    const char* name;
    int code; // on the wire
    Operation call;
};

const OneShot kPrintUriOp{"PrintUri", kPrintUri, [](auto* p, auto* q, auto* r) { return p->PrintUri(q, r); }};
const OneShot kSendUriOp{"SendURI", kSendUri, [](auto* p, auto* q, auto* r) { return p->SendURI(q, r); }};
const OneShot kCreateJobOp{"CreateJob", kCreateJob,
                           [](auto* p, auto* q, auto* r) { return p->CreateJob(q, r); }};
const OneShot kValidateJobOp{"ValidateJob", kValidateJob,
                             [](auto* p, auto* q, auto* r) { return p->ValidateJob(q, r); }};
const OneShot kGetJobAttributesOp{"GetJobAttributes", kGetJobAttributes,
                                  [](auto* p, auto* q, auto* r) { return p->GetJobAttributes(q, r); }};
const OneShot kRequestAuthorizationOp{"RequestAuthorization", kPrintJob, [](auto* p, auto* q, auto* r) {
                                          return p->RequestAuthorization(q, r);
                                      }};

// A request that every operation accepts.
void FillRequest(Kaltrix::IPPRequestBase* request)
{
    request->SetDocumentUri("http://127.0.0.1/doc.pdf");
    request->SetJobName("Report");
    request->SetJobURI("ipp://127.0.0.1/jobs/42");
    request->SetRequestingUserName("ann");
}

HttpAnswer Reply(std::uint16_t status)
{
    return HttpAnswer::Ok(JobReply(Job(42, 3, "none"), status));
}

class OneShots : public JobsTest
{
protected:
    HRESULT Call(const OneShot& op) { return op.call(provider, request.get(), response.get()); }
};

TEST_F(OneShots, ARequestWithoutWhatTheOperationNeedsIsRefusedUnsent)
{
    struct Case
    {
        const OneShot& op;
        void (*unset)(Kaltrix::IPPRequestBase*);
    } cases[] = {
        {kPrintUriOp, [](Kaltrix::IPPRequestBase* r) { r->SetDocumentUri(""); }},
        {kSendUriOp, [](Kaltrix::IPPRequestBase* r) { r->SetDocumentUri(nullptr); }},
        {kCreateJobOp, [](Kaltrix::IPPRequestBase* r) { r->SetJobName(""); }},
        {kGetJobAttributesOp, [](Kaltrix::IPPRequestBase* r) { r->SetJobURI(nullptr); }},
    };
    for (const Case& c : cases) {
        request.reset(CreateIPPRequest());
        FillRequest(request.get());
        c.unset(request.get());
        EXPECT_EQ(Call(c.op), E_FAIL) << c.op.name;
    }
    FillRequest(request.get());
    for (const OneShot* op : {&kPrintUriOp, &kSendUriOp, &kCreateJobOp, &kValidateJobOp, &kGetJobAttributesOp,
                              &kRequestAuthorizationOp}) {
        EXPECT_EQ(op->call(provider, nullptr, response.get()), E_FAIL) << op->name;
        SetLastError(0);
        EXPECT_EQ(op->call(provider, request.get(), nullptr), E_FAIL) << op->name;
    }
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)); // RequestAuthorization's
    EXPECT_EQ(device.RequestsMade(), heldByProvider);
}

// These three leave the IPP status to the response object; only exchange and decoding can fail them.
TEST_F(OneShots, PrintUriSendUriAndCreateJobLeaveTheStatusToTheResponse)
{
    FillRequest(request.get());
    for (const OneShot* op : {&kPrintUriOp, &kSendUriOp, &kCreateJobOp}) {
        struct Case
        {
            const char* name;
            HttpAnswer answer;
            HRESULT expected;
            const char* status;
        } cases[] = {
            {"accepted", Reply(0), S_OK, "0"},
            {"refused", Reply(0x040A), S_OK, "1034"},
            {"HTTP 500", HttpAnswer::Status(500), E_FAIL, nullptr},
            {"garbage", HttpAnswer::Ok("\x02"), E_FAIL, nullptr},
        };
        for (const Case& c : cases) {
            device.ClearExchanges();
            response.reset(CreateIPPResponse());
            On(op->code, c.answer);
            EXPECT_EQ(Call(*op), c.expected) << op->name << ", " << c.name;
            EXPECT_EQ(ExchangesOf(op->code).size(), 1u) << op->name << ", " << c.name;
            if (c.status) {
                EXPECT_EQ(Text(response->GetSuccessStatus()), c.status) << op->name;
                EXPECT_EQ(response->GetJobID(), 42) << op->name;
            }
            ExpectRequestsGivenBack(c.name);
        }
    }
}

TEST_F(OneShots, ValidateJobJudgesTheStatus)
{
    struct Case
    {
        const char* name;
        HttpAnswer answer;
        HRESULT expected;
        DWORD winError;
    } cases[] = {
        {"successful-ok", Reply(0), S_OK, 0},
        {"client-error-bad-request", Reply(0x0400), 0x400, 0},
        {"server-error-busy", Reply(0x0507), 0x507, 0},
        {"server-error-job-canceled", Reply(0x0508), E_FAIL, 0},
        {"successful-ok-ignored-or-substituted-attributes", Reply(0x0001), E_FAIL, 0},
        {"client-error-document-format-not-supported", Reply(0x040A), E_FAIL, 0},
        {"garbage", HttpAnswer::Ok("\x02\x00\x00\x00"), E_FAIL, 0},
        {"HTTP 404", HttpAnswer::Status(404), E_FAIL, 0x80190194},
    };
    FillRequest(request.get());
    for (const Case& c : cases) {
        provider->SetWinErrorCode(0);
        On(kValidateJob, c.answer);
        EXPECT_EQ(Call(kValidateJobOp), c.expected) << c.name;
        EXPECT_EQ(provider->GetWinErrorCode(), c.winError) << c.name;
    }
}

// Create-Job and Validate-Job keep what a 401 says; the description is handed out with its length.
TEST_F(OneShots, ABearerChallengeOfA401IsKeptForTheCaller)
{
    HttpAnswer challenge = HttpAnswer::Status(401);
    challenge.headers[L"WWW-Authenticate"] =
        L"Bearer error=\"invalid_token\", error_description=\"token gone\"";
    FillRequest(request.get());
    for (const OneShot* op : {&kCreateJobOp, &kValidateJobOp}) {
        On(op->code, challenge);
        EXPECT_EQ(Call(*op), E_FAIL) << op->name;
        EXPECT_EQ(provider->GetWinErrorCode(), 0x80190191u) << op->name;
        EXPECT_EQ(provider->GetExpectedAuthScheme(), 5) << op->name;
        wchar_t small[4] = {L'x', L'x', L'x', 0};
        DWORD length = 0;
        EXPECT_EQ(provider->GetAuthSchemeError(small, 4, &length), 2) << op->name;
        EXPECT_EQ(length, 10u);
        EXPECT_EQ(std::wstring(small), L"xxx");
        wchar_t room[11] = {};
        EXPECT_EQ(provider->GetAuthSchemeError(room, 11, &length), 2);
        EXPECT_EQ(std::wstring(room), L"token gone");
        // Without a place for the length nothing is written.
        wchar_t untouched[11] = {L'u', 0};
        EXPECT_EQ(provider->GetAuthSchemeError(untouched, 11, nullptr), 2);
        EXPECT_EQ(std::wstring(untouched), L"u");
    }
}

TEST_F(OneShots, ABearerChallengeWithoutInvalidTokenAsksOnlyForTheScheme)
{
    HttpAnswer challenge = HttpAnswer::Status(401);
    challenge.headers[L"WWW-Authenticate"] = L"Bearer realm=\"print\"";
    On(kCreateJob, challenge);
    FillRequest(request.get());
    EXPECT_EQ(Call(kCreateJobOp), E_FAIL);
    EXPECT_EQ(provider->GetExpectedAuthScheme(), 5);
    DWORD length = 77;
    wchar_t buffer[8] = {};
    EXPECT_EQ(provider->GetAuthSchemeError(buffer, 8, &length), 0);
    EXPECT_EQ(length, 77u);
}

TEST_F(OneShots, GetJobAttributesAsksForEverythingOfTheRequestsJob)
{
    FillRequest(request.get());
    struct Case
    {
        const char* name;
        HttpAnswer answer;
        HRESULT expected;
    } cases[] = {
        {"successful-ok", Reply(0), S_OK},
        {"client-error-not-found", Reply(0x0406), E_FAIL},
        {"client-error-gone", Reply(0x0404), S_OK},
        {"HTTP 500", HttpAnswer::Status(500), E_FAIL},
    };
    for (const Case& c : cases) {
        On(kGetJobAttributes, c.answer);
        EXPECT_EQ(Call(kGetJobAttributesOp), c.expected) << c.name;
    }
    const auto sent = ExchangesOf(kGetJobAttributes);
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(
        Contains(sent[0].body, IppBytes::Value(IppBytes::kUri, "job-uri", "ipp://127.0.0.1/jobs/42") +
                                   IppBytes::Value(IppBytes::kKeyword, "requested-attributes", "all")));
    EXPECT_FALSE(Contains(sent[0].body, "printer-uri"));
}

TEST_F(OneShots, TheAuthorizationHandedOutGoesWithTheNextDocument)
{
    HttpAnswer granted = Reply(0);
    granted.headers[L"Authorization"] = L"Bearer granted";
    On(kPrintJob, granted);
    On(0, HttpAnswer::Ok(JobReply("")));
    FillRequest(request.get());
    ASSERT_EQ(Call(kRequestAuthorizationOp), S_OK);
    EXPECT_EQ(request->GetAuthorizationHeader(), L"Bearer granted");
    const auto asked = ExchangesOf(kPrintJob);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].streamed);
    const BYTE piece[] = {'x'};
    ASSERT_EQ(provider->SendDocument(request.get(), response.get(), piece, 1), S_OK);
    ASSERT_EQ(provider->SendDocumentWrite(request.get(), response.get(), nullptr, 0), S_OK);
    const auto documents = ExchangesOf(0);
    ASSERT_EQ(documents.size(), 1u);
    const auto& headers = documents[0].headers;
    EXPECT_NE(std::find(headers.begin(), headers.end(),
                        std::make_pair(std::wstring(L"Authorization"), std::wstring(L"Bearer granted"))),
              headers.end());
}

TEST_F(OneShots, AFailedAuthorizationSaysWhyInTheLastError)
{
    FillRequest(request.get());
    struct Case
    {
        const char* name;
        HttpAnswer answer;
        DWORD lastError;
    } cases[] = {
        {"HTTP 401", HttpAnswer::Status(401), 401},
        {"garbage", HttpAnswer::Ok("\x02\x00"), 0x500},
    };
    for (const Case& c : cases) {
        On(kPrintJob, c.answer);
        SetLastError(0);
        EXPECT_EQ(Call(kRequestAuthorizationOp), E_FAIL) << c.name;
        EXPECT_EQ(GetLastError(), c.lastError) << c.name;
        EXPECT_TRUE(request->GetAuthorizationHeader().empty());
    }
}

TEST_F(OneShots, ANewProviderHasItsDefaults)
{
    DWORD t[3] = {};
    Impl(provider)->GetWinHttpTimeOuts(&t[0], &t[1], &t[2]);
    EXPECT_EQ(std::vector<DWORD>(t, t + 3), (std::vector<DWORD>{30000, 30000, 30000}));
    provider->SetWinHttpTimeOuts(1, 2, 3);
    Impl(provider)->GetWinHttpTimeOuts(&t[0], &t[1], &t[2]);
    EXPECT_EQ(std::vector<DWORD>(t, t + 3), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_EQ(provider->GetExpectedAuthScheme(), 0);
    EXPECT_EQ(provider->GetAuthSchemeError(nullptr, 0, nullptr), 0);
    EXPECT_EQ(provider->GetWinErrorCode(), 0u);
}

// ---- A secure provider: every exchange carries the certificate flags of its creation, so that a
// printer that signs its own certificate answers each of them.

class SecureOneShots : public OneShots
{
protected:
    void SetUp() override
    {
        ProviderTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        device.SetHandler([this](const HttpExchange& exchange) { return Route(exchange); });
        provider =
            Kaltrix::CreateSecureIPPPrintProvider(device.Address(), L"ipps://127.0.0.1/ipp/print", 0x3100);
        ASSERT_NE(provider, nullptr);
        device.ClearExchanges();
        heldByProvider = device.LiveRequests();
        request.reset(CreateIPPRequest());
        response.reset(CreateIPPResponse());
    }
};

TEST_F(SecureOneShots, EveryJobExchangeCarriesTheCreationsCertificateFlags)
{
    struct Case
    {
        const OneShot& op;
        DWORD flags;
    } cases[] = {
        {kPrintUriOp, 0x3100},    {kSendUriOp, 0x3100},          {kCreateJobOp, 0x3100},
        {kValidateJobOp, 0x3100}, {kGetJobAttributesOp, 0x3100}, {kRequestAuthorizationOp, 0x3100},
    };
    FillRequest(request.get());
    for (const Case& c : cases) {
        device.ClearExchanges();
        On(c.op.code, Reply(0));
        EXPECT_EQ(Call(c.op), S_OK) << c.op.name;
        const auto sent = ExchangesOf(c.op.code);
        ASSERT_EQ(sent.size(), 1u) << c.op.name;
        EXPECT_EQ(sent[0].certIgnoreFlags, c.flags) << c.op.name;
        // Get-Job-Attributes names the job alone.
        EXPECT_EQ(Contains(sent[0].body, "ipps://127.0.0.1"), c.op.code != kGetJobAttributes) << c.op.name;
    }
    device.ClearExchanges();
    On(kGetJobs, Reply(0));
    EXPECT_EQ(provider->GetJobsOnPrinter(request.get(), response.get(), false), S_OK);
    ASSERT_EQ(ExchangesOf(kGetJobs).size(), 1u);
    EXPECT_EQ(ExchangesOf(kGetJobs)[0].certIgnoreFlags, 0x3100u);
    // The poll of the jobs thread.
    device.ClearExchanges();
    EXPECT_EQ(Impl(provider)->GetJobs(false), 1);
    ASSERT_EQ(ExchangesOf(kGetJobs).size(), 1u);
    EXPECT_EQ(ExchangesOf(kGetJobs)[0].certIgnoreFlags, 0x3100u) << "the job poll";
}

} // namespace

namespace {

// Neither exchange takes the place of the streamed job's request, so its next pieces still go out.
TEST_F(OneShots, GetJobAttributesAndTheAuthorizationLeaveAStreamedPrintJobAlone)
{
    On(kGetPrinterAttributes,
       HttpAnswer::Ok(ProviderFixture::PrinterReply({}, IppBytes::Int(IppBytes::kEnum, "printer-state", 3))));
    On(kGetJobAttributes, Reply(0));
    On(kPrintJob, Reply(0));
    On(0, Reply(0));
    request->SetJobURI("ipp://127.0.0.1/jobs/42"); // no user: the job starts no polling
    const BYTE first[] = {'a', 'b'}, next[] = {'c'};
    ASSERT_EQ(provider->PrintJob(request.get(), response.get(), first, 2, true), S_OK);
    EXPECT_EQ(provider->GetJobAttributes(request.get(), response.get()), S_OK);
    EXPECT_EQ(provider->RequestAuthorization(request.get(), response.get()), S_OK);
    EXPECT_EQ(provider->PrintJobWrite(request.get(), response.get(), next, 1), S_OK);
    EXPECT_EQ(provider->PrintJobWrite(request.get(), response.get(), nullptr, 0), S_OK);
    const auto streamed = ExchangesOf(0);
    ASSERT_EQ(streamed.size(), 1u);
    ASSERT_EQ(streamed[0].pieces.size(), 3u);
    EXPECT_EQ(streamed[0].pieces[1], "1\r\nc\r\n");
}

} // namespace
