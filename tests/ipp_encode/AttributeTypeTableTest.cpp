// The attribute type table and its two operations.
#include "src/DataModel/IPPAttributeTypeTable.h"
#include "tests/ipp_encode/WireBytes.h"
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

using namespace WireBytes;

TEST(AttributeTypes, KnownNamesGiveTheirKindAndTagAndOthersTextWithTheKeywordTag)
{
    const struct
    {
        const char* name;
        int kind;
        int tag;
    } cases[] = {
        {"copies", 1, 0x21},
        {"printer-resolution", 4, 0x32},
        {"printer-current-time", 5, 0x31},
        {"reserved", 0, 0x00},
        {"Copies", 0, 0x44},
        {"copies-default ", 0, 0x44},
        {"page-ranges", 3, 0x33},
        {"my-jobs", 2, 0x22},
        {"orientation-requested", 1, 0x23},
        {"job-media-sheet", 1, 0x21},
        {"job-media-sheets", 0, 0x44},
        {"sides-supported", 1, 0x21},
    };
    Kaltrix::IPPOperations operations(nullptr);
    for (const auto& c : cases) {
        int tag = -1;
        EXPECT_EQ(operations.GetTypeOfAttribute(c.name, &tag), c.kind) << c.name;
        EXPECT_EQ(tag, c.tag) << c.name;
    }
}

// The rows grouped by tag, as the table's second view of itself.
TEST(AttributeTypes, EveryRowHasTheTagOfItsGroup)
{
    const std::map<int, std::set<std::string>> byTag = {
        {0x00, {"reserved"}},
        {0x21,
         {"job-priority",
          "job-sheets",
          "copies",
          "sides",
          "number-up",
          "job-priority-default",
          "job-sheets-default",
          "copies-default",
          "sides-default",
          "number-up-default",
          "job-priority-supported",
          "job-sheets-supported",
          "sides-supported",
          "number-up-supported",
          "job-id",
          "number-of-documents",
          "time-at-creation",
          "time-at-processing",
          "time-at-completed",
          "number-of-intervening-jobs",
          "job-k-octets",
          "job-impressions",
          "job-media-sheet",
          "job-k-octets-processed",
          "job-impressions-completed",
          "job-media-sheets-completed",
          "queued-job-count",
          "printer-up-time",
          "multiple-operation-timeout",
          "limit"}},
        {0x22,
         {"ipp-attribute-fidelity", "page-ranges-supported", "printer-is-accepting-jobs", "color-supported",
          "my-jobs", "last-document"}},
        {0x23,
         {"finishings", "orientation-requested", "print-quality", "finishings-default",
          "orientation-requested-default", "print-quality-default", "finishings-supported",
          "orientation-requested-supported", "print-quality-supported", "job-state", "printer-state",
          "operations-supported"}},
        {0x31, {"printer-current-time"}},
        {0x32, {"printer-resolution", "printer-resolution-default", "printer-resolution-supported"}},
        {0x33,
         {"page-ranges", "copies-supported", "job-k-octets-supported", "job-impressions-supported",
          "job-media-sheets-supported"}},
        {0x41,
         {"message", "job-state-message", "job-message-from-operator", "printer-location", "printer-info",
          "printer-make-and-model", "printer-state-message", "printer-message-from-operator",
          "status-message"}},
        {0x42,
         {"requesting-user-name", "document-name", "job-name", "job-originating-user-name",
          "output-device-assigned", "printer-name"}},
        {0x44,
         {"compression", "requested-attributes", "job-hold-until", "multiple-document-handling", "media",
          "job-hold-until-default", "multiple-document-handling-default", "media-default",
          "job-hold-until-supported", "multiple-document-handling-supported", "media-supported",
          "job-state-reasons", "uri-security-supported", "printer-state-reasons", "pdl-override-supported",
          "compression-supported", "which-jobs"}},
        {0x45,
         {"printer-uri", "job-uri", "job-printer-uri", "job-more-info", "printer-uri-supported",
          "printer-more-info", "printer-driver-installer", "printer-more-info-manufacturer", "document-uri"}},
        {0x46, {"reference-uri-schemes-supported"}},
        {0x47, {"attributes-charset", "charset-configured", "charset-supported"}},
        {0x48,
         {"document-natural-language", "attributes-natural-language", "natural-language-configured",
          "generated-natural-language-supported"}},
        {0x49, {"document-format", "document-format-default", "document-format-supported"}},
    };
    const std::map<int, Kaltrix::IPPAttributeKind> kindOfTag = {
        {0x21, Kaltrix::IPPAttributeKind::Integer},    {0x23, Kaltrix::IPPAttributeKind::Integer},
        {0x22, Kaltrix::IPPAttributeKind::Boolean},    {0x31, Kaltrix::IPPAttributeKind::DateTime},
        {0x32, Kaltrix::IPPAttributeKind::Resolution}, {0x33, Kaltrix::IPPAttributeKind::Range}};

    std::set<std::string> seen;
    for (const auto& row : Kaltrix::IPPAttributeTypeTable) {
        ASSERT_NE(row.name, nullptr);
        EXPECT_TRUE(seen.insert(row.name).second) << row.name << " occurs twice";
        const auto group = byTag.find(static_cast<int>(row.valueTag));
        ASSERT_NE(group, byTag.end()) << row.name;
        EXPECT_EQ(group->second.count(row.name), 1u) << row.name;
        const auto kind = kindOfTag.find(static_cast<int>(row.valueTag));
        EXPECT_EQ(row.kind, kind == kindOfTag.end() ? Kaltrix::IPPAttributeKind::Text : kind->second)
            << row.name;
    }
    std::size_t listed = 0;
    for (const auto& [tag, names] : byTag) {
        listed += names.size();
    }
    EXPECT_EQ(listed, 110u);
    EXPECT_EQ(seen.size(), 110u);
    EXPECT_STREQ(Kaltrix::IPPAttributeTypeTable[0].name, "reserved");
    EXPECT_STREQ(Kaltrix::IPPAttributeTypeTable[109].name, "last-document");
}

TEST(AttributeTypes, AddAttributeBasedOnTypeWritesRequestedAttributesWithTheNamesTag)
{
    Kaltrix::IPPOperations operations(nullptr);
    Bytes buffer(Kaltrix::IPPOperations::RequestBufferSize(0));
    int position = 0;
    ASSERT_EQ(operations.AddAttributeBasedOnType("job-state", buffer.data(), &position), S_OK);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + position),
              Value(0x23, "requested-attributes", "job-state"));
    position = 2040;
    EXPECT_EQ(operations.AddAttributeBasedOnType("job-state", buffer.data(), &position), E_FAIL);
    EXPECT_EQ(position, 2040);
}

} // namespace
