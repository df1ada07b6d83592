// Streamed document bodies: the chunks that reach the device, the host calls that carry them, and
// what each sender makes of a failed piece or answer.
#include "src/Wire/HttpChunk.h"
#include "tests/ipp_exchange/ExchangeFixture.h"
#include <functional>

namespace {

using namespace ExchangeFixture;
using WireBytes::Header;
using WireBytes::Integer;
using WireBytes::kEndTag;
using WireBytes::kJobAttributesTag;
using WireBytes::Value;

// One chunk size and the hexadecimal text its size line must carry.
struct ChunkCase
{
    std::uint32_t size;
    const char* hexSize;
};

TEST(ChunkFraming, WritesTheSizeInUpperCaseHexAroundTheData)
{
    // The sizes sit where the digits change: 15 is the last one-digit size and 16 the first with
    // two, 4096 needs its inner zeros kept, and 0xABC shows the letters in upper case. 0x1E0 is
    // 480, the size of the first chunk in the Print-Job test below.
    const ChunkCase cases[] = {{1, "1"},       {15, "F"},      {16, "10"},
                               {0x1E0, "1E0"}, {4096, "1000"}, {0xABC, "ABC"}};
    for (const ChunkCase& c : cases) {
        const Bytes data = Filled(c.size, 3);
        EXPECT_EQ(Wire::Http::Chunk(data.data(), c.size), Chunk(c.hexSize, data)) << c.hexSize;
    }
    // Length zero takes no data pointer and yields the chunk that ends a body, which is why an
    // empty piece closes a stream.
    EXPECT_EQ(Wire::Http::Chunk(nullptr, 0), kLastChunk);
}

// The encoded Print-Job of a request object with a 39-character job name is 180 bytes long.
const char kJobName[] = "Quarterly report for the board, draft 2";

// Builds the expected bytes apart from the sender under test. The length depends on kJobName and
// on the single copies attribute, so a change to either also changes the "1E0" size line and the
// 180 that tests compare with.
Bytes PrintJobOf180Bytes()
{
    return Header(0x0002) + Value(kName, "job-name", kJobName) + kJobAttributesTag +
           Integer(kInteger, "copies", 1) + kEndTag;
}

// Drives the two streaming senders through one shared calling pattern: the first call opens the
// host request and sends the encoded request with the first piece, each further call sends one
// piece, and a call of length zero ends the body and reads the answer. The open stream lives in
// the operations object between calls, so the order of calls within a test matters.
class Stream : public Exchange
{
protected:
    void SetUp() override
    {
        Exchange::SetUp();
        // A manual-reset event that starts unsignalled. The tests only compare its handle with the
        // ones the device recorded.
        ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(ready, nullptr);
        // Both ports answer with success by default. A test that wants another answer serves port
        // 631 again before it sends.
        device.Serve(631, kResourcePath, FakeHost::HttpAnswer::Ok(OkReply()));
        device.Serve(443, kResourcePath, FakeHost::HttpAnswer::Ok(OkReply()));
    }
    void TearDown() override { CloseHandle(ready); }

    // Stores the piece and asks for exactly its length, so the two agree. Tests of a differing
    // length call the sender directly. With chunked false, one call sends the whole body and reads
    // the answer.
    HRESULT PrintJobPiece(const Bytes& piece, bool chunked = true)
    {
        StoreDocument(piece);
        return operations->SendPrintJobRequest(&response, request.get(), chunked,
                                               static_cast<DWORD>(piece.size()), ready, false);
    }
    // The Send-Document counterpart. It takes no ready event and has no whole-body mode, but can
    // ask for a secure connection.
    HRESULT DocumentPiece(const Bytes& piece, bool secure = false)
    {
        StoreDocument(piece);
        return operations->SendDocumentRequest(&response, request.get(), static_cast<DWORD>(piece.size()),
                                               secure);
    }
    // Opens a stream of the sender with a first piece, then ends it.
    HRESULT OpenAndEnd(bool printJob)
    {
        const HRESULT first =
            printJob ? PrintJobPiece(WireBytes::Text("first")) : DocumentPiece(WireBytes::Text("first"));
        // EXPECT rather than ASSERT, because the fatal macros can only be used in functions that
        // return void. The ending call is therefore made even if the first one failed.
        EXPECT_EQ(first, S_OK);
        return printJob ? PrintJobPiece({}) : DocumentPiece({});
    }

    HANDLE ready = nullptr;
    // Filled by the call that reads the answer. It stays null unless that call returns success or
    // the unauthorized code.
    Kaltrix::HTTPResponse* response = nullptr;
};

TEST_F(Stream, APrintJobGoesOutAsTheRequestWithItsFirstPieceThenOneChunkPerPiece)
{
    request->SetJobName(kJobName);
    operations->SetCertificateFlags(0x3300);
    const Bytes first = Filled(300, 1);
    const Bytes second = Filled(4096, 9);
    ASSERT_EQ(PrintJobPiece(first), S_OK);
    ASSERT_EQ(PrintJobPiece(second), S_OK);
    // An exchange counts as complete only once its answer has been read, which the empty piece
    // below brings about.
    EXPECT_TRUE(device.Exchanges().empty()) << "no answer is read while the body is open";
    ASSERT_EQ(PrintJobPiece({}), S_OK);

    const FakeHost::HttpExchange sent = Answered();
    // Guards the literal in the next check: 180 request bytes and 300 document bytes share the
    // first chunk, and 480 is 1E0 in hexadecimal.
    ASSERT_EQ(PrintJobOf180Bytes().size(), 180u);
    ASSERT_EQ(sent.pieces.size(), 3u);
    EXPECT_TRUE(BytesOf(sent.pieces[0]) == Chunk("1E0", PrintJobOf180Bytes() + first));
    EXPECT_TRUE(BytesOf(sent.pieces[1]) == Chunk("1000", second));
    EXPECT_EQ(BytesOf(sent.pieces[2]), kLastChunk);
    EXPECT_EQ(sent.port, 631);
    EXPECT_EQ(sent.verb, L"POST");
    EXPECT_EQ(sent.path, kResourcePath);
    EXPECT_EQ(sent.contentType, L"application/ipp");
    EXPECT_EQ(sent.certIgnoreFlags, 0x3300u);
    // Four handles: one from BeginRequest and three from WriteData, the last of which carries the
    // closing chunk.
    EXPECT_EQ(sent.events, std::vector<HANDLE>(4, ready)) << "BeginRequest and every WriteData";
    // The vectors compare by position, so the order in which the headers are added is part of the
    // expectation.
    const std::vector<std::pair<std::wstring, std::wstring>> headers{{L"Cache-Control", L"no-cache"},
                                                                     {L"Connection", L"Keep-Alive"},
                                                                     {L"Pragma", L"no-cache"},
                                                                     {L"Transfer-Encoding", L"chunked"},
                                                                     {L"Content-Type", L"application/ipp"}};
    EXPECT_EQ(sent.headers, headers);
    // The first three AddHeader calls are the caching and connection headers, and the two after
    // SetPassword are Transfer-Encoding and Content-Type, which a whole body does not add.
    // Certificate flags come before BeginRequest, and GetResponse follows the last write.
    const std::vector<std::wstring> calls{L"SetVerb",
                                          L"SetPath",
                                          L"SetContentType",
                                          L"AddHeader",
                                          L"AddHeader",
                                          L"AddHeader",
                                          L"SetUserName",
                                          L"SetPassword",
                                          L"AddHeader",
                                          L"AddHeader",
                                          L"SetCertSecIgnoreFlags",
                                          L"BeginRequest",
                                          L"WriteData",
                                          L"WriteData",
                                          L"WriteData",
                                          L"GetResponse"};
    EXPECT_EQ(sent.calls, calls);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(operations->ParseIPPResponse(response, nullptr), S_OK);
}

TEST_F(Stream, ALaterPieceSendsOnlyTheLengthAskedFor)
{
    request->SetJobName("Report");
    ASSERT_EQ(PrintJobPiece(WireBytes::Text("first")), S_OK);
    StoreDocument(WireBytes::Text("0123456789"));
    // A later piece needs no request object, since the request went out with the first one. Ten
    // bytes are stored and four asked for, so the chunk holds "0123".
    ASSERT_EQ(operations->SendPrintJobRequest(&response, nullptr, true, 4, ready, false), S_OK);
    ASSERT_EQ(PrintJobPiece({}), S_OK);
    ASSERT_EQ(Answered().pieces.size(), 3u);
    EXPECT_EQ(BytesOf(Answered().pieces[1]), Chunk("4", WireBytes::Text("0123")));
}

TEST_F(Stream, APieceLongerThanTheStoredBytesFailsAtOnceAndKeepsTheStream)
{
    request->SetJobName("Report");
    ASSERT_EQ(PrintJobPiece(WireBytes::Text("first")), S_OK);
    StoreDocument(WireBytes::Text("0123456789"));
    // Eleven bytes are asked for and ten are stored. The refusal comes before any write and leaves
    // the host request open, so the same stored bytes can still go out with length 10, or "A".
    EXPECT_EQ(operations->SendPrintJobRequest(&response, nullptr, true, 11, ready, false), E_FAIL);
    EXPECT_EQ(operations->SendDocumentRequest(&response, nullptr, 11, false), E_FAIL);
    EXPECT_EQ(device.LiveRequests(), 1);
    ASSERT_EQ(operations->SendPrintJobRequest(&response, nullptr, true, 10, ready, false), S_OK);
    ASSERT_EQ(PrintJobPiece({}), S_OK);
    ASSERT_EQ(Answered().pieces.size(), 3u) << "nothing was written for the refused piece";
    EXPECT_EQ(BytesOf(Answered().pieces[1]), Chunk("A", WireBytes::Text("0123456789")));
}

TEST_F(Stream, ASendDocumentNeedsNoStreamingRequestAndCarriesTheBearerToken)
{
    // The device now hands out requests without streaming support. Send-Document works with them,
    // while Print-Job refuses them in a later test.
    device.SetPlainRequests(true);
    request->SetJobID(42);
    request->SetAuthScheme(5);
    request->SetBearerToken(L"tok-123");
    request->SetUsername(L"alice");
    const Bytes first = WireBytes::Text("%PDF-1.7");
    ASSERT_EQ(DocumentPiece(first, true), S_OK);
    ASSERT_EQ(DocumentPiece({}, true), S_OK);

    const FakeHost::HttpExchange sent = Answered();
    EXPECT_EQ(sent.port, 443) << "secure, and not reached on 631";
    ASSERT_EQ(sent.pieces.size(), 2u);
    // 0x87 is 135: 127 bytes of encoded request and the 8 bytes of "%PDF-1.7".
    ASSERT_EQ(SendDocumentOfJob42().size() + first.size(), 0x87u);
    EXPECT_EQ(BytesOf(sent.pieces[0]), Chunk("87", SendDocumentOfJob42() + first));
    EXPECT_EQ(BytesOf(sent.pieces[1]), kLastChunk);
    EXPECT_EQ(sent.authScheme, 5);
    EXPECT_EQ(sent.bearerToken, L"tok-123");
    EXPECT_EQ(sent.userName, L"alice");
    EXPECT_TRUE(sent.passwordSet);
    // One BeginRequest and two WriteData calls, each with a null handle because this sender has no
    // event to pass.
    EXPECT_EQ(sent.events, std::vector<HANDLE>(3, nullptr)) << "no ready event";
    EXPECT_NE(response, nullptr);
}

TEST_F(Stream, APrintJobCarriesNoBearerToken)
{
    request->SetAuthScheme(5);
    request->SetBearerToken(L"tok-123");
    ASSERT_EQ(OpenAndEnd(true), S_OK);
    // The scheme and token were set on the request object just as for Send-Document, yet the host
    // request never receives them.
    EXPECT_EQ(Answered().authScheme, 0);
}

TEST_F(Stream, APrintJobNeedsAStreamingRequest)
{
    device.SetPlainRequests(true);
    // A whole body needs the streaming interface too, even though it is not sent in chunks.
    for (bool chunked : {true, false}) {
        EXPECT_EQ(PrintJobPiece(WireBytes::Text("first"), chunked), E_FAIL);
    }
    EXPECT_EQ(device.LiveRequests(), 0);
    for (const FakeHost::HttpExchange& abandoned : device.Unanswered()) {
        // The refusal comes before SetVerb, so a request that was created and dropped shows no
        // calls at all.
        EXPECT_TRUE(abandoned.calls.empty());
    }
}

// As with a whole request body, the host may read a whole document body up to the exchange.
TEST_F(Stream, AWholePrintJobLivesUntilTheDeviceHasAnswered)
{
    request->SetJobName(kJobName);
    operations->SetCertificateFlags(0x3300);
    const Bytes document = Filled(3 * 1024 * 1024, 0x21);
    // No empty piece follows: with chunked false this one call also reads the answer.
    ASSERT_EQ(PrintJobPiece(document, false), S_OK);
    const FakeHost::HttpExchange sent = Answered();
    EXPECT_TRUE(sent.wholeBody);
    EXPECT_FALSE(sent.streamed);
    EXPECT_EQ(sent.body.size(), 180 + document.size());
    EXPECT_TRUE(BytesOf(sent.body) == PrintJobOf180Bytes() + document);
    EXPECT_EQ(sent.certIgnoreFlags, 0x3300u) << "the certificate flags go with a whole body too";
    // SendRequestData stands in for BeginRequest and the writes, and the two headers added for a
    // chunked body are absent.
    const std::vector<std::wstring> calls{L"SetVerb",         L"SetPath",     L"SetContentType",
                                          L"AddHeader",       L"AddHeader",   L"AddHeader",
                                          L"SetUserName",     L"SetPassword", L"SetCertSecIgnoreFlags",
                                          L"SendRequestData", L"GetResponse"};
    EXPECT_EQ(sent.calls, calls);
    EXPECT_NE(response, nullptr);
}

// One device answer with what each sender must make of it. The KeepsRequest fields say whether the
// host request is still alive after the ending call.
struct AnswerCase
{
    const char* name;
    FakeHost::HttpAnswer answer;
    HRESULT printJob;
    bool printJobKeepsRequest;
    HRESULT document;
    bool documentKeepsRequest;
    DWORD documentSendError; // lastSendError after a Send-Document; it starts at 7
};

// GoogleTest finds this by argument-dependent lookup. Without it a failure would print the raw
// bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

// Makes reading the answer fail with the given result. S_OK with noResponse set is the case where
// the host reports success but hands over no response object.
FakeHost::HttpAnswer Failing(HRESULT result, bool noResponse = false)
{
    FakeHost::HttpAnswer answer;
    answer.result = result;
    answer.noResponse = noResponse;
    return answer;
}

FakeHost::HttpAnswer OkWithoutBody()
{
    FakeHost::HttpAnswer answer = FakeHost::HttpAnswer::Ok("");
    answer.noBody = true;
    return answer;
}

constexpr HRESULT kLost = Kaltrix::IPPOperations::kStreamResponseLost;
constexpr HRESULT kUnauthorized = Kaltrix::IPPOperations::kStreamUnauthorized;
// The cast is needed because the literal is unsigned and HRESULT is signed.
constexpr HRESULT kTimeout = static_cast<HRESULT>(0x80072EE2);

// The senders agree once a status has arrived and differ when none has. On a timeout Print-Job
// passes the host's code on and keeps the request, while Send-Document reports a lost response and
// drops it. lastSendError takes the plain status, such as 500, except for 401, stored as
// 0x80190191 with 0x191 = 401 in its low bits. With no status it keeps its old 7.
const AnswerCase kAnswers[] = {
    {"Ok", FakeHost::HttpAnswer::Ok(OkReply()), S_OK, true, S_OK, true, 7},
    {"Unauthorized", FakeHost::HttpAnswer::Status(401), kUnauthorized, true, kUnauthorized, true, 0x80190191},
    {"ServerError", FakeHost::HttpAnswer::Status(500), E_FAIL, false, E_FAIL, false, 500},
    {"NotFoundStaysUnmapped", FakeHost::HttpAnswer::Status(404), E_FAIL, false, E_FAIL, false, 404},
    {"OkWithoutBody", OkWithoutBody(), E_FAIL, false, E_FAIL, false, 200},
    {"ResponseWaitFailed", Failing(Kaltrix::IPPOperations::kHostResponseWaitFailed), kLost, false, kLost,
     false, 7},
    {"AnotherResponseFailure", Failing(kTimeout), kTimeout, true, kLost, false, 7},
    {"NoResponseObject", Failing(S_OK, true), E_FAIL, false, kLost, false, 7},
};

class StreamAnswers : public Stream, public testing::WithParamInterface<AnswerCase>
{};

TEST_P(StreamAnswers, OfAPrintJob)
{
    device.Serve(631, kResourcePath, GetParam().answer);
    request->SetJobName("Report");
    EXPECT_EQ(OpenAndEnd(true), GetParam().printJob);
    EXPECT_EQ(device.LiveRequests(), GetParam().printJobKeepsRequest ? 1 : 0);
    // A kept request does not imply a response: after the timeout row Print-Job still holds the
    // request, yet response is null.
    EXPECT_EQ(response != nullptr, GetParam().printJob == S_OK || GetParam().printJob == kUnauthorized);
}

TEST_P(StreamAnswers, OfASendDocument)
{
    device.Serve(631, kResourcePath, GetParam().answer);
    request->SetJobID(42);
    // A value no row would produce, so finding 7 afterwards proves the sender left the field
    // alone.
    operations->lastSendError = 7;
    EXPECT_EQ(OpenAndEnd(false), GetParam().document);
    EXPECT_EQ(device.LiveRequests(), GetParam().documentKeepsRequest ? 1 : 0);
    EXPECT_EQ(operations->lastSendError, GetParam().documentSendError);
    EXPECT_EQ(response != nullptr, GetParam().document == S_OK || GetParam().document == kUnauthorized);
}

// The name becomes part of the test name, so each row needs a unique one made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Stream, StreamAnswers, testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Stream, AWholePrintJobReadsItsAnswerAtOnce)
{
    device.Serve(631, kResourcePath, Failing(Kaltrix::IPPOperations::kHostResponseWaitFailed));
    request->SetJobName("Report");
    // The lost response shows up in the sending call itself, as there is no later call to report
    // it.
    EXPECT_EQ(PrintJobPiece(WireBytes::Text("whole"), false), kLost);
    EXPECT_EQ(device.LiveRequests(), 0);
}

// The host parsed the challenge of this answer by itself.
FakeHost::HttpAnswer BearerInvalidToken()
{
    FakeHost::HttpAnswer answer = FakeHost::HttpAnswer::Status(401);
    answer.headers[L"WWW-Authenticate"] =
        L"Bearer error=\"invalid_token\", error_description=\"The token expired\"";
    // The same challenge as the header above, already split into parameters. A test can replace
    // the header alone and leave these behind.
    answer.authParameters = {{L"error", L"invalid_token"}, {L"error_description", L"The token expired"}};
    return answer;
}

TEST_F(Stream, ASendDocumentKeepsTheBearerChallengeOfA401)
{
    device.Serve(631, kResourcePath, BearerInvalidToken());
    request->SetJobID(42);
    // Cleared first so that the 401 read below must come from the send. The read has to follow the
    // send directly, since other API calls may overwrite the thread's last error.
    SetLastError(0);
    EXPECT_EQ(OpenAndEnd(false), kUnauthorized);
    EXPECT_EQ(GetLastError(), 401u);
    const Challenge kept = ChallengeKept();
    EXPECT_EQ(kept.scheme, 5);
    // invalid_token is kept as error 2. Scheme 5 is the number other tests pass to SetAuthScheme
    // together with a bearer token.
    EXPECT_EQ(kept.error, 2);
    EXPECT_EQ(kept.description, L"The token expired");
    EXPECT_TRUE(device.ParsedChallenges().empty()) << "the host's own reading is used";
}

TEST_F(Stream, ASendDocumentTakesBearerInABasicRealmForNoBearerChallenge)
{
    FakeHost::HttpAnswer answer = BearerInvalidToken();
    // The scheme is now Basic, but the word Bearer stands in the realm and the parsed parameters
    // still say invalid_token. Neither may count as a bearer challenge, so scheme and error stay
    // 0.
    answer.headers[L"WWW-Authenticate"] = L"Basic realm=\"Bearer\"";
    device.Serve(631, kResourcePath, answer);
    request->SetJobID(42);
    EXPECT_EQ(OpenAndEnd(false), kUnauthorized);
    const Challenge kept = ChallengeKept();
    EXPECT_EQ(kept.scheme, 0);
    EXPECT_EQ(kept.error, 0);
    EXPECT_EQ(operations->lastSendError, 0x80190191u);
}

TEST_F(Stream, APrintJobLeavesTheBearerChallengeOfA401Unread)
{
    device.Serve(631, kResourcePath, BearerInvalidToken());
    request->SetJobName("Report");
    EXPECT_EQ(OpenAndEnd(true), kUnauthorized);
    // The caller still learns of the 401 from the return value, but neither the challenge nor
    // lastSendError is filled in as it is for Send-Document.
    const Challenge kept = ChallengeKept();
    EXPECT_EQ(kept.scheme, 0);
    EXPECT_EQ(kept.error, 0);
    EXPECT_EQ(operations->lastSendError, 0u);
}

// A way to make the opening call fail and the step that undoes it, so that the same device and
// request can serve the retry.
struct FirstCallFailure
{
    const char* name;
    std::function<void(FakeHost::FakeDevice&, Kaltrix::IPPRequestBase&)> arrange;
    std::function<void(FakeHost::FakeDevice&, Kaltrix::IPPRequestBase&)> repair;
};

void PrintTo(const FirstCallFailure& c, std::ostream* os)
{
    *os << c.name;
}

// The failures reach from creating the host request to the first write. FailWriteData takes the
// zero-based index of the write to fail, and SIZE_MAX is an index no test reaches, which switches
// the failure off.
const FirstCallFailure kFirstCallFailures[] = {
    {"NoRequestObjectFromTheHost",
     [](FakeHost::FakeDevice& d, Kaltrix::IPPRequestBase&) { d.SetCreateRequestResult(S_OK, false); },
     [](FakeHost::FakeDevice& d, Kaltrix::IPPRequestBase&) { d.SetCreateRequestResult(S_OK, true); }},
    {"ARefusedVerb",
     [](FakeHost::FakeDevice& d, Kaltrix::IPPRequestBase&) { d.SetVerbResult(E_ACCESSDENIED); },
     [](FakeHost::FakeDevice& d, Kaltrix::IPPRequestBase&) { d.SetVerbResult(S_OK); }},
    // A user name that cannot fit the attribute area.
    {"ARequestThatCannotBeAssembled",
     [](FakeHost::FakeDevice&, Kaltrix::IPPRequestBase& r) {
         r.SetRequestingUserName(std::string(3000, 'u').c_str());
     },
     [](FakeHost::FakeDevice&, Kaltrix::IPPRequestBase& r) { r.SetRequestingUserName("alice"); }},
    {"ABeginRequestThatFails",
     [](FakeHost::FakeDevice& d, Kaltrix::IPPRequestBase&) { d.FailBeginRequest(E_FAIL, 12030); },
     [](FakeHost::FakeDevice& d, Kaltrix::IPPRequestBase&) { d.FailBeginRequest(S_OK, 0); }},
    {"AFirstWriteThatFails",
     [](FakeHost::FakeDevice& d, Kaltrix::IPPRequestBase&) { d.FailWriteData(0, E_FAIL, 12030); },
     [](FakeHost::FakeDevice& d, Kaltrix::IPPRequestBase&) { d.FailWriteData(SIZE_MAX, S_OK, 0); }},
};

class FirstCallFailures : public Stream, public testing::WithParamInterface<FirstCallFailure>
{};

// Nothing is left open, so the next call starts a new request.
TEST_P(FirstCallFailures, FailAtOnceAndCloseTheStream)
{
    request->SetJobID(42);
    for (bool printJob : {true, false}) {
        GetParam().arrange(device, *request);
        EXPECT_EQ(printJob ? PrintJobPiece(WireBytes::Text("first"))
                           : DocumentPiece(WireBytes::Text("first")),
                  E_FAIL);
        EXPECT_EQ(device.LiveRequests(), 0);
        GetParam().repair(device, *request);
        // Drops the record of the failed attempt, so that the checks below read the retry.
        device.ClearExchanges();
        ASSERT_EQ(OpenAndEnd(printJob), S_OK);
        ASSERT_FALSE(Answered().pieces.empty());
        const std::string first = Answered().pieces[0];
        const std::string head = TextOf(Header(printJob ? 0x0002 : 0x0006));
        // Skips the chunk's size line, which ends at the first CR LF. The data after it must begin
        // with the operation's own header, 0x0002 for Print-Job or 0x0006 for Send-Document.
        const std::size_t data = first.find("\r\n") + 2;
        EXPECT_EQ(first.substr(data, head.size()), head) << "the request heads the first chunk again";
        // A successful exchange keeps its host request alive, which would spoil the count of zero
        // in the second round. Replacing the object releases it, and the new one needs its scheme
        // and resource URI set again.
        operations = std::make_unique<Kaltrix::IPPOperations>(device.Address());
        operations->SetScheme(L"ipp://10.0.0.7:631/print");
        operations->SetResourceURI("/ipp/print");
    }
}

INSTANTIATE_TEST_SUITE_P(Stream, FirstCallFailures, testing::ValuesIn(kFirstCallFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Stream, AFirstCallWithoutARequestObjectFailsBeforeAnyHostCall)
{
    // With no stream open, length zero does not mean the end of a body. The call counts as a first
    // one and fails for want of a request object.
    EXPECT_EQ(operations->SendPrintJobRequest(&response, nullptr, true, 0, ready, false), E_FAIL);
    EXPECT_EQ(operations->SendDocumentRequest(&response, nullptr, 0, false), E_FAIL);
    EXPECT_EQ(device.RequestsMade(), 0);
}

TEST_F(Stream, AFailedWriteEndsTheStreamAndASendDocumentKeepsTheHostsError)
{
    request->SetJobID(42);
    // Index 1 is the second write. The count restarts with each host request, so this one setting
    // fails the second piece of both senders.
    device.FailWriteData(1, E_FAIL, 12030);
    for (bool printJob : {true, false}) {
        operations->lastSendError = 7;
        const Bytes piece = WireBytes::Text("more");
        ASSERT_EQ(printJob ? PrintJobPiece(WireBytes::Text("first"))
                           : DocumentPiece(WireBytes::Text("first")),
                  S_OK);
        EXPECT_EQ(printJob ? PrintJobPiece(piece) : DocumentPiece(piece), E_FAIL);
        // The failed write has already closed the stream, so no empty piece is sent and the next
        // sender opens a new one on the same operations object.
        EXPECT_EQ(device.LiveRequests(), 0);
        EXPECT_EQ(operations->lastSendError, printJob ? 7u : 12030u);
    }
    ASSERT_EQ(device.Unanswered().size(), 2u);
    // The device records the failed piece as well, hence two pieces and no closing chunk.
    EXPECT_EQ(device.Unanswered()[0].pieces.size(), 2u);
}

} // namespace
