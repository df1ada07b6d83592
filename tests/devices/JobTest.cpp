// Job operations other than Print-Job against ippeveprinter, over ipp and ipps: Validate-Job,
// Create-Job with a streamed Send-Document compared byte for byte with what the printer spooled, a
// refused format, and the job queries.
#include "DeviceSupport.h"
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace DeviceTest {
namespace {

// Runs job operations on both printers, first over ipp and then over ipps. Submit carries the
// usual course: Create-Job yields an ID, the same request takes that ID for Send-Document, the
// pieces follow, and an empty write ends the stream and brings the printer's verdict. After each
// operation the response holds the IPP status, which Status turns into text. The tests then
// compare the spooled file with the bytes sent, or ask for the job's state until it is completed.
const char kUser[] = "device-tests";

// One name serves as both job and document name. Copies, sides and fidelity stay unset; only the
// validation test needs them.
Held<Kaltrix::IPPRequestBase> JobRequest(const char* name, const char* format)
{
    Held<Kaltrix::IPPRequestBase> request(CreateIPPRequest());
    request->SetRequestingUserName(kUser);
    request->SetJobName(name);
    request->SetDocumentName(name);
    request->SetDocumentFormat(format);
    return request;
}

// The status is a decimal number as text: "0" is success, and IPP's 0x040B reads "1035". A missing
// one becomes "(none)", so a comparison fails with a readable message.
std::string Status(Kaltrix::IPPResponseBase* response)
{
    const char* status = response->GetSuccessStatus();
    return status ? status : "(none)";
}

// A document that the printer takes for PDF by its first bytes, followed by a fixed pseudo-random
// sequence.
std::vector<BYTE> Document(size_t size)
{
    std::vector<BYTE> bytes(size);
    // A fixed seed gives the same bytes on each run, so a mismatch can be reproduced.
    unsigned state = 12345;
    for (BYTE& b : bytes) {
        state = state * 1103515245u + 12345u;
        // Taken from the upper half of the state, because the low bits of such a generator repeat
        // after a short period.
        b = static_cast<BYTE>(state >> 16);
    }
    const char header[] = "%PDF-1.7\n";
    // Overwrites the first 9 bytes, without the terminator, so size must be at least 9.
    std::copy(header, header + sizeof header - 1, bytes.begin());
    return bytes;
}

// A jobId of 0 means that no job was made, and SpooledAsSent reports it as a failure.
struct Submitted
{
    int jobId = 0;
    std::string jobUri;
};

// Create-Job, then one Send-Document streamed in pieces of 1 MiB.
Submitted Submit(Kaltrix::IPPProvider* printer, const char* name, const std::vector<BYTE>& document)
{
    auto request = JobRequest(name, "application/pdf");
    Held<Kaltrix::IPPResponseBase> response(CreateIPPResponse());
    Submitted job;
    EXPECT_EQ(printer->CreateJob(request.Get(), response.Get()), S_OK);
    EXPECT_EQ(Status(response.Get()), "0");
    job.jobId = response->GetJobID();
    job.jobUri = response->GetJobURI() ? response->GetJobURI() : "";
    if (job.jobId <= 0) {
        ADD_FAILURE() << "Create-Job gave no job ID";
        return job;
    }
    // Ties the document to the job; the request is otherwise the one that created it.
    request->SetJobID(job.jobId);
    // Set before the first piece, because IPP puts the operation's attributes ahead of the
    // document data.
    request->SetLastDocument(true);
    const int piece = 1 << 20;
    const int first = std::min<int>(piece, static_cast<int>(document.size()));
    EXPECT_EQ(printer->SendDocument(request.Get(), response.Get(), document.data(), first), S_OK);
    // For 3 MiB + 12345 bytes the first call sends 1 MiB, then this loop sends two full pieces and
    // a last one of 12345. A document of 1 MiB or less skips the loop.
    for (size_t at = first; at < document.size(); at += piece) {
        const int count = std::min<int>(piece, static_cast<int>(document.size() - at));
        EXPECT_EQ(printer->SendDocumentWrite(request.Get(), response.Get(), document.data() + at, count),
                  S_OK)
            << "the piece at " << at;
    }
    // A null piece of length 0 ends the document. The status is read only after it, since the
    // printer answers once it has the whole request.
    EXPECT_EQ(printer->SendDocumentWrite(request.Get(), response.Get(), nullptr, 0), S_OK);
    EXPECT_EQ(Status(response.Get()), "0");
    return job;
}

TEST(Jobs, ValidateJobJudgesThePrinterVerdict)
{
    for (const Printer& each : kPrinters) {
        SCOPED_TRACE(each.name);
        auto address = Address();
        auto printer = Provider(address.Get(), each);
        ASSERT_TRUE(printer);
        // The 999 and 1000 rows share their sides value, so only the copies can change the
        // verdict; the last row keeps one copy, so only the sides can.
        const struct
        {
            int copies;
            int sides;
            HRESULT result;
            const char* status;
        } cases[] = {
            {1, 0, S_OK, "0"},
            {999, 3, S_OK, "0"},
            {1000, 3, E_FAIL, "1035"}, // client-error-attributes-or-values-not-supported: copies 1-999
            {1, 1, E_FAIL, "1035"},    // a one-sided printer
        };
        for (const auto& c : cases) {
            auto request = JobRequest("validate", "application/pdf");
            request->SetCopy(c.copies);
            request->SetPrintingSides(c.sides);
            // Without fidelity a printer may accept the job and ignore or replace values that it
            // does not support, and the refusals would not show.
            request->SetIPPAttributeFidelity(true);
            Held<Kaltrix::IPPResponseBase> response(CreateIPPResponse());
            EXPECT_EQ(printer->ValidateJob(request.Get(), response.Get()), c.result)
                << c.copies << " " << c.sides;
            // The printer's status stays readable in the response even when the call returns
            // E_FAIL.
            EXPECT_EQ(Status(response.Get()), c.status) << c.copies << " " << c.sides;
        }
    }
}

TEST(Jobs, CreateJobWithAStreamedSendDocumentSpoolsTheDocumentByteForByte)
{
    for (const Printer& each : kPrinters) {
        SCOPED_TRACE(each.name);
        auto address = Address();
        auto printer = Provider(address.Get(), each);
        ASSERT_TRUE(printer);
        // Not a multiple of the piece size, so the stream ends in a short piece.
        const std::vector<BYTE> document = Document(3 * (1 << 20) + 12345);
        const Submitted job = Submit(printer.Get(), "create-send", document);
        EXPECT_TRUE(SpooledAsSent(each.port, job.jobId, document));
    }
}

TEST(Jobs, ADocumentOfARefusedFormatDoesNotEndInSuccessAndTheJobTakesAnother)
{
    for (const Printer& each : kPrinters) {
        SCOPED_TRACE(each.name);
        auto address = Address();
        auto printer = Provider(address.Get(), each);
        ASSERT_TRUE(printer);
        auto request = JobRequest("refused", "image/x-kalt-unknown");
        Held<Kaltrix::IPPResponseBase> response(CreateIPPResponse());
        // Create-Job succeeds although the request already names the refused format; the refusal
        // comes with the document.
        ASSERT_EQ(printer->CreateJob(request.Get(), response.Get()), S_OK);
        ASSERT_EQ(Status(response.Get()), "0");
        const int jobId = response->GetJobID();
        ASSERT_GT(jobId, 0);
        request->SetJobID(jobId);
        request->SetLastDocument(true);
        const std::vector<BYTE> document = Document(4096);
        // S_OK here only means that the bytes went out. The verdict comes with the closing write.
        ASSERT_EQ(printer->SendDocument(request.Get(), response.Get(), document.data(), 4096), S_OK);
        EXPECT_EQ(printer->SendDocumentWrite(request.Get(), response.Get(), nullptr, 0), E_FAIL);
        EXPECT_EQ(Status(response.Get()), "1035") << "client-error-attributes-or-values-not-supported";

        // The job waits for a document it can print; it gets one, which also frees the printer.
        request->SetDocumentFormat("application/pdf");
        // The request still carries the job ID and the last-document mark; only the format has
        // changed.
        ASSERT_EQ(printer->SendDocument(request.Get(), response.Get(), document.data(), 4096), S_OK);
        EXPECT_EQ(printer->SendDocumentWrite(request.Get(), response.Get(), nullptr, 0), S_OK);
        EXPECT_EQ(Status(response.Get()), "0");
        EXPECT_TRUE(SpooledAsSent(each.port, jobId, document));
    }
}

TEST(Jobs, GetJobAttributesAndGetJobsFindACompletedJob)
{
    for (const Printer& each : kPrinters) {
        SCOPED_TRACE(each.name);
        auto address = Address();
        auto printer = Provider(address.Get(), each);
        ASSERT_TRUE(printer);
        const Submitted job = Submit(printer.Get(), "queries", Document(1000));
        ASSERT_GT(job.jobId, 0);
        ASSERT_FALSE(job.jobUri.empty());

        Held<Kaltrix::IPPRequestBase> request(CreateIPPRequest());
        request->SetRequestingUserName(kUser);
        // The query names the job by its URI alone, and the ID in the answer must then match.
        request->SetJobURI(job.jobUri.c_str());
        std::string state;
        // The printer's command ends the job at once; give it a few seconds to say so.
        for (int attempt = 0; attempt < 50 && state != "Completed"; ++attempt) {
            // A new response for each attempt, so that no state is left over from the one before.
            Held<Kaltrix::IPPResponseBase> response(CreateIPPResponse());
            ASSERT_EQ(printer->GetJobAttributes(request.Get(), response.Get()), S_OK);
            EXPECT_EQ(response->GetJobID(), job.jobId);
            state = response->GetJobState() ? response->GetJobState() : "";
            if (state != "Completed") {
                // Fifty attempts with 100 ms between them allow about 5 s.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        EXPECT_EQ(state, "Completed");

        Held<Kaltrix::IPPResponseBase> completed(CreateIPPResponse());
        EXPECT_EQ(printer->GetJobsOnPrinter(request.Get(), completed.Get(), true), S_OK);
        // The list may begin with an earlier test's job, so any valid ID will do.
        EXPECT_GT(completed->GetJobID(), 0);
        EXPECT_STREQ(completed->GetJobState(), "Completed");
        Held<Kaltrix::IPPResponseBase> pending(CreateIPPResponse());
        // 1 is S_FALSE, a success code: the query worked and found nothing. A job left unfinished
        // on this printer by another test would break this.
        EXPECT_EQ(printer->GetJobsOnPrinter(request.Get(), pending.Get(), false), 1)
            << "no job is still pending";

        Held<Kaltrix::IPPRequestBase> gone(CreateIPPRequest());
        const std::wstring uri = std::wstring(each.uri) + L"/999999";
        // Narrowing character by character is enough because the URI is plain ASCII.
        gone->SetJobURI(std::string(uri.begin(), uri.end()).c_str());
        Held<Kaltrix::IPPResponseBase> answer(CreateIPPResponse());
        EXPECT_EQ(printer->GetJobAttributes(gone.Get(), answer.Get()), E_FAIL) << "client-error-not-found";
    }
}

} // namespace
} // namespace DeviceTest
