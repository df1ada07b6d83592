#include "src/DataModel/IPPAttributeTypeTable.h"

#include "src/Wire/IppTags.h"

namespace Kaltrix {

namespace {

using Wire::Ipp::Tag;
using Kind = IPPAttributeKind;

constexpr IPPAttributeTypeEntry Row(const char* name, Tag tag, Kind kind)
{
    return {name, Wire::Ipp::ToByte(tag), kind};
}

} // namespace

// The tags follow RFC 8011 but for rows kept as callers and the printers they drive use them: "job-sheets"
// and "sides" (with their -default and -supported forms) are integers; "job-media-sheet" lacks its final s.
const std::array<IPPAttributeTypeEntry, kIPPAttributeTypeCount> IPPAttributeTypeTable = {{
    {"reserved", 0x00, Kind::Text},
    // Operation attributes.
    Row("printer-uri", Tag::Uri, Kind::Text),
    Row("requesting-user-name", Tag::NameWithoutLanguage, Kind::Text),
    Row("ipp-attribute-fidelity", Tag::Boolean, Kind::Boolean),
    Row("document-name", Tag::NameWithoutLanguage, Kind::Text),
    Row("document-format", Tag::MimeMediaType, Kind::Text),
    Row("document-natural-language", Tag::NaturalLanguage, Kind::Text),
    Row("compression", Tag::Keyword, Kind::Text),
    Row("message", Tag::TextWithoutLanguage, Kind::Text),
    Row("requested-attributes", Tag::Keyword, Kind::Text),
    // Job template attributes.
    Row("job-priority", Tag::Integer, Kind::Integer),
    Row("job-hold-until", Tag::Keyword, Kind::Text),
    Row("job-sheets", Tag::Integer, Kind::Integer),
    Row("multiple-document-handling", Tag::Keyword, Kind::Text),
    Row("copies", Tag::Integer, Kind::Integer),
    Row("finishings", Tag::Enum, Kind::Integer),
    Row("page-ranges", Tag::RangeOfInteger, Kind::Range),
    Row("sides", Tag::Integer, Kind::Integer),
    Row("number-up", Tag::Integer, Kind::Integer),
    Row("orientation-requested", Tag::Enum, Kind::Integer),
    Row("media", Tag::Keyword, Kind::Text),
    Row("printer-resolution", Tag::Resolution, Kind::Resolution),
    Row("print-quality", Tag::Enum, Kind::Integer),
    // Their defaults.
    Row("job-priority-default", Tag::Integer, Kind::Integer),
    Row("job-hold-until-default", Tag::Keyword, Kind::Text),
    Row("job-sheets-default", Tag::Integer, Kind::Integer),
    Row("multiple-document-handling-default", Tag::Keyword, Kind::Text),
    Row("copies-default", Tag::Integer, Kind::Integer),
    Row("finishings-default", Tag::Enum, Kind::Integer),
    Row("sides-default", Tag::Integer, Kind::Integer),
    Row("number-up-default", Tag::Integer, Kind::Integer),
    Row("orientation-requested-default", Tag::Enum, Kind::Integer),
    Row("media-default", Tag::Keyword, Kind::Text),
    Row("printer-resolution-default", Tag::Resolution, Kind::Resolution),
    Row("print-quality-default", Tag::Enum, Kind::Integer),
    // What the printer supports of them.
    Row("job-priority-supported", Tag::Integer, Kind::Integer),
    Row("job-hold-until-supported", Tag::Keyword, Kind::Text),
    Row("job-sheets-supported", Tag::Integer, Kind::Integer),
    Row("multiple-document-handling-supported", Tag::Keyword, Kind::Text),
    Row("copies-supported", Tag::RangeOfInteger, Kind::Range),
    Row("finishings-supported", Tag::Enum, Kind::Integer),
    Row("page-ranges-supported", Tag::Boolean, Kind::Boolean),
    Row("sides-supported", Tag::Integer, Kind::Integer),
    Row("number-up-supported", Tag::Integer, Kind::Integer),
    Row("orientation-requested-supported", Tag::Enum, Kind::Integer),
    Row("media-supported", Tag::Keyword, Kind::Text),
    Row("printer-resolution-supported", Tag::Resolution, Kind::Resolution),
    Row("print-quality-supported", Tag::Enum, Kind::Integer),
    // Job description attributes.
    Row("job-uri", Tag::Uri, Kind::Text),
    Row("job-id", Tag::Integer, Kind::Integer),
    Row("job-printer-uri", Tag::Uri, Kind::Text),
    Row("job-more-info", Tag::Uri, Kind::Text),
    Row("job-name", Tag::NameWithoutLanguage, Kind::Text),
    Row("job-originating-user-name", Tag::NameWithoutLanguage, Kind::Text),
    Row("job-state", Tag::Enum, Kind::Integer),
    Row("job-state-reasons", Tag::Keyword, Kind::Text),
    Row("job-state-message", Tag::TextWithoutLanguage, Kind::Text),
    Row("number-of-documents", Tag::Integer, Kind::Integer),
    Row("output-device-assigned", Tag::NameWithoutLanguage, Kind::Text),
    Row("time-at-creation", Tag::Integer, Kind::Integer),
    Row("time-at-processing", Tag::Integer, Kind::Integer),
    Row("time-at-completed", Tag::Integer, Kind::Integer),
    Row("number-of-intervening-jobs", Tag::Integer, Kind::Integer),
    Row("job-message-from-operator", Tag::TextWithoutLanguage, Kind::Text),
    Row("job-k-octets", Tag::Integer, Kind::Integer),
    Row("job-impressions", Tag::Integer, Kind::Integer),
    Row("job-media-sheet", Tag::Integer, Kind::Integer),
    Row("job-k-octets-processed", Tag::Integer, Kind::Integer),
    Row("job-impressions-completed", Tag::Integer, Kind::Integer),
    Row("job-media-sheets-completed", Tag::Integer, Kind::Integer),
    // Printer description and further operation attributes.
    Row("attributes-charset", Tag::Charset, Kind::Text),
    Row("attributes-natural-language", Tag::NaturalLanguage, Kind::Text),
    Row("printer-uri-supported", Tag::Uri, Kind::Text),
    Row("uri-security-supported", Tag::Keyword, Kind::Text),
    Row("printer-name", Tag::NameWithoutLanguage, Kind::Text),
    Row("printer-location", Tag::TextWithoutLanguage, Kind::Text),
    Row("printer-info", Tag::TextWithoutLanguage, Kind::Text),
    Row("printer-more-info", Tag::Uri, Kind::Text),
    Row("printer-driver-installer", Tag::Uri, Kind::Text),
    Row("printer-make-and-model", Tag::TextWithoutLanguage, Kind::Text),
    Row("printer-more-info-manufacturer", Tag::Uri, Kind::Text),
    Row("printer-state", Tag::Enum, Kind::Integer),
    Row("printer-state-reasons", Tag::Keyword, Kind::Text),
    Row("printer-state-message", Tag::TextWithoutLanguage, Kind::Text),
    Row("operations-supported", Tag::Enum, Kind::Integer),
    Row("charset-configured", Tag::Charset, Kind::Text),
    Row("charset-supported", Tag::Charset, Kind::Text),
    Row("natural-language-configured", Tag::NaturalLanguage, Kind::Text),
    Row("generated-natural-language-supported", Tag::NaturalLanguage, Kind::Text),
    Row("document-format-default", Tag::MimeMediaType, Kind::Text),
    Row("document-format-supported", Tag::MimeMediaType, Kind::Text),
    Row("printer-is-accepting-jobs", Tag::Boolean, Kind::Boolean),
    Row("queued-job-count", Tag::Integer, Kind::Integer),
    Row("printer-message-from-operator", Tag::TextWithoutLanguage, Kind::Text),
    Row("color-supported", Tag::Boolean, Kind::Boolean),
    Row("reference-uri-schemes-supported", Tag::UriScheme, Kind::Text),
    Row("pdl-override-supported", Tag::Keyword, Kind::Text),
    Row("printer-up-time", Tag::Integer, Kind::Integer),
    Row("printer-current-time", Tag::DateTime, Kind::DateTime),
    Row("multiple-operation-timeout", Tag::Integer, Kind::Integer),
    Row("compression-supported", Tag::Keyword, Kind::Text),
    Row("job-k-octets-supported", Tag::RangeOfInteger, Kind::Range),
    Row("job-impressions-supported", Tag::RangeOfInteger, Kind::Range),
    Row("job-media-sheets-supported", Tag::RangeOfInteger, Kind::Range),
    Row("status-message", Tag::TextWithoutLanguage, Kind::Text),
    Row("limit", Tag::Integer, Kind::Integer),
    Row("which-jobs", Tag::Keyword, Kind::Text),
    Row("my-jobs", Tag::Boolean, Kind::Boolean),
    Row("document-uri", Tag::Uri, Kind::Text),
    Row("last-document", Tag::Boolean, Kind::Boolean),
}};

} // namespace Kaltrix
