// One fault at one stage of a print job, whole or streamed: the result of each, none of them 0
// unless the printer took the job, every host request given back, and no later write that sends
// anything.
#include "tests/ipp_print/PrintFixture.h"
#include <functional>

using namespace PrintFixture;

namespace {

enum class Operation
{
    WholeJob,
    StreamedJob,
};

enum class Stage
{
    Start, // the whole job, or the streamed job's first piece
    Piece,
    End,
};

enum class FaultKind
{
    None,
    NoRequestObject,
    FailedWrite,
    LostReply,
    Http401,
    Http500,
    GarbageReply,
    IppErrorStatus,
    JobCanceledStatus,
};

struct Fault
{
    const char* name;
    Operation operation;
    Stage stage;
    FaultKind kind;
    bool jobListed; // what Get-Jobs answers after the fault
    HRESULT expected;
    bool printerTookJob; // only then may the result be 0
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

constexpr HRESULT kLost = 1;
constexpr HRESULT kUnauthorized = 0x402;

using enum Operation;
using enum Stage;
using enum FaultKind;

const Fault kFaults[] = {
    {"WholeAccepted", WholeJob, Start, None, true, S_OK, true},
    {"WholeNoRequestObject", WholeJob, Start, NoRequestObject, true, E_FAIL, false},
    {"WholeReplyLostJobListed", WholeJob, Start, LostReply, true, S_OK, true},
    {"WholeReplyLostJobUnlisted", WholeJob, Start, LostReply, false, kLost, false},
    {"WholeHttp401", WholeJob, Start, Http401, true, kUnauthorized, false},
    {"WholeHttp500", WholeJob, Start, Http500, true, E_FAIL, false},
    {"WholeGarbageReply", WholeJob, Start, GarbageReply, true, E_FAIL, false},
    {"WholeIppError", WholeJob, Start, IppErrorStatus, true, E_FAIL, false},
    {"WholeJobCanceled", WholeJob, Start, JobCanceledStatus, true, kDeviceCanceled, false},

    {"StreamAccepted", StreamedJob, End, None, true, S_OK, true},
    {"StreamNoRequestObject", StreamedJob, Start, NoRequestObject, true, E_FAIL, false},
    {"StreamFirstWriteFails", StreamedJob, Start, FailedWrite, true, E_FAIL, false},
    {"StreamPieceFailsJobListed", StreamedJob, Piece, FailedWrite, true, kDeviceCanceled, false},
    {"StreamPieceFailsJobUnlisted", StreamedJob, Piece, FailedWrite, false, kLost, false},
    {"StreamLastChunkFails", StreamedJob, End, FailedWrite, false, kLost, false},
    {"StreamReplyLost", StreamedJob, End, LostReply, true, kLost, false},
    {"StreamHttp401", StreamedJob, End, Http401, true, kUnauthorized, false},
    {"StreamHttp500JobListed", StreamedJob, End, Http500, true, kDeviceCanceled, false},
    {"StreamHttp500JobUnlisted", StreamedJob, End, Http500, false, kLost, false},
    {"StreamGarbageReply", StreamedJob, End, GarbageReply, true, E_FAIL, false},
    {"StreamIppError", StreamedJob, End, IppErrorStatus, true, E_FAIL, false},
    {"StreamJobCanceled", StreamedJob, End, JobCanceledStatus, true, kDeviceCanceled, false},
};

// The piece of a streamed body that a write fault hits: the first, a later one, the last chunk.
std::size_t PieceOf(Stage stage)
{
    return stage == Start ? 0 : stage == Piece ? 1 : 2;
}

HttpAnswer ReplyTo(FaultKind kind)
{
    switch (kind) {
    case LostReply: {
        HttpAnswer lost = HttpAnswer::Ok("");
        lost.result = Kaltrix::IPPOperations::kHostResponseWaitFailed;
        return lost;
    }
    case Http401:
        return HttpAnswer::Status(401);
    case Http500:
        return HttpAnswer::Status(500);
    case GarbageReply:
        return HttpAnswer::Ok("\x02\x00\x00");
    case IppErrorStatus:
        return Status(0x040A);
    case JobCanceledStatus:
        return Status(0x0508);
    default:
        return Status(0);
    }
}

class PrintFault : public PrintTest, public testing::WithParamInterface<Fault>
{
protected:
    void Inject(const Fault& fault)
    {
        if (fault.kind == NoRequestObject) {
            device.SetCreateRequestResult(E_FAIL, false);
        } else if (fault.kind == FailedWrite) {
            device.FailWriteData(PieceOf(fault.stage), E_FAIL, 12030);
        }
    }
};

TEST_P(PrintFault, GivesItsResultAndEveryRequestBack)
{
    const Fault& fault = GetParam();
    const HttpAnswer reply = ReplyTo(fault.kind);
    On(fault.operation == WholeJob ? kPrintJob : kStreamed, reply);
    // The confirmation of a streamed job finds it; a Get-Jobs after the fault answers as the row says.
    auto asked = std::make_shared<std::atomic<int>>(0);
    const bool confirm = fault.operation == StreamedJob && fault.stage != Stage::Start;
    const bool listed = fault.jobListed;
    On(kGetJobs, [asked, confirm, listed](const HttpExchange&) {
        const bool confirmation = confirm && asked->fetch_add(1) == 0;
        return HttpAnswer::Ok(confirmation || listed ? JobReply(Job(42, 5, "job-printing")) : JobReply(""));
    });
    if (fault.stage == Stage::Start) {
        Inject(fault);
    }
    HRESULT result = fault.operation == WholeJob ? Whole() : Start();
    if (fault.stage != Stage::Start) {
        ASSERT_EQ(result, S_OK);
        if (fault.stage == Stage::Piece) {
            Inject(fault);
        }
        result = Piece();
    }
    if (fault.stage == Stage::End) {
        ASSERT_EQ(result, S_OK);
        Inject(fault);
        result = End();
    }
    EXPECT_EQ(result, fault.expected);
    if (!fault.printerTookJob) {
        EXPECT_NE(result, S_OK);
    }
    device.SetCreateRequestResult(S_OK, true);
    ExpectRequestsGivenBack(fault.name);
    const long made = device.RequestsMade();
    EXPECT_EQ(Piece(), E_FAIL) << "no stream is open after the job";
    EXPECT_EQ(End(), E_FAIL);
    EXPECT_EQ(device.RequestsMade(), made) << "a write after the job opens no request";
}

INSTANTIATE_TEST_SUITE_P(Stages, PrintFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
