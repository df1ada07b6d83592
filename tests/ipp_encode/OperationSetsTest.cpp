// The attribute set of every operation, byte for byte, between the header and the end tag.
#include "tests/ipp_encode/WireBytes.h"
#include <gtest/gtest.h>
#include <functional>

namespace {

using namespace WireBytes;

using Setup = std::function<void(TestOperations& operations, Kaltrix::IPPRequestBase& request)>;

struct SetCase
{
    const char* name;
    int operation;
    Setup setup;
    Bytes body;
};

constexpr std::uint8_t kInteger = 0x21, kEnum = 0x23, kName = 0x42, kKeyword = 0x44, kUri = 0x45,
                       kMimeType = 0x49;

void Nothing(TestOperations&, Kaltrix::IPPRequestBase&)
{}

void FullJob(Kaltrix::IPPRequestBase& r)
{
    r.SetPrinterURI("ipp://10.0.0.7/ipp/print");
    r.SetRequestingUserName("alice");
    r.SetDocumentUri("http://10.0.0.9/doc.pdf");
    r.SetJobName("Report");
    r.SetIPPAttributeFidelity(true);
    r.SetDocumentName("report.pdf");
    r.SetCopy(2);
    r.SetOutputMode(1);
}

const Bytes kCopiesOne = Integer(kInteger, "copies", 1);

Bytes MediaCol(const Bytes& before, int x, int y, int top, int bottom, int left, int right,
               const Bytes& after)
{
    return BeginCollection("media-col") + before + Member("media-size") + Value(0x34, "", "") +
           Member("x-dimension") + Integer(kInteger, "", x) + Member("y-dimension") +
           Integer(kInteger, "", y) + EndCollection() + Member("media-top-margin") +
           Integer(kInteger, "", top) + Member("media-bottom-margin") + Integer(kInteger, "", bottom) +
           Member("media-left-margin") + Integer(kInteger, "", left) + Member("media-right-margin") +
           Integer(kInteger, "", right) + after + EndCollection();
}

const SetCase kSetCases[] = {
    {"PrintJobWithDefaultsSendsOnlyOneCopy", 0x0002, Nothing, kJobAttributesTag + kCopiesOne},
    {"PrintJobWithEverySetValue", 0x0002,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         FullJob(r);
         r.SetPrintingSides(1);
         r.SetOrientationRequested(4);
         r.SetPrintQuality(5);
         r.AddIPPRequest(IntegerRecord(1, kInteger, "number-up", 2));
         r.AddIPPRequest(TextRecord(0, kKeyword, "compression", "none"));
     },
     Value(kUri, "printer-uri", "ipp://10.0.0.7/ipp/print") + Value(kName, "requesting-user-name", "alice") +
         Value(kName, "job-name", "Report") + True("ipp-attribute-fidelity") +
         Value(kName, "document-name", "report.pdf") + Value(kKeyword, "compression", "none") + kJobAttributesTag +
         Integer(kInteger, "copies", 2) + Value(kKeyword, "sides", "two-sided-long-edge") +
         Integer(kInteger, "orientation-requested", 4) + Integer(kEnum, "print-quality", 5) +
         Value(kKeyword, "print-color-mode", "monochrome") + Integer(kInteger, "number-up", 2)},
    {"PrintJobLeavesCopiesAndColourModeToCustomRecordsOfAnyCase", 0x0002,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         r.SetOutputMode(1);
         r.AddIPPRequest(IntegerRecord(1, kInteger, "Copies", 3));
         r.AddIPPRequest(TextRecord(1, kKeyword, "PRINT-COLOR-MODE", "color"));
     },
     kJobAttributesTag + Integer(kInteger, "Copies", 3) + Value(kKeyword, "PRINT-COLOR-MODE", "color")},
    {"PrintJobSendsANegativeCopyCount", 0x0002,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) { r.SetCopy(-1); },
     kJobAttributesTag + Integer(kInteger, "copies", -1)},
    {"PrintJobSendsSidesZeroToTwoOnly", 0x0002,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         r.SetPrintingSides(-1);
         r.SetOrientationRequested(2);
         r.SetPrintQuality(2);
     },
     kJobAttributesTag + kCopiesOne},
    {"PrintJobSidesZeroIsOneSided", 0x0002, [](TestOperations&, Kaltrix::IPPRequestBase& r) { r.SetPrintingSides(0); },
     kJobAttributesTag + kCopiesOne + Value(kKeyword, "sides", "one-sided")},
    {"TheAuthorizationExchangeSendsThePrintJobSet", 0x0032,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) { r.SetJobName("Report"); },
     Value(kName, "job-name", "Report") + kJobAttributesTag + kCopiesOne},
    {"PrintUriWithEverySetValueAndNoCustomAttributes", 0x0003,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         FullJob(r);
         r.SetPrintingSides(2);
         r.SetOrientationRequested(3);
         r.SetPrintQuality(4);
         r.AddIPPRequest(IntegerRecord(1, kInteger, "Copies", 3));
         r.AddIPPRequest(TextRecord(0, kKeyword, "compression", "none"));
     },
     Value(kUri, "printer-uri", "ipp://10.0.0.7/ipp/print") + Value(kName, "requesting-user-name", "alice") +
         Value(kUri, "document-uri", "http://10.0.0.9/doc.pdf") + Value(kName, "job-name", "Report") +
         True("ipp-attribute-fidelity") + Value(kName, "document-name", "report.pdf") + kJobAttributesTag +
         Integer(kInteger, "copies", 2) + Value(kKeyword, "sides", "two-sided-short-edge") +
         Integer(kInteger, "orientation-requested", 3) + Integer(kEnum, "print-quality", 4) +
         Value(kKeyword, "print-color-mode", "monochrome")},
    {"CreateJobWithEverySetValue", 0x0005,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         FullJob(r);
         r.SetPrintingSides(0);
         r.SetMultipleDocHandling(2);
         r.SetOrientationRequested(4);
         r.SetPrinterResolution(600, 1200);
         r.SetPrinterResolutionUnits(4);
         r.SetPrintQuality(5);
         const Kaltrix::DestinationUri destinations[] = {{"fax:+41441234567", "0", "99", 5},
                                                         {"fax:+41449999999", nullptr, nullptr, 0}};
         r.SetDestinationUris(destinations, 2);
         r.SetMedia("iso_a4_210x297mm");
         r.SetMediaSize(21000, 29700);
         r.SetMediaTopMargin(100);
         r.SetMediaBottomMargin(200);
         r.SetMediaLeftMargin(300);
         r.SetMediaRightMargin(400);
         r.SetMediaColor("white");
         r.SetMediaSource("tray-1");
         r.SetMediaType("stationery");
         r.SetMediaSizeName("iso_a4_210x297mm");
         r.SetConfirmationSheetPrint(true);
         r.SetJobAccountID("acct-7");
         r.SetPrintColorMode("color");
         r.SetNumberOfRetries(3);
         r.SetRetryInterval(30);
         r.SetRetryTimeOut(300);
         r.AddIPPRequest(TextRecord(0, kKeyword, "compression", "none"));
     },
     Value(kName, "requesting-user-name", "alice") + Value(kName, "job-name", "Report") +
         True("ipp-attribute-fidelity") + kJobAttributesTag + Integer(kInteger, "copies", 2) +
         Value(kKeyword, "sides", "one-sided") +
         Value(kKeyword, "multiple-document-handling", "separate_documents_collated_copies") +
         Integer(kInteger, "orientation-requested", 4) +
         Bytes{0x32, 0x00, 0x12} + Text("printer-resolution") +
         Bytes{0x00, 0x09, 0x00, 0x00, 0x02, 0x58, 0x00, 0x00, 0x04, 0xB0, 0x04} +
         Integer(kEnum, "print-quality", 5) + BeginCollection("destination-uris") + Member("destination-uri") +
         Value(kUri, "", "fax:+41441234567") + Member("pre-dial-string") + Value(kUri, "", "0") +
         Member("post-dial-string") + Value(kUri, "", "99") + Member("t33-subaddress") + Integer(kUri, "", 5) +
         EndCollection() + Value(kName, "media", "iso_a4_210x297mm") +
         MediaCol(Member("media-color") + Value(kKeyword, "", "white"), 21000, 29700, 100, 200, 300, 400,
                  Member("media-source") + Value(kKeyword, "", "tray-1") + Member("media-type") +
                      Value(kKeyword, "", "stationery") + Member("media-size-name") +
                      Value(kKeyword, "", "iso_a4_210x297mm")) +
         True("confirmation-sheet-print") + Value(kKeyword, "job-account-id", "acct-7") +
         Value(kKeyword, "print-color-mode", "color") + Integer(kInteger, "number-of-retries", 3) +
         Integer(kInteger, "retry-interval", 30) + Integer(kInteger, "retry-time-out", 300)},
    {"ValidateJobSendsTheCreateJobSet", 0x0004,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         r.SetJobName("Report");
         r.SetMultipleDocHandling(3);
     },
     Value(kName, "job-name", "Report") + kJobAttributesTag + kCopiesOne +
         Value(kKeyword, "multiple-document-handling", "single_document_new_sheet")},
    {"CreateJobSendsAnUnknownDocumentHandlingAsAnEmptyValue", 0x0005,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) { r.SetMultipleDocHandling(4); },
     kJobAttributesTag + kCopiesOne + Value(kKeyword, "multiple-document-handling", "")},
    {"CreateJobSendsNoDocumentHandlingForZeroNorCopiesBelowOne", 0x0005,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         r.SetMultipleDocHandling(0);
         r.SetCopy(-1);
     },
     kJobAttributesTag},
    {"CreateJobSendsNoResolutionWithoutBothValues", 0x0005,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) { r.SetPrinterResolution(600, 0); },
     kJobAttributesTag + kCopiesOne},
    {"CreateJobSendsNoMediaColWhenAMarginIsUnset", 0x0005,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         r.SetMediaSize(21000, 29700);
         r.SetMediaTopMargin(0);
         r.SetMediaBottomMargin(0);
         r.SetMediaLeftMargin(0);
         r.SetMediaColor("white");
     },
     kJobAttributesTag + kCopiesOne},
    {"CreateJobSendsMediaColWithMarginsOfZero", 0x0005,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         r.SetMediaSize(21000, 29700);
         r.SetMediaTopMargin(0);
         r.SetMediaBottomMargin(0);
         r.SetMediaLeftMargin(0);
         r.SetMediaRightMargin(0);
     },
     kJobAttributesTag + kCopiesOne + MediaCol({}, 21000, 29700, 0, 0, 0, 0, {})},
    {"CreateJobSendsNoRetryValuesWithoutANumberOfRetries", 0x0005,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         r.SetRetryInterval(30);
         r.SetRetryTimeOut(300);
     },
     kJobAttributesTag + kCopiesOne},
    {"CreateJobSendsNoT33SubaddressWithoutAPostDialString", 0x0005,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         const Kaltrix::DestinationUri destination{"fax:+41441234567", nullptr, nullptr, 5};
         r.SetDestinationUris(&destination, 1);
     },
     kJobAttributesTag + kCopiesOne + BeginCollection("destination-uris") + Member("destination-uri") +
         Value(kUri, "", "fax:+41441234567") + EndCollection()},
    {"SendUriWithEverySetValue", 0x0007,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         FullJob(r);
         r.SetLastDocument(true);
         r.SetMultipleDocHandling(1);
         r.SetPrintingSides(0);
         r.SetOrientationRequested(5);
         r.SetPrintQuality(3);
         r.AddIPPRequest(TextRecord(0, kKeyword, "compression", "none"));
     },
     Value(kName, "requesting-user-name", "alice") + Value(kUri, "document-uri", "http://10.0.0.9/doc.pdf") +
         Value(kName, "job-name", "Report") + True("ipp-attribute-fidelity") +
         Value(kName, "document-name", "report.pdf") + True("last-document") + kJobAttributesTag +
         Value(kKeyword, "multiple-document-handling", "separate_documents_uncollated_copies") +
         Integer(kInteger, "copies", 2) + Value(kKeyword, "sides", "one-sided") +
         Integer(kInteger, "orientation-requested", 5) + Integer(kEnum, "print-quality", 3)},
    {"SendDocumentWithEverySetValueAndNoJobGroup", 0x0006,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         FullJob(r);
         r.SetJobID(42);
         r.SetJobURI("ipp://10.0.0.7/jobs/42");
         r.SetLastDocument(true);
         r.SetDocumentFormat("application/pdf");
         r.AddIPPRequest(TextRecord(1, kKeyword, "sides", "one-sided"));
         r.AddIPPRequest(TextRecord(0, kKeyword, "compression", "none"));
     },
     Value(kName, "requesting-user-name", "alice") + Integer(kInteger, "job-id", 42) +
         Value(kUri, "job-uri", "ipp://10.0.0.7/jobs/42") + True("ipp-attribute-fidelity") +
         Value(kName, "document-name", "report.pdf") + True("last-document") +
         Value(kMimeType, "document-format", "application/pdf") + Value(kKeyword, "compression", "none")},
    {"CancelJobSendsTheRequestsJobUriAndUser", 0x0008,
     [](TestOperations&, Kaltrix::IPPRequestBase& r) {
         FullJob(r);
         r.SetJobURI("ipp://10.0.0.7/jobs/42");
     },
     Value(kUri, "job-uri", "ipp://10.0.0.7/jobs/42") + Value(kName, "requesting-user-name", "alice")},
    {"GetJobAttributesSendsTheNamesAsOneValue", 0x0009,
     [](TestOperations& o, Kaltrix::IPPRequestBase&) {
         o.SetJobURI("ipp://10.0.0.7/jobs/42");
         o.SetAttributeName("job-state,job-state-reasons");
     },
     Value(kUri, "job-uri", "ipp://10.0.0.7/jobs/42") +
         Value(kKeyword, "requested-attributes", "job-state,job-state-reasons")},
    {"GetJobAttributesWithoutValuesSendsEmptyOnes", 0x0009, Nothing,
     Value(kUri, "job-uri", "") + Value(kKeyword, "requested-attributes", "")},
    {"GetJobsForAUserOfTwoPartsAsksForCompletedJobs", 0x000A,
     [](TestOperations& o, Kaltrix::IPPRequestBase&) {
         o.SetRequestedUserName("alice,bob");
         o.SetAttributeName("job-state");
     },
     Value(kName, "requesting-user-name", "alice") + Value(kName, "", "bob") + True("my-jobs") +
         Value(kKeyword, "which-jobs", "completed") + Value(kKeyword, "requested-attributes", "all")},
    {"GetJobsForOtherNamesAsksForJobsNotCompleted", 0x000A,
     [](TestOperations& o, Kaltrix::IPPRequestBase&) {
         o.SetRequestedUserName("alice");
         o.SetAttributeName("job-state-reasons");
     },
     Value(kName, "requesting-user-name", "alice") + True("my-jobs") +
         Value(kKeyword, "which-jobs", "not-completed") + Value(kKeyword, "requested-attributes", "all")},
    {"GetJobsWithoutAUserAsksForEveryonesJobs", 0x000A,
     [](TestOperations& o, Kaltrix::IPPRequestBase&) { o.SetAttributeName("job-state"); },
     Value(kKeyword, "which-jobs", "completed") + Value(kKeyword, "requested-attributes", "all")},
    {"GetPrinterAttributesSendsDuplicateNamesAsTheyAre", 0x000B,
     [](TestOperations& o, Kaltrix::IPPRequestBase&) { o.SetAttributeName("printer-name,media-supported"); },
     Value(kKeyword, "requested-attributes", "printer-name") + Value(kKeyword, "", "printer-uri-supported") +
         Value(kKeyword, "", "printer-name") + Value(kKeyword, "", "media-supported")},
    {"AnotherOperationHasOnlyTheHeader", 0x0010, Nothing, {}},
};

class OperationSets : public testing::TestWithParam<SetCase>
{};

TEST_P(OperationSets, WriteTheirAttributesBetweenHeaderAndEndTag)
{
    const SetCase& c = GetParam();
    TestOperations operations;
    auto request = NewRequest();
    c.setup(operations, *request);
    const Assembled assembled = Assemble(operations, c.operation, request.get());
    ASSERT_EQ(assembled.result, S_OK);
    const auto operationId = static_cast<std::uint16_t>(c.operation == 0x0032 ? 0x0002 : c.operation);
    const Bytes expected =
        Header(operationId, c.operation != 0x0008 && c.operation != 0x0009) + c.body + kEndTag;
    EXPECT_EQ(assembled.bytes, expected);
    EXPECT_EQ(assembled.length, static_cast<int>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, OperationSets, testing::ValuesIn(kSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OperationSetErrors, GetPrinterAttributesWithoutNamesFailsBeforeWriting)
{
    TestOperations operations;
    SetLastError(0);
    Assembled assembled = Assemble(operations, 0x000B, nullptr);
    EXPECT_EQ(assembled.result, E_FAIL);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(assembled.bytes, Header(0x000B) + kEndTag);

    operations.SetEmptyAttributeName();
    SetLastError(0);
    assembled = Assemble(operations, 0x000B, nullptr);
    EXPECT_EQ(assembled.result, E_FAIL);
    EXPECT_EQ(GetLastError(), 4306u);
}

TEST(OperationSetErrors, JobOperationsWithoutARequestObjectFail)
{
    for (int operation : {0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0008, 0x0032}) {
        TestOperations operations;
        const Assembled assembled = Assemble(operations, operation, nullptr);
        EXPECT_EQ(assembled.result, E_FAIL) << operation;
    }
}

TEST(OperationSetErrors, OnlyCancelJobAndGetJobAttributesMarkAJobOperation)
{
    for (int operation : {0x0002, 0x0005, 0x0008, 0x0009, 0x000A}) {
        TestOperations operations;
        operations.SetAttributeName("job-state");
        auto request = NewRequest();
        Assemble(operations, operation, request.get());
        EXPECT_EQ(operations.IsJobOperation(), operation == 0x0008 || operation == 0x0009) << operation;
    }
}

} // namespace
