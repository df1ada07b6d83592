// One fault at one stage of a whole print job, a streamed print job or a Send-Document: the result of
// each, none of them 0 unless the printer took the document, the Get-Jobs asked after it, the code
// kept for GetWinErrorCode, every host request given back, and no later write that sends anything.
#include "tests/ipp_print/PrintFixture.h"
#include <functional>

using namespace PrintFixture;

namespace {

// Runs each row of kFaults as one test, taking the operation through its stages until the row's
// faulty one. Reply faults are scripted before the first stage by ReplyTo, while request and write
// faults are armed by Inject just before the stage they hit. The test then compares the result,
// the Get-Jobs count and the kept error code with the row, and writes again to see that the
// document is closed. A kind that neither function handles gets a successful reply, so it would
// run as no fault at all.
enum class Operation
{
    WholeJob,
    StreamedJob,
    SendDocument,
};

// A whole job has only Start. A streamed body is answered after its last chunk, so its reply
// faults belong to End.
enum class Stage
{
    Start, // the whole job, or the first piece of a streamed body
    Piece,
    End,
};

enum class FaultKind
{
    None,
    NoRequestObject, // the host makes no request
    BeginFails,      // the request cannot be opened
    FailedWrite,     // a piece of the body does not go out
    LostReply,       // the host's wait for the reply fails
    TransportFailure,
    NoBody,
    Http401,
    Http500,
    GarbageReply,
    IppStatus, // the reply carries the row's IPP status
};

// What each Get-Jobs after the fault answers.
enum class Jobs
{
    Listed,
    Unlisted,
    Failing,
};

struct Fault
{
    const char* name;
    Operation operation;
    Stage stage;
    FaultKind kind;
    std::uint16_t status; // of an IppStatus reply
    Jobs jobs;
    HRESULT expected;
    bool printerTookJob; // only then may the result be 0
    std::size_t getJobs; // Get-Jobs asked from the faulty stage on
    DWORD winError;      // GetWinErrorCode afterwards
};

// googletest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes, so it must stay in the namespace of Fault.
void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

// Not negative, so SUCCEEDED accepts it, as it does kUnauthorized; only a comparison with S_OK
// tells these from success.
constexpr HRESULT kLost = 1;
constexpr HRESULT kUnauthorized = 0x402;
// Armed as the device's error and expected back in the Send-Document rows; the same write fault in
// a streamed print job leaves 0.
constexpr DWORD kWriteError = 12030;

using enum Operation;
using enum Stage;
using enum FaultKind;
using enum Jobs;

// When a streamed body breaks off or gets HTTP 500, Get-Jobs decides: a listed job gives
// kDeviceCanceled after one request, an unlisted one kLost after two. A whole job whose reply is
// lost has gone out completely, so finding it listed gives S_OK. A streamed body whose reply is
// lost gives kLost without asking, even where the row says Listed.
const Fault kFaults[] = {
    {"WholeAccepted", WholeJob, Start, None, 0, Listed, S_OK, true, 0, 0},
    {"WholeNoRequestObject", WholeJob, Start, NoRequestObject, 0, Listed, E_FAIL, false, 0, 0},
    {"WholeReplyLostJobListed", WholeJob, Start, LostReply, 0, Listed, S_OK, true, 1, 0},
    {"WholeReplyLostJobUnlisted", WholeJob, Start, LostReply, 0, Unlisted, kLost, false, 2, 0},
    {"WholeHttp401", WholeJob, Start, Http401, 0, Listed, kUnauthorized, false, 0, 0},
    {"WholeHttp500", WholeJob, Start, Http500, 0, Listed, E_FAIL, false, 0, 0},
    {"WholeGarbageReply", WholeJob, Start, GarbageReply, 0, Listed, E_FAIL, false, 0, 0},
    {"WholeIppError", WholeJob, Start, IppStatus, 0x040A, Listed, E_FAIL, false, 0, 0},
    {"WholeJobCanceled", WholeJob, Start, IppStatus, 0x0508, Listed, kDeviceCanceled, false, 0, 0},

    {"StreamAccepted", StreamedJob, End, None, 0, Listed, S_OK, true, 0, 0},
    {"StreamNoRequestObject", StreamedJob, Start, NoRequestObject, 0, Listed, E_FAIL, false, 0, 0},
    {"StreamFirstWriteFails", StreamedJob, Start, FailedWrite, 0, Listed, E_FAIL, false, 0, 0},
    {"StreamPieceFailsJobListed", StreamedJob, Piece, FailedWrite, 0, Listed, kDeviceCanceled, false, 1, 0},
    {"StreamPieceFailsJobUnlisted", StreamedJob, Piece, FailedWrite, 0, Unlisted, kLost, false, 2, 0},
    {"StreamLastChunkFails", StreamedJob, End, FailedWrite, 0, Unlisted, kLost, false, 2, 0},
    {"StreamReplyLost", StreamedJob, End, LostReply, 0, Listed, kLost, false, 0, 0},
    {"StreamHttp401", StreamedJob, End, Http401, 0, Listed, kUnauthorized, false, 0, 0},
    {"StreamHttp500JobListed", StreamedJob, End, Http500, 0, Listed, kDeviceCanceled, false, 1, 0},
    {"StreamHttp500JobUnlisted", StreamedJob, End, Http500, 0, Unlisted, kLost, false, 2, 0},
    {"StreamGarbageReply", StreamedJob, End, GarbageReply, 0, Listed, E_FAIL, false, 0, 0},
    {"StreamIppError", StreamedJob, End, IppStatus, 0x040A, Listed, E_FAIL, false, 0, 0},
    {"StreamJobCanceled", StreamedJob, End, IppStatus, 0x0508, Listed, kDeviceCanceled, false, 0, 0},

    {"SendAccepted", SendDocument, End, None, 0, Listed, S_OK, true, 0, 0},
    {"SendNoRequestObject", SendDocument, Start, NoRequestObject, 0, Listed, E_FAIL, false, 0, 0},
    {"SendBeginFails", SendDocument, Start, BeginFails, 0, Listed, E_FAIL, false, 0, kWriteError},
    {"SendFirstWriteFails", SendDocument, Start, FailedWrite, 0, Listed, E_FAIL, false, 0, kWriteError},
    {"SendPieceFailsJobListed", SendDocument, Piece, FailedWrite, 0, Listed, kDeviceCanceled, false, 1,
     kWriteError},
    {"SendPieceFailsJobUnlisted", SendDocument, Piece, FailedWrite, 0, Unlisted, kLost, false, 2,
     kWriteError},
    {"SendPieceFailsGetJobsFails", SendDocument, Piece, FailedWrite, 0, Failing, E_FAIL, false, 1,
     kWriteError},
    {"SendLastChunkFails", SendDocument, End, FailedWrite, 0, Unlisted, kLost, false, 2, kWriteError},
    {"SendReplyLost", SendDocument, End, TransportFailure, 0, Listed, kLost, false, 0, 0},
    {"SendHttp401", SendDocument, End, Http401, 0, Listed, kUnauthorized, false, 0, 0},
    {"SendHttp500JobListed", SendDocument, End, Http500, 0, Listed, kDeviceCanceled, false, 1, 500},
    {"SendHttp500JobUnlisted", SendDocument, End, Http500, 0, Unlisted, kLost, false, 2, 500},
    {"SendGarbageReply", SendDocument, End, GarbageReply, 0, Listed, E_FAIL, false, 0, 0},
    {"SendReplyWithoutABody", SendDocument, End, NoBody, 0, Listed, kDeviceCanceled, false, 1, 200},
    {"SendBadRequest", SendDocument, End, IppStatus, 0x0400, Listed, 0x400, false, 0, 0},
    {"SendBusy", SendDocument, End, IppStatus, 0x0507, Listed, 0x507, false, 0, 0},
    {"SendJobCanceled", SendDocument, End, IppStatus, 0x0508, Listed, kDeviceCanceled, false, 0, 0},
    {"SendIppError", SendDocument, End, IppStatus, 0x040A, Listed, E_FAIL, false, 0, 0},
};

// The piece of a streamed body that a write fault hits: the first, a later one, the last chunk.
std::size_t PieceOf(Stage stage)
{
    // The index counts from the start of the body, not from the arming: StreamLastChunkFails arms
    // 2 after writes 0 and 1 have gone out.
    return stage == Start ? 0 : stage == Piece ? 1 : 2;
}

HttpAnswer ReplyTo(const Fault& fault)
{
    switch (fault.kind) {
    // The result is overwritten with the host's own wait failure, which makes this a different
    // case from the transport error below.
    case LostReply: {
        HttpAnswer lost = HttpAnswer::Ok("");
        lost.result = Kaltrix::IPPOperations::kHostResponseWaitFailed;
        return lost;
    }
    case TransportFailure:
        return HttpAnswer::TransportFailure(12002);
    // A missing body is marked apart from an empty one. The HTTP status is still a success, which
    // is why the row expects 200 as the kept code.
    case NoBody: {
        HttpAnswer empty = HttpAnswer::Ok("");
        empty.noBody = true;
        return empty;
    }
    case Http401:
        return HttpAnswer::Status(401);
    case Http500:
        return HttpAnswer::Status(500);
    case GarbageReply:
        // Too short for the eight-byte header of an IPP response, so no status can be read from
        // it.
        return HttpAnswer::Ok("\x02\x00\x00");
    case IppStatus:
        return Status(fault.status);
    // Also serves the kinds that Inject arms, so that only the armed fault can spoil those rows.
    default:
        return Status(0);
    }
}

HttpAnswer JobsAnswer(Jobs jobs)
{
    switch (jobs) {
    case Listed:
        // The same id that the Send-Document rows put in their request, so the listed job is the
        // one being sent.
        return HttpAnswer::Ok(JobReply(Job(42, 5, "job-printing")));
    case Unlisted:
        return HttpAnswer::Ok(JobReply(""));
    default:
        return HttpAnswer::Status(500);
    }
}

// PrintTest is already a googletest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DocumentFault : public PrintTest, public testing::WithParamInterface<Fault>
{
protected:
    void Inject(const Fault& fault)
    {
        if (fault.kind == NoRequestObject) {
            device.SetCreateRequestResult(E_FAIL, false);
        } else if (fault.kind == BeginFails) {
            device.FailBeginRequest(E_FAIL, kWriteError);
        } else if (fault.kind == FailedWrite) {
            device.FailWriteData(PieceOf(fault.stage), E_FAIL, kWriteError);
        }
    }

    // The stage of the row's operation.
    HRESULT Run(Operation operation, Stage stage)
    {
        const BYTE* none = nullptr;
        // The qualification is needed in this class: Start, Piece and End alone name the fixture's
        // methods here, which hide the enumerators.
        const std::string bytes = stage == Stage::Start   ? "first piece"
                                  : stage == Stage::Piece ? "next piece"
                                                          : "";
        // End passes a null pointer and a count of 0, which closes the body.
        const BYTE* data = bytes.empty() ? none : reinterpret_cast<const BYTE*>(bytes.data());
        const int count = static_cast<int>(bytes.size());
        switch (operation) {
        case WholeJob:
            return provider->PrintJob(request.get(), response.get(), data, count, false);
        case StreamedJob:
            return stage == Stage::Start
                       ? provider->PrintJob(request.get(), response.get(), data, count, true)
                       : provider->PrintJobWrite(request.get(), response.get(), data, count);
        default:
            return stage == Stage::Start
                       ? provider->SendDocument(request.get(), response.get(), data, count)
                       : provider->SendDocumentWrite(request.get(), response.get(), data, count);
        }
    }
};

TEST_P(DocumentFault, GivesItsResultAndEveryRequestBack)
{
    const Fault& fault = GetParam();
    On(fault.operation == WholeJob ? kPrintJob : kStreamed, ReplyTo(fault));
    // The confirmation of a streamed print job finds it; a Get-Jobs after the fault answers as the
    // row says.
    auto asked = std::make_shared<std::atomic<int>>(0);
    // Only these rows get past Start with a streamed print job, and so have a confirmation to
    // answer before the fault.
    const bool confirm = fault.operation == StreamedJob && fault.stage != Stage::Start;
    const HttpAnswer jobs = JobsAnswer(fault.jobs);
    On(kGetJobs, [asked, confirm, jobs](const HttpExchange&) {
        // fetch_add returns the old count, so only the first Get-Jobs is the confirmation. In
        // StreamPieceFailsJobUnlisted it lists job 42, and the two after the failed write list
        // nothing, which gives kLost.
        const bool confirmation = confirm && asked->fetch_add(1) == 0;
        return confirmation ? JobsAnswer(Listed) : jobs;
    });
    if (fault.operation == SendDocument) {
        // Send-Document adds to an existing job, so the request has to name one.
        request->SetJobID(42);
    }
    HRESULT result = S_OK;
    std::size_t getJobsBefore = 0;
    for (Stage stage : {Stage::Start, Stage::Piece, Stage::End}) {
        if (fault.operation == WholeJob && stage != Stage::Start) {
            break;
        }
        // Stops a row whose earlier stage failed; its result could otherwise pass for that of the
        // fault.
        ASSERT_EQ(result, S_OK) << "the stage before the fault";
        if (stage == fault.stage) {
            // Counted after the earlier stages, so the confirmation made during Start is not
            // charged to the fault.
            getJobsBefore = ExchangesOf(kGetJobs).size();
            Inject(fault);
        }
        result = Run(fault.operation, stage);
        if (stage == fault.stage) {
            break;
        }
    }
    EXPECT_EQ(result, fault.expected);
    // Checks the table as well: a row that expects S_OK without marking the job as taken fails
    // here.
    if (!fault.printerTookJob) {
        EXPECT_NE(result, S_OK);
    }
    EXPECT_EQ(ExchangesOf(kGetJobs).size() - getJobsBefore, fault.getJobs);
    EXPECT_EQ(provider->GetWinErrorCode(), fault.winError);
    // Makes request creation work again; otherwise the writes below could fail for want of a
    // request, not because the document is closed.
    device.SetCreateRequestResult(S_OK, true);
    ExpectRequestsGivenBack(fault.name);
    const long made = device.RequestsMade();
    if (fault.operation != WholeJob) {
        // Run goes through the row's own write method, so a Send-Document row tries
        // SendDocumentWrite and a streamed job PrintJobWrite.
        EXPECT_EQ(Run(fault.operation, Stage::Piece), E_FAIL) << "no body is open after the document";
        EXPECT_EQ(Run(fault.operation, Stage::End), E_FAIL);
    }
    // The fixture's own print stream calls, made for every row: a whole job or a Send-Document
    // must not leave a print stream open either.
    EXPECT_EQ(Piece(), E_FAIL) << "no print stream is open";
    EXPECT_EQ(End(), E_FAIL);
    // E_FAIL alone could also come from a request that was made and then failed; the unchanged
    // count rules that out.
    EXPECT_EQ(device.RequestsMade(), made) << "a write after the document opens no request";
}

INSTANTIATE_TEST_SUITE_P(Stages, DocumentFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             // googletest needs these names unique and made of letters, digits or
                             // underscores, so a row's name must be too.
                             return std::string(info.param.name);
                         });

} // namespace
