// The plain exchange: the request that reaches the device for every operation, the host calls that
// carry it, the port, and how each failure is reported.
#include "src/DataModel/IPPDirectRequest.h"
#include "tests/ipp_exchange/ExchangeFixture.h"
#include <functional>

namespace {

using namespace ExchangeFixture;
using WireBytes::Header;
using WireBytes::Integer;
using WireBytes::kEndTag;
using WireBytes::kJobAttributesTag;
using WireBytes::True;
using WireBytes::Value;

using Setup = std::function<void(Kaltrix::IPPOperations&, Kaltrix::IPPRequestBase&)>;

struct OperationCase
{
    const char* name;
    int operation;
    Setup setup;
    Bytes request; // the whole body that the device receives
};

void PrintTo(const OperationCase& c, std::ostream* os)
{
    *os << c.name;
}

const Bytes kDocument = WireBytes::Text("%PDF-1.7 a small document");
const Bytes kReportJobSet =
    Value(kName, "job-name", "Report") + kJobAttributesTag + Integer(kInteger, "copies", 1);
const Bytes kJobUri = Value(kUri, "job-uri", "ipp://10.0.0.7/jobs/42");

void ReportJob(Kaltrix::IPPOperations&, Kaltrix::IPPRequestBase& r)
{
    r.SetJobName("Report");
}

void ReportFromUri(Kaltrix::IPPOperations&, Kaltrix::IPPRequestBase& r)
{
    r.SetJobName("Report");
    r.SetDocumentUri("http://10.0.0.9/doc.pdf");
}

// Every operation carries the document bytes that were stored, but only Print-Job sends them.
const OperationCase kOperations[] = {
    {"PrintJobSendsItsSetAndTheDocument", 0x0002, ReportJob,
     Header(0x0002) + kReportJobSet + kEndTag + kDocument},
    {"PrintUriSendsTheDocumentUri", 0x0003, ReportFromUri,
     Header(0x0003) + Value(kUri, "document-uri", "http://10.0.0.9/doc.pdf") + kReportJobSet + kEndTag},
    {"ValidateJob", 0x0004, ReportJob, Header(0x0004) + kReportJobSet + kEndTag},
    {"CreateJob", 0x0005, ReportJob, Header(0x0005) + kReportJobSet + kEndTag},
    {"SendDocumentWithoutTheDocument", 0x0006,
     [](Kaltrix::IPPOperations&, Kaltrix::IPPRequestBase& r) { r.SetJobID(42); },
     Header(0x0006) + Integer(kInteger, "job-id", 42) + kEndTag},
    {"SendUri", 0x0007, ReportFromUri,
     Header(0x0007) + Value(kUri, "document-uri", "http://10.0.0.9/doc.pdf") + kReportJobSet + kEndTag},
    {"CancelJobWithoutPrinterUri", 0x0008,
     [](Kaltrix::IPPOperations&, Kaltrix::IPPRequestBase& r) { r.SetJobURI("ipp://10.0.0.7/jobs/42"); },
     Header(0x0008, false) + kJobUri + kEndTag},
    {"GetJobAttributesWithoutPrinterUri", 0x0009,
     [](Kaltrix::IPPOperations& o, Kaltrix::IPPRequestBase&) {
         o.SetJobURI("ipp://10.0.0.7/jobs/42");
         o.SetAttributeName("job-state");
     },
     Header(0x0009, false) + kJobUri + Value(kKeyword, "requested-attributes", "job-state") + kEndTag},
    {"GetJobsOfAUser", 0x000A,
     [](Kaltrix::IPPOperations& o, Kaltrix::IPPRequestBase&) {
         o.SetRequestedUserName("alice");
         o.SetAttributeName("job-state");
     },
     Header(0x000A) + Value(kName, "requesting-user-name", "alice") + True("my-jobs") +
         Value(kKeyword, "which-jobs", "completed") + Value(kKeyword, "requested-attributes", "all") +
         kEndTag},
    {"GetPrinterAttributes", 0x000B,
     [](Kaltrix::IPPOperations& o, Kaltrix::IPPRequestBase&) { o.SetAttributeName("printer-location"); },
     Header(0x000B) + Value(kKeyword, "requested-attributes", "printer-name") +
         Value(kKeyword, "", "printer-uri-supported") + Value(kKeyword, "", "printer-location") + kEndTag},
    {"TheAuthorizationExchangeIsAPrintJobWithoutTheDocument", 0x0032, ReportJob,
     Header(0x0002) + kReportJobSet + kEndTag},
    {"TheLastVendorOperationHasOnlyTheHeader", 0x4000, ReportJob, Header(0x4000) + kEndTag},
};

class EveryOperation : public Exchange, public testing::WithParamInterface<OperationCase>
{};

TEST_P(EveryOperation, ReachesTheDeviceByteForByte)
{
    const OperationCase& c = GetParam();
    c.setup(*operations, *request);
    StoreDocument(kDocument);
    device.Serve(631, kResourcePath, FakeHost::HttpAnswer::Ok(OkReply()));
    Kaltrix::HTTPResponse* response = nullptr;
    ASSERT_EQ(operations->SendIPPRequest(c.operation, &response, request.get(), false), S_OK);
    EXPECT_EQ(BytesOf(Answered().body), c.request);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(operations->ParseIPPResponse(response, nullptr), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Exchange, EveryOperation, testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exchange, CarriesTheRequestObjectsBearerTokenAndHeadersAfterTheFixedOnes)
{
    request->SetJobName("Report");
    request->SetAuthScheme(5);
    request->SetBearerToken(L"tok-123");
    request->AddExtraHTTPHeader(L"X-Job", L"7");
    request->AddExtraHTTPHeader(L"Accept-Language", L"de");
    operations->SetCertificateFlags(0x3300);
    device.Serve(631, kResourcePath, FakeHost::HttpAnswer::Ok(OkReply()));
    Kaltrix::HTTPResponse* response = nullptr;
    ASSERT_EQ(operations->SendIPPRequest(0x0002, &response, request.get(), false), S_OK);

    const FakeHost::HttpExchange sent = Answered();
    EXPECT_TRUE(sent.extended);
    EXPECT_EQ(sent.verb, L"POST");
    EXPECT_EQ(sent.path, kResourcePath);
    EXPECT_EQ(sent.contentType, L"application/ipp");
    EXPECT_EQ(sent.certIgnoreFlags, 0x3300u);
    EXPECT_EQ(sent.authScheme, 5);
    EXPECT_EQ(sent.bearerToken, L"tok-123");
    const std::vector<std::wstring> calls{
        L"SetVerb",       L"SetPath",        L"SetContentType", L"SetCertSecIgnoreFlags",
        L"SetAuthScheme", L"SetBearerToken", L"AddHeader",      L"AddHeader",
        L"AddHeader",     L"AddHeader",      L"AddHeader",      L"SetBody",
        L"GetResponse"};
    EXPECT_EQ(sent.calls, calls);
    const std::vector<std::pair<std::wstring, std::wstring>> headers{{L"Accept-Language", L"de"},
                                                                     {L"X-Job", L"7"},
                                                                     {L"Cache-Control", L"no-cache"},
                                                                     {L"Connection", L"Keep-Alive"},
                                                                     {L"Pragma", L"no-cache"}};
    EXPECT_EQ(sent.headers, headers);
    EXPECT_EQ(device.LiveRequests(), 1) << "the answered request lives with the response";
    operations.reset();
    EXPECT_EQ(device.LiveRequests(), 0);
}

TEST_F(Exchange, WithoutARequestObjectSendsNoHeadersNorToken)
{
    operations->SetAttributeName("printer-location");
    device.Serve(631, kResourcePath, FakeHost::HttpAnswer::Ok(OkReply()));
    Kaltrix::HTTPResponse* response = nullptr;
    ASSERT_EQ(operations->SendIPPRequest(0x000B, &response, nullptr, false), S_OK);
    const FakeHost::HttpExchange sent = Answered();
    EXPECT_TRUE(sent.headers.empty());
    EXPECT_EQ(sent.authScheme, 0);
}

TEST_F(Exchange, ValidateJobHandsTheRequestObjectsCredentialsToTheHost)
{
    request->SetUsername(L"alice");
    request->SetPassword(L"secret");
    device.Serve(631, kResourcePath, FakeHost::HttpAnswer::Ok(OkReply()));
    Kaltrix::HTTPResponse* response = nullptr;
    ASSERT_EQ(operations->SendIPPRequest(0x0004, &response, request.get(), false), S_OK);
    EXPECT_EQ(Answered().userName, L"alice");
    EXPECT_EQ(Answered().password, L"secret");
}

struct HeaderCase
{
    const char* name;
    std::vector<std::pair<std::wstring, std::wstring>> given;
    std::vector<std::pair<std::wstring, std::wstring>> sent;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

const HeaderCase kHeaderCases[] = {
    {"NoneGivenSendsTheThreeDefaults",
     {},
     {{L"Cache-Control", L"no-cache"}, {L"Connection", L"Keep-Alive"}, {L"Pragma", L"no-cache"}}},
    {"ANameHoldingCacheControlSuppressesItsDefault",
     {{L"X-Cache-Control-Hint", L"1"}},
     {{L"X-Cache-Control-Hint", L"1"}, {L"Connection", L"Keep-Alive"}, {L"Pragma", L"no-cache"}}},
    {"ALowerCaseNameDoesNotSoBothGoOut",
     {{L"cache-control", L"max-age=0"}},
     {{L"cache-control", L"max-age=0"},
      {L"Cache-Control", L"no-cache"},
      {L"Connection", L"Keep-Alive"},
      {L"Pragma", L"no-cache"}}},
    {"EveryDefaultGivenLeavesOnlyTheCallers",
     {{L"Cache-Control", L"no-store"}, {L"Connection", L"close"}, {L"Pragma", L"x"}},
     {{L"Cache-Control", L"no-store"}, {L"Connection", L"close"}, {L"Pragma", L"x"}}},
};

class HttpHeaders : public Exchange, public testing::WithParamInterface<HeaderCase>
{};

TEST_P(HttpHeaders, FollowTheCallersInNameOrder)
{
    for (const auto& [name, value] : GetParam().given) {
        request->AddExtraHTTPHeader(name.c_str(), value.c_str());
    }
    request->SetJobURI("ipp://10.0.0.7/jobs/42");
    device.Serve(631, kResourcePath, FakeHost::HttpAnswer::Ok(OkReply()));
    Kaltrix::HTTPResponse* response = nullptr;
    ASSERT_EQ(operations->SendIPPRequest(0x0008, &response, request.get(), false), S_OK);
    EXPECT_EQ(Answered().headers, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Exchange, HttpHeaders, testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PortCase
{
    bool secure;
    const wchar_t* portText;
    int port;
};

TEST_F(Exchange, UsesPort631UnlessSecureOnAnotherPort)
{
    const PortCase cases[] = {
        {false, L"", 631}, {false, L"443", 631}, {false, L"8631", 631}, {true, L"631", 631},
        {true, L"", 443},  {true, L"443", 443},  {true, L"6310", 443},
    };
    operations->SetAttributeName("printer-location");
    device.SetHandler([](const FakeHost::HttpExchange&) { return FakeHost::HttpAnswer::Ok(OkReply()); });
    for (const PortCase& c : cases) {
        device.ClearExchanges();
        SetPortText(c.portText);
        Kaltrix::HTTPResponse* response = nullptr;
        ASSERT_EQ(operations->SendIPPRequest(0x000B, &response, nullptr, c.secure), S_OK);
        EXPECT_EQ(Answered().port, c.port) << c.secure << " " << c.portText;
        EXPECT_EQ(device.Address()->IsSecure(), c.secure);
    }
}

TEST_F(Exchange, RefusesOperationsOutsideTheRangeBeforeAnyHostCall)
{
    for (int operation : {1, 0, -2, 0x4001}) {
        Kaltrix::HTTPResponse* response = nullptr;
        EXPECT_EQ(operations->SendIPPRequest(operation, &response, request.get(), false), E_FAIL)
            << operation;
    }
    Kaltrix::IPPOperations withoutAddress(nullptr);
    Kaltrix::HTTPResponse* response = nullptr;
    EXPECT_EQ(withoutAddress.SendIPPRequest(0x000B, &response, nullptr, false), E_FAIL);
    EXPECT_EQ(device.RequestsMade(), 0);
}

struct FailureCase
{
    const char* name;
    FakeHost::HttpAnswer answer;
    DWORD threadError;
    DWORD sendError;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

FakeHost::HttpAnswer WithoutBody()
{
    FakeHost::HttpAnswer answer = FakeHost::HttpAnswer::Ok("");
    answer.noBody = true;
    return answer;
}

FakeHost::HttpAnswer NoResponseObject(DWORD transportError)
{
    FakeHost::HttpAnswer answer;
    answer.noResponse = true;
    answer.transportError = transportError;
    return answer;
}

const FailureCase kFailures[] = {
    {"Unauthorized", FakeHost::HttpAnswer::Status(401), 401, 0x80190191},
    {"Forbidden", FakeHost::HttpAnswer::Status(403), 403, 0x80190193},
    {"NotFound", FakeHost::HttpAnswer::Status(404), 404, 0x80190194},
    {"ServiceUnavailable", FakeHost::HttpAnswer::Status(503), 503, 0x801901F7},
    {"AnotherStatusAsItIs", FakeHost::HttpAnswer::Status(500), 500, 500},
    {"OkWithoutBody", WithoutBody(), 200, 200},
    {"CannotConnect", FakeHost::HttpAnswer::TransportFailure(12029), 12029, 0x80072EFD},
    {"RevocationCheckFailed", FakeHost::HttpAnswer::TransportFailure(12057), 12057, 0x80072F19},
    {"AnotherTransportErrorAsItIs", FakeHost::HttpAnswer::TransportFailure(12002), 12002, 12002},
    {"NoResponseObjectIsATransportFailure", NoResponseObject(12030), 12030, 12030},
};

class ExchangeFailures : public Exchange, public testing::WithParamInterface<FailureCase>
{};

TEST_P(ExchangeFailures, ReleaseTheRequestAndReportTheLibrarysCode)
{
    const FailureCase& c = GetParam();
    operations->SetAttributeName("printer-location");
    device.Serve(631, kResourcePath, c.answer);
    Kaltrix::HTTPResponse* response = reinterpret_cast<Kaltrix::HTTPResponse*>(1);
    SetLastError(0);
    EXPECT_EQ(operations->SendIPPRequest(0x000B, &response, nullptr, false), E_FAIL);
    EXPECT_EQ(GetLastError(), c.threadError);
    EXPECT_EQ(operations->lastSendError, c.sendError);
    EXPECT_EQ(response, nullptr) << "no pointer into a released request";
    EXPECT_EQ(device.LiveRequests(), 0);
}

INSTANTIATE_TEST_SUITE_P(Exchange, ExchangeFailures, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Exchange, AFailedRequestCreationSendsNothingAndKeepsTheLastCode)
{
    operations->SetAttributeName("printer-location");
    operations->lastSendError = 7;
    for (bool withObject : {false, true}) {
        device.SetCreateRequestResult(withObject ? E_FAIL : S_OK, withObject);
        Kaltrix::HTTPResponse* response = nullptr;
        EXPECT_EQ(operations->SendIPPRequest(0x000B, &response, nullptr, false), E_FAIL);
    }
    EXPECT_EQ(operations->lastSendError, 7u);
    EXPECT_EQ(device.LiveRequests(), 0);
}

TEST_F(Exchange, ARefusedVerbSendsNothing)
{
    operations->SetAttributeName("printer-location");
    device.SetVerbResult(E_ACCESSDENIED);
    Kaltrix::HTTPResponse* response = nullptr;
    EXPECT_EQ(operations->SendIPPRequest(0x000B, &response, nullptr, false), E_FAIL);
    operations.reset();
    ASSERT_EQ(device.Unanswered().size(), 1u);
    EXPECT_EQ(device.Unanswered()[0].calls, std::vector<std::wstring>{L"SetVerb"});
}

TEST_F(Exchange, ARequestThatCannotBeAssembledIsNotSent)
{
    operations->lastSendError = 7;
    Kaltrix::HTTPResponse* response = nullptr;
    // Get-Printer-Attributes needs the names to ask for.
    EXPECT_EQ(operations->SendIPPRequest(0x000B, &response, nullptr, false), E_FAIL);
    // A Print-Job needs its request object.
    EXPECT_EQ(operations->SendIPPRequest(0x0002, &response, nullptr, false), E_FAIL);
    EXPECT_TRUE(device.Exchanges().empty());
    EXPECT_EQ(operations->lastSendError, 7u);
}

// The host reads the body only when it performs the exchange, so the body must outlive SetBody. A
// document this large lives in memory of its own, which goes back to the system when freed.
TEST_F(Exchange, TheBodyLivesUntilTheDeviceHasAnswered)
{
    const Bytes document = Filled(3 * 1024 * 1024, 0x5A);
    request->SetJobName("Report");
    StoreDocument(document);
    device.Serve(631, kResourcePath, FakeHost::HttpAnswer::Ok(OkReply()));
    Kaltrix::HTTPResponse* response = nullptr;
    ASSERT_EQ(operations->SendIPPRequest(0x0002, &response, request.get(), false), S_OK);
    const Bytes body = BytesOf(Answered().body);
    EXPECT_EQ(body.size(), PrintJobOfReport().size() + document.size());
    EXPECT_TRUE(body == PrintJobOfReport() + document);
}

struct ChallengeCase
{
    const char* name;
    const wchar_t* wwwAuthenticate;
    int scheme;
    int error;
    const wchar_t* description;
    std::vector<std::wstring> parsed; // what the host was asked to parse
};

void PrintTo(const ChallengeCase& c, std::ostream* os)
{
    *os << c.name;
}

const ChallengeCase kChallenges[] = {
    {"AnInvalidTokenWithADescriptionIsKept",
     L"Bearer error=\"invalid_token\", error_description=\"The token expired\"",
     5,
     2,
     L"The token expired",
     {L"error=\"invalid_token\", error_description=\"The token expired\""}},
    {"AnEmptyDescriptionKeepsOnlyTheScheme",
     L"Bearer error=\"invalid_token\", error_description=\"\"",
     5,
     0,
     L"",
     {L"error=\"invalid_token\", error_description=\"\""}},
    {"AnotherErrorKeepsOnlyTheScheme",
     L"Bearer error=\"insufficient_scope\", error_description=\"Printing needs more\"",
     5,
     0,
     L"",
     {L"error=\"insufficient_scope\", error_description=\"Printing needs more\""}},
    {"ABareBearerHasNoParameters", L"Bearer", 5, 0, L"", {L""}},
    {"ABasicChallengeChangesNothing", L"Basic realm=\"printer\"", 0, 0, L"", {}},
    {"TheSchemeWordIsCaseInsensitive",
     L"bearer error=\"invalid_token\", error_description=\"x\"",
     5,
     2,
     L"x",
     {L"error=\"invalid_token\", error_description=\"x\""}},
    {"BearerAsABasicRealmIsNoBearerChallenge", L"Basic realm=\"Bearer\"", 0, 0, L"", {}},
    {"ABearerChallengeAfterABasicOneHasItsOwnParameters",
     L"Basic realm=\"printer\", Bearer error=\"invalid_token\", error_description=\"expired\"",
     5,
     2,
     L"expired",
     {L"error=\"invalid_token\", error_description=\"expired\""}},
    {"ABearerChallengeBeforeABasicOneEndsWhereThatBegins",
     L"Bearer error=\"invalid_token\", error_description=\"expired\", Basic realm=\"printer\"",
     5,
     2,
     L"expired",
     {L"error=\"invalid_token\", error_description=\"expired\""}},
};

class BearerChallenge : public Exchange, public testing::WithParamInterface<ChallengeCase>
{};

TEST_P(BearerChallenge, OfA401IsReadThroughTheHostsParser)
{
    const ChallengeCase& c = GetParam();
    FakeHost::HttpAnswer answer = FakeHost::HttpAnswer::Status(401);
    answer.headers[L"WWW-Authenticate"] = c.wwwAuthenticate;
    operations->SetAttributeName("printer-location");
    device.Serve(631, kResourcePath, answer);
    Kaltrix::HTTPResponse* response = nullptr;
    EXPECT_EQ(operations->SendIPPRequest(0x000B, &response, nullptr, false), E_FAIL);
    EXPECT_EQ(operations->lastSendError, 0x80190191u);
    const Challenge kept = ChallengeKept();
    EXPECT_EQ(kept.scheme, c.scheme);
    EXPECT_EQ(kept.error, c.error);
    EXPECT_EQ(kept.description, c.description);
    EXPECT_EQ(device.ParsedChallenges(), c.parsed);
}

INSTANTIATE_TEST_SUITE_P(Exchange, BearerChallenge, testing::ValuesIn(kChallenges),
                         [](const auto& info) { return std::string(info.param.name); });

// A request object of the caller's own, recording what it is handed.
class RecordingDirectRequest : public Kaltrix::IPPDirectRequest
{
public:
    void SetVerb(const wchar_t* verb) override { calls.push_back(L"verb " + std::wstring(verb)); }
    void SetPath(const wchar_t* path) override { calls.push_back(L"path " + std::wstring(path)); }
    void SetContentType(const wchar_t* type) override { calls.push_back(L"type " + std::wstring(type)); }
    void SetHostAddress(const wchar_t* address) override
    {
        calls.push_back(L"host " + std::wstring(address));
    }
    void SetUserName(const wchar_t* user) override { calls.push_back(L"user " + std::wstring(user)); }
    void SetPassword(const wchar_t* password) override
    {
        calls.push_back(L"password " + std::wstring(password));
    }
    void SetBody(const BYTE* data, DWORD length) override
    {
        body_ = data;
        length_ = length;
    }
    void SetOption(DWORD option) override { calls.push_back(L"option " + std::to_wstring(option)); }
    HRESULT Send() override
    {
        body.assign(body_, body_ + length_);
        calls.push_back(L"send");
        return sendResult;
    }

    std::vector<std::wstring> calls;
    Bytes body;
    HRESULT sendResult = S_OK;

private:
    const BYTE* body_ = nullptr;
    DWORD length_ = 0;
};

TEST_F(Exchange, ADirectRequestCarriesAWholePrintJob)
{
    request->SetJobName("Report");
    request->SetUsername(L"alice");
    StoreDocument(kDocument);
    for (bool withOption : {false, true}) {
        RecordingDirectRequest direct;
        direct.sendResult = withOption ? static_cast<HRESULT>(0x80070005) : S_OK;
        EXPECT_EQ(operations->SendIPPRequest(&direct, request.get(), withOption, 30), direct.sendResult);
        std::vector<std::wstring> calls{L"verb POST",       L"path /ipp/print", L"type application/ipp",
                                        L"host 192.0.2.10", L"user alice",      L"password "};
        if (withOption) {
            calls.push_back(L"option 30");
        }
        calls.push_back(L"send");
        EXPECT_EQ(direct.calls, calls);
        EXPECT_EQ(direct.body, PrintJobOfReport() + kDocument);
    }
    EXPECT_EQ(device.RequestsMade(), 0);
}

TEST_F(Exchange, ADirectRequestNeedsBothObjects)
{
    RecordingDirectRequest direct;
    SetLastError(0);
    EXPECT_EQ(operations->SendIPPRequest(nullptr, request.get(), false, 0), E_FAIL);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(operations->SendIPPRequest(&direct, nullptr, false, 0), E_FAIL);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(direct.calls.empty());
}

} // namespace
