// Print jobs against ippeveprinter, over ipp (port 631) and ipps (port 443). Each printer keeps every
// document in its spool folder, so what arrived is compared byte for byte with what was sent. Some
// tests stop a printer or start it again with jobs that it holds until the test lets them end, through
// scripts/device-printer; each starts it again as it was when it ends.
#include "DeviceSupport.h"
#include "PrinterControl.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace DeviceTest {
namespace {

constexpr HRESULT kDeviceCanceled = S_DEVICECANCELED;

Held<Kaltrix::IPPRequestBase> Request(const char* user, const char* jobName)
{
    Held<Kaltrix::IPPRequestBase> request(CreateIPPRequest());
    request->SetRequestingUserName(user);
    request->SetJobName(jobName);
    request->SetDocumentName(jobName);
    request->SetDocumentFormat("application/pdf");
    return request;
}

Held<Kaltrix::IPPResponseBase> Response()
{
    return Held<Kaltrix::IPPResponseBase>(CreateIPPResponse());
}

// Bytes that no two documents share, so that a document cannot be mistaken for another, behind the
// signature of a PDF file, which the printer takes (it refuses a document that it cannot type).
std::vector<BYTE> Document(std::size_t size, unsigned seed)
{
    static const char kSignature[] = "%PDF-1.7\n";
    std::vector<BYTE> bytes(size);
    unsigned state = seed * 2654435761u + 1;
    for (BYTE& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<BYTE>(state >> 24);
    }
    std::copy(kSignature, kSignature + std::min(size, sizeof kSignature - 1), bytes.begin());
    return bytes;
}

// Lets the job that a gated printer holds end, after the given time, from a thread of its own.
std::thread ReleaseJobAfter(int port, DWORD milliseconds)
{
    return std::thread([port, milliseconds] {
        Sleep(milliseconds);
        const std::wstring gate = L"Z:\\run\\kalt-devices\\release-" + std::to_wstring(port);
        const HANDLE file = CreateFileW(gate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << "the gate of port " << port << ": " << GetLastError();
        CloseHandle(file);
    });
}

class Print : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    static void TearDownTestSuite() { WSACleanup(); }
};

// Streams a document in the pieces given; the result of the closing write.
HRESULT Stream(Kaltrix::IPPProvider* provider, Kaltrix::IPPRequestBase* request,
               Kaltrix::IPPResponseBase* response, const std::vector<BYTE>& document,
               const std::vector<std::size_t>& pieces, DWORD pause = 0)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const int count = static_cast<int>(pieces[i]);
        const HRESULT sent = i == 0 ? provider->PrintJob(request, response, document.data(), count, true)
                                    : provider->PrintJobWrite(request, response, document.data() + at, count);
        EXPECT_EQ(sent, S_OK) << "piece " << i;
        if (sent != S_OK) {
            return sent;
        }
        at += pieces[i];
        Sleep(pause);
    }
    EXPECT_EQ(at, document.size()) << "the pieces make the document";
    return provider->PrintJobWrite(request, response, nullptr, 0);
}

TEST_F(Print, WholeAndStreamedJobsArriveByteForByteOverIppAndIpps)
{
    for (const Printer& printer : kPrinters) {
        SCOPED_TRACE(printer.name);
        auto address = Address();
        {
            auto provider = Provider(address.Get(), printer);
            ASSERT_TRUE(provider);
            auto request = Request("whole", "whole document");
            auto response = Response();
            const std::vector<BYTE> document = Document(300000, 1);
            EXPECT_EQ(provider->PrintJob(request.Get(), response.Get(), document.data(),
                                         static_cast<int>(document.size()), false),
                      S_OK);
            EXPECT_TRUE(SpooledAsSent(printer.port, response->GetJobID(), document));
        }
        // A provider carries one streamed job; pieces of one byte, of a chunk and of several.
        auto provider = Provider(address.Get(), printer);
        ASSERT_TRUE(provider);
        auto request = Request("streamer", "streamed document");
        auto response = Response();
        const std::vector<std::size_t> pieces = {70000, 1, 65536, 1 << 20, 3};
        std::size_t size = 0;
        for (std::size_t piece : pieces) {
            size += piece;
        }
        const std::vector<BYTE> document = Document(size, 2);
        EXPECT_EQ(Stream(provider.Get(), request.Get(), response.Get(), document, pieces), S_OK);
        EXPECT_TRUE(SpooledAsSent(printer.port, response->GetJobID(), document));
    }
}

// The printer lists the user's earlier job as completed while the stream runs: only the provider's
// own job may end it.
TEST_F(Print, AStreamedJobOutlastsAnEarlierCompletedJobOfItsUser)
{
    for (const Printer& printer : kPrinters) {
        SCOPED_TRACE(printer.name);
        auto address = Address();
        {
            auto provider = Provider(address.Get(), printer);
            ASSERT_TRUE(provider);
            auto request = Request("returning", "earlier job");
            auto response = Response();
            const std::vector<BYTE> earlier = Document(5000, 3);
            ASSERT_EQ(provider->PrintJob(request.Get(), response.Get(), earlier.data(),
                                         static_cast<int>(earlier.size()), false),
                      S_OK);
            ASSERT_TRUE(SpooledAsSent(printer.port, response->GetJobID(), earlier));
        }
        auto provider = Provider(address.Get(), printer);
        ASSERT_TRUE(provider);
        auto request = Request("returning", "later job");
        auto response = Response();
        // Eight pieces over about five seconds: the job watch polls both lists several times.
        const std::vector<std::size_t> pieces(8, 40000);
        const std::vector<BYTE> document = Document(8 * 40000, 4);
        EXPECT_EQ(Stream(provider.Get(), request.Get(), response.Get(), document, pieces, 650), S_OK);
        EXPECT_TRUE(SpooledAsSent(printer.port, response->GetJobID(), document));
    }
}

// While a job prints the printer answers server-error-busy; a whole job is sent again until it is
// taken, and a streamed one waits for the printer to be idle. The printer holds each job until the
// test lets it end, so that it is busy for as long as the test needs, however loaded the machine is.
TEST_F(Print, ABusyPrinterTakesTheNextJobOnceItIsFree)
{
    for (const Printer& printer : kPrinters) {
        SCOPED_TRACE(printer.name);
        PrinterRestored restored(printer.port);
        ASSERT_TRUE(ControlPrinter("start", printer.port, "gated"));
        auto address = Address();
        auto first = Document(20000, 5);
        auto second = Document(30000, 6);
        auto third = Document(40000, 7);
        int ids[3] = {};
        {
            auto provider = Provider(address.Get(), printer);
            ASSERT_TRUE(provider);
            auto request = Request("busy", "first");
            auto response = Response();
            ASSERT_EQ(provider->PrintJob(request.Get(), response.Get(), first.data(),
                                         static_cast<int>(first.size()), false),
                      S_OK);
            ids[0] = response->GetJobID();
            EXPECT_EQ(ReadIpp(provider.Get(), "printer-state").text, L"4") << "the printer is printing";
            auto again = Request("busy", "second");
            auto answer = Response();
            std::thread firstEnds = ReleaseJobAfter(printer.port, 2500);
            EXPECT_EQ(provider->PrintJob(again.Get(), answer.Get(), second.data(),
                                         static_cast<int>(second.size()), false),
                      S_OK);
            firstEnds.join();
            ids[1] = answer->GetJobID();
        }
        auto provider = Provider(address.Get(), printer);
        ASSERT_TRUE(provider);
        EXPECT_EQ(ReadIpp(provider.Get(), "printer-state").text, L"4") << "the printer is printing";
        auto request = Request("busy", "third");
        auto response = Response();
        std::thread secondEnds = ReleaseJobAfter(printer.port, 2500);
        EXPECT_EQ(Stream(provider.Get(), request.Get(), response.Get(), third, {10000, 30000}), S_OK);
        secondEnds.join();
        ids[2] = response->GetJobID();
        EXPECT_TRUE(SpooledAsSent(printer.port, ids[0], first));
        EXPECT_TRUE(SpooledAsSent(printer.port, ids[1], second));
        EXPECT_TRUE(SpooledAsSent(printer.port, ids[2], third));
    }
}

TEST_F(Print, CancelJobEndsAStreamedJobOnThePrinter)
{
    for (const Printer& printer : kPrinters) {
        SCOPED_TRACE(printer.name);
        auto address = Address();
        auto provider = Provider(address.Get(), printer);
        ASSERT_TRUE(provider);
        auto request = Request("canceller", "cancelled job");
        auto response = Response();
        const std::vector<BYTE> document = Document(64000, 8);
        ASSERT_EQ(provider->PrintJob(request.Get(), response.Get(), document.data(), 32000, true), S_OK);
        const std::string jobUri = response->GetJobURI() ? response->GetJobURI() : "";
        ASSERT_FALSE(jobUri.empty()) << "the printer lists the streamed job";
        auto cancel = Request("canceller", "cancel");
        auto cancelled = Response();
        EXPECT_EQ(provider->CancelJob(cancel.Get(), cancelled.Get()), S_OK);
        EXPECT_EQ(provider->PrintJobWrite(request.Get(), response.Get(), document.data() + 32000, 32000),
                  kDeviceCanceled);
        EXPECT_NE(provider->PrintJobWrite(request.Get(), response.Get(), nullptr, 0), S_OK)
            << "the stream is over";

        auto other = Provider(address.Get(), printer);
        ASSERT_TRUE(other);
        auto query = Request("canceller", "query");
        query->SetJobURI(jobUri.c_str());
        // The printer marks the job cancelled once its body has ended, on a thread of its own.
        std::string state;
        for (int attempt = 0; attempt < 100 && state != "Canceled"; ++attempt, Sleep(100)) {
            auto answer = Response();
            ASSERT_EQ(other->GetJobAttributes(query.Get(), answer.Get()), S_OK);
            state = answer->GetJobState() ? answer->GetJobState() : "";
        }
        EXPECT_EQ(state, "Canceled") << "within 10 s";
    }
}

// However far the stream got, a job whose printer died under it is no success.
TEST_F(Print, APrinterKilledInMidStreamDoesNotEndTheJobInSuccess)
{
    for (const Printer& printer : kPrinters) {
        SCOPED_TRACE(printer.name);
        PrinterRestored restored(printer.port);
        auto address = Address();
        auto provider = Provider(address.Get(), printer);
        ASSERT_TRUE(provider);
        auto request = Request("victim", "killed job");
        auto response = Response();
        const std::vector<BYTE> piece = Document(1 << 16, 9);
        ASSERT_EQ(provider->PrintJob(request.Get(), response.Get(), piece.data(),
                                     static_cast<int>(piece.size()), true),
                  S_OK);
        ASSERT_EQ(provider->PrintJobWrite(request.Get(), response.Get(), piece.data(),
                                          static_cast<int>(piece.size())),
                  S_OK);
        ASSERT_TRUE(ControlPrinter("stop", printer.port));
        HRESULT last = S_OK;
        for (int i = 0; i < 256 && last == S_OK; ++i) { // up to 16 MiB, more than the sockets hold
            last = provider->PrintJobWrite(request.Get(), response.Get(), piece.data(),
                                           static_cast<int>(piece.size()));
        }
        if (last == S_OK) {
            last = provider->PrintJobWrite(request.Get(), response.Get(), nullptr, 0);
        }
        EXPECT_NE(last, S_OK) << "the job ended in success on a dead printer";
        EXPECT_NE(last, kDeviceCanceled) << "nobody cancelled it: the printer is gone";
    }
}

} // namespace
} // namespace DeviceTest
