// The watch of a streamed job against ippeveprinter, over ipp and ipps: while the stream waits for its
// next piece, the printer cancels the job, as its owner asked there. The printer marks a job that is
// still coming in as cancelled only once its body has ended, and it ends a body by itself after a
// minute without data; so the stream pauses until the printer lists the job as cancelled. From then
// on the job watch must see it within a few polls: it sets the logon's shared event
// "PrintJobStatus", and the next PrintJobWrite returns S_DEVICECANCELED without sending its bytes.
#include "DeviceSupport.h"
#include "PrinterControl.h"

#include <memory>
#include <string>
#include <vector>

namespace DeviceTest {
namespace {

// Bounds of the waits, far above what they take: the printer ends a silent body after 60 s, and the
// watch asks about once a second.
constexpr DWORD kPrinterEndsTheBodyWithin = 150000;
constexpr DWORD kWatchSeesTheEndWithin = 20000;

Held<Kaltrix::IPPRequestBase> Request(const char* user)
{
    Held<Kaltrix::IPPRequestBase> request(CreateIPPRequest());
    request->SetRequestingUserName(user);
    request->SetJobName("watched job");
    request->SetDocumentName("watched job");
    request->SetDocumentFormat("application/pdf");
    return request;
}

Held<Kaltrix::IPPResponseBase> Response()
{
    return Held<Kaltrix::IPPResponseBase>(CreateIPPResponse());
}

// A piece that the printer takes for the start of a PDF document.
const std::vector<BYTE>& Piece()
{
    static const std::vector<BYTE> piece = [] {
        std::vector<BYTE> bytes(32000, 'x');
        const char signature[] = "%PDF-1.7\n";
        std::copy(signature, signature + sizeof signature - 1, bytes.begin());
        return bytes;
    }();
    return piece;
}

HRESULT Write(Kaltrix::IPPProvider* provider, Kaltrix::IPPRequestBase* request,
              Kaltrix::IPPResponseBase* response, int count)
{
    return provider->PrintJobWrite(request, response, count ? Piece().data() : nullptr, count);
}

// A streamed job whose first two pieces went out.
struct Stream
{
    Held<Kaltrix::IPPProvider> provider;
    Held<Kaltrix::IPPRequestBase> request;
    Held<Kaltrix::IPPResponseBase> response;
    int jobId = 0;
    std::string jobUri;
};

Stream Open(KaltHost::NetAddress* address, const Printer& printer, const char* user)
{
    Stream stream{Provider(address, printer), Request(user), Response(), 0, ""};
    if (!stream.provider) {
        ADD_FAILURE() << "no provider for " << user;
        return stream;
    }
    const int count = static_cast<int>(Piece().size());
    EXPECT_EQ(
        stream.provider->PrintJob(stream.request.Get(), stream.response.Get(), Piece().data(), count, true),
        S_OK)
        << "the first piece of " << user;
    stream.jobId = stream.response->GetJobID();
    stream.jobUri = stream.response->GetJobURI() ? stream.response->GetJobURI() : "";
    EXPECT_GT(stream.jobId, 0) << "the printer lists the job of " << user;
    EXPECT_EQ(Write(stream.provider.Get(), stream.request.Get(), stream.response.Get(), count), S_OK)
        << "the second piece of " << user;
    return stream;
}

// The state of a job as the printer lists it, asked through a provider of its own; "" when unknown.
std::string JobState(Kaltrix::IPPProvider* query, const Stream& stream, const char* user)
{
    auto ask = Request(user);
    ask->SetJobURI(stream.jobUri.c_str());
    auto answer = Response();
    if (query->GetJobAttributes(ask.Get(), answer.Get()) != S_OK || !answer->GetJobState()) {
        return "";
    }
    return answer->GetJobState();
}

using EventHandle = std::unique_ptr<void, decltype(&CloseHandle)>;

// The printer cancels the stream's job; once it lists the job as cancelled, the watch must see it.
void ExpectTheCancelSeen(KaltHost::NetAddress* address, const Printer& printer, Stream& stream,
                         const char* user)
{
    ASSERT_GT(stream.jobId, 0) << "no job to cancel";
    const EventHandle watched(CreateEventW(nullptr, TRUE, FALSE, L"PrintJobStatus"), &CloseHandle);
    ASSERT_NE(watched.get(), nullptr);
    ResetEvent(watched.get()); // whatever the other streams of the logon did to it before
    auto query = Provider(address, printer);
    ASSERT_TRUE(query);
    ASSERT_TRUE(CancelAtPrinter(printer.port, stream.jobId, user));
    std::string state = JobState(query.Get(), stream, user);
    for (const ULONGLONG until = GetTickCount64() + kPrinterEndsTheBodyWithin;
         state != "Canceled" && GetTickCount64() < until; state = JobState(query.Get(), stream, user)) {
        Sleep(500);
    }
    ASSERT_EQ(state, "Canceled") << "the printer did not list job " << stream.jobId << " as cancelled within "
                                 << kPrinterEndsTheBodyWithin / 1000 << " s";
    EXPECT_EQ(WaitForSingleObject(watched.get(), kWatchSeesTheEndWithin), WAIT_OBJECT_0)
        << "the job watch did not see job " << stream.jobId << " cancelled within "
        << kWatchSeesTheEndWithin / 1000 << " s of the printer listing it so";
    EXPECT_EQ(Write(stream.provider.Get(), stream.request.Get(), stream.response.Get(),
                    static_cast<int>(Piece().size())),
              S_DEVICECANCELED);
}

class JobWatch : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    static void TearDownTestSuite() { WSACleanup(); }
};

TEST_F(JobWatch, AJobCancelledAtThePrinterEndsItsStream)
{
    struct Case
    {
        const char* name;
        const char* user;
        bool earlierJob;   // the user printed a job before, which the printer lists as completed
        bool emptyPrinter; // the printer starts anew: it lists no job at all
        bool neighbour;    // another provider streams a job beside it and ends it first (on the other
                           // printer: a printer answers busy to a second job while one comes in)
    } cases[] = {
        {"an ordinary job", "regular", true, false, false},
        {"the user's first job on a printer without earlier jobs", "newcomer", false, true, false},
        {"a job beside another provider's that ends first", "beside", false, false, true},
    };
    for (const Printer& printer : kPrinters) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " over " + std::string(printer.name, printer.name + 4));
            std::unique_ptr<PrinterRestored> restored;
            if (c.emptyPrinter) {
                restored = std::make_unique<PrinterRestored>(printer.port);
                ASSERT_TRUE(ControlPrinter("start", printer.port));
            }
            auto address = Address();
            if (c.earlierJob) {
                auto earlier = Provider(address.Get(), printer);
                ASSERT_TRUE(earlier);
                auto request = Request(c.user);
                auto response = Response();
                ASSERT_EQ(earlier->PrintJob(request.Get(), response.Get(), Piece().data(),
                                            static_cast<int>(Piece().size()), false),
                          S_OK);
            }
            Stream stream = Open(address.Get(), printer, c.user);
            if (c.neighbour) {
                const Printer& beside = &printer == &kPrinters[0] ? kPrinters[1] : kPrinters[0];
                auto besideAddress = Address();
                Stream other = Open(besideAddress.Get(), beside, "neighbour");
                EXPECT_EQ(Write(other.provider.Get(), other.request.Get(), other.response.Get(), 0), S_OK)
                    << "the neighbour's job ends";
            }
            ExpectTheCancelSeen(address.Get(), printer, stream, c.user);
        }
    }
}

} // namespace
} // namespace DeviceTest
