// Filling a job operation's response object from a decoded reply.
#include "IppBytes.h"
#include "Kaltrix/IPPResponseBase.h"
#include <gtest/gtest.h>

using namespace IppBytes;

namespace {

// Records every setter call as "Name(value)".
class RecordingResponse final : public Kaltrix::IPPResponseBase
{
public:
    long AddRef() override { return 1; }
    long AddRefAlias() override { return 1; }
    long Dispose() override { return 0; }
    long DisposeAlias() override { return 0; }
    void SetSuccess(const char* v) override { Add("SetSuccess", v); }
    const char* GetSuccessStatus() override { return nullptr; }
    void SetRequestID(const char* v) override { Add("SetRequestID", v); }
    const char* GetRequestID() override { return nullptr; }
    void SetDocumentAccessError(const char* v) override { Add("SetDocumentAccessError", v); }
    const char* GetDocumentAccessError() override { return nullptr; }
    void SetJobURI(const char* v) override { Add("SetJobURI", v); }
    const char* GetJobURI() override { return nullptr; }
    void SetJobID(int v) override { Add("SetJobID", std::to_string(v).c_str()); }
    int GetJobID() override { return 0; }
    void SetJobState(const char* v) override { Add("SetJobState", v); }
    const char* GetJobState() override { return nullptr; }
    void SetJobStateReasons(const char* v) override { Add("SetJobStateReasons", v); }
    const char* GetJobStateReasons() override { return nullptr; }
    void SetDestinationStatuses(Kaltrix::DestinationStatus* records, const int* count) override
    {
        std::string text;
        for (int i = 0; i < *count; ++i) {
            text += std::string(i ? ";" : "") +
                    (records[i].destinationUri ? records[i].destinationUri : "NULL") + "," +
                    std::to_string(records[i].imagesCompleted) + "," +
                    std::to_string(records[i].transmissionStatus);
        }
        Add("SetDestinationStatuses", text.c_str());
    }
    Kaltrix::DestinationStatus* GetDestinationStatuses() override { return nullptr; }
    int GetNumberOfDestinationStatuses() override { return 0; }

    std::vector<std::string> calls;

private:
    void Add(const char* name, const char* value)
    {
        calls.push_back(std::string(name) + "(" + (value ? value : "NULL") + ")");
    }
};

using Calls = std::vector<std::string>;

const Bytes kPrintJobReply =
    Reply(Value(kUri, "job-uri", "ipp://printer/jobs/123") + Int(kInteger, "job-id", 123) +
          Int(kEnum, "job-state", 5) + Value(kKeyword, "job-state-reasons", "job-printing") +
          More(kKeyword, "job-incoming") + Value(kText, "document-access-error", "none"));

class JobResponse : public testing::Test
{
protected:
    Calls Fill(const Bytes& reply, int operation = 2)
    {
        Kaltrix::IPPOperations ops(nullptr);
        Decode(ops, reply);
        RecordingResponse response;
        EXPECT_EQ(ops.FormResponseStructure(operation, &response), S_OK);
        return response.calls;
    }
};

TEST_F(JobResponse, APrintJobReplyFillsEverySetterInOrder)
{
    EXPECT_EQ(Fill(kPrintJobReply),
              (Calls{"SetSuccess(0)", "SetRequestID(100)", "SetDocumentAccessError(none)",
                     "SetJobURI(ipp://printer/jobs/123)", "SetJobID(123)", "SetJobState(Processing)",
                     "SetJobStateReasons(job-printing,job-incoming)"}));
}

TEST_F(JobResponse, CancelJobSetsOnlyStatusAndRequestId)
{
    EXPECT_EQ(Fill(kPrintJobReply, 8), (Calls{"SetSuccess(0)", "SetRequestID(100)"}));
}

TEST_F(JobResponse, AnEmptyMapGivesNotSetError)
{
    EXPECT_EQ(Fill("<html></html>"), (Calls{"SetSuccess(NOT_SET_ERROR)", "SetRequestID(100)"}));
    Kaltrix::IPPOperations ops(nullptr);
    EXPECT_EQ(ops.FormResponseStructure(2, nullptr), E_FAIL);
}

TEST_F(JobResponse, JobStatesBecomeWordsAndOthersSetNone)
{
    const std::pair<int, const char*> cases[] = {
        {3, "Pending"},  {4, "Pending_held"}, {5, "Processing"}, {6, "Processing_stopped"},
        {7, "Canceled"}, {8, "Aborted"},      {9, "Completed"},
    };
    for (const auto& [state, word] : cases) {
        const Calls calls = Fill(Reply(Int(kEnum, "job-state", state)));
        EXPECT_EQ(calls.back(), std::string("SetJobState(") + word + ")");
    }
    EXPECT_EQ(Fill(Reply(Int(kEnum, "job-state", 10))).size(), 2u);
    EXPECT_EQ(Fill(Reply(Value(kKeyword, "job-state", "abc"))).size(), 2u);
}

TEST_F(JobResponse, AJobIdThatIsNoNumberGivesZero)
{
    EXPECT_EQ(Fill(Reply(Value(kName, "job-id", "abc"))).back(), "SetJobID(0)");
    EXPECT_EQ(Fill(Reply(Value(kName, "job-id", " -42x"))).back(), "SetJobID(-42)");
    EXPECT_EQ(Fill(Reply(Value(kName, "job-id", "99999999999"))).back(), "SetJobID(0)");
}

Bytes Destination(const Bytes& members)
{
    return members + EndCol();
}

TEST_F(JobResponse, EachDestinationCollectionFillsItsOwnRecord)
{
    const Bytes full = Member("destination-uri") + Value(kUri, "", "fax:1") + Member("transmission-status") +
                       Int(kEnum, "", 3) + Member("images-completed") + Int(kInteger, "", 2);
    const Bytes noImages = Member("destination-uri") + Value(kUri, "", "fax:2") + Member("job-id") +
                           Int(kInteger, "", 7) + Member("transmission-status") + Int(kEnum, "", 4);
    const Bytes lastFull = Member("images-completed") + Int(kInteger, "", 9) + Member("destination-uri") +
                           Value(kUri, "", "fax:3") + Member("transmission-status") + Int(kEnum, "", 5);
    const Bytes reply = Reply(Begin("destination-statuses") + Destination(full) + Begin() +
                              Destination(noImages) + Begin() + Destination(lastFull));
    EXPECT_EQ(Fill(reply).back(), "SetDestinationStatuses(fax:1,2,3;fax:2,-1,4;fax:3,9,5)");
}

TEST_F(JobResponse, DestinationNumbersThatAreNoNumbersKeepTheirStart)
{
    const Bytes members = Member("destination-uri") + Value(kUri, "", "fax:1") +
                          Member("transmission-status") + Value(kKeyword, "", "pending") +
                          Member("images-completed") + Value(kText, "", "99999999999");
    EXPECT_EQ(Fill(Reply(Begin("destination-statuses") + Destination(members))).back(),
              "SetDestinationStatuses(fax:1,-1,0)");
}

TEST_F(JobResponse, DestinationStatusesWithoutACollectionSetNone)
{
    EXPECT_EQ(Fill(Reply(Value(kUri, "destination-statuses", "fax:1"))).size(), 2u);
}

TEST_F(JobResponse, TheRealResponseObjectKeepsWhatItIsGiven)
{
    Kaltrix::IPPOperations ops(nullptr);
    ASSERT_EQ(Decode(ops, kPrintJobReply), S_OK);
    Kaltrix::IPPResponseBase* response = CreateIPPResponse();
    ASSERT_NE(response, nullptr);
    ASSERT_EQ(ops.FormResponseStructure(2, response), S_OK);
    EXPECT_STREQ(response->GetSuccessStatus(), "0");
    EXPECT_STREQ(response->GetRequestID(), "100");
    EXPECT_STREQ(response->GetJobURI(), "ipp://printer/jobs/123");
    EXPECT_EQ(response->GetJobID(), 123);
    EXPECT_STREQ(response->GetJobState(), "Processing");
    EXPECT_STREQ(response->GetJobStateReasons(), "job-printing,job-incoming");
    EXPECT_EQ(response->GetDestinationStatuses(), nullptr);
    EXPECT_EQ(response->Dispose(), 0);
}

} // namespace
