// Request assembly of IPPOperations: the header, the attribute sets of the operations, the caller's
// custom attributes and the end tag, written through the attribute writer of src/Wire.
#include "src/DataModel/IPPAttributeSet.h"
#include "src/DataModel/IPPAttributeTypeTable.h"
#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPOperationsLog.h"
#include "src/DataModel/IPPRequestAttributes.h"
#include "src/Wire/IppWriter.h"

#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include <algorithm>
#include <cstring>
#include <iterator>

IPP_OPERATIONS_LOG_FILE();

namespace Kaltrix {

namespace {

using Wire::Ipp::NameRule;
using Wire::Ipp::Operation;
using Wire::Ipp::Tag;

constexpr int OperationCode(Operation operation)
{
    return static_cast<int>(operation);
}

constexpr const char* kCharset = "utf-8";
// Orientation and print quality go out above this value only: it is the request object's "not set".
// Orientation goes out as an integer, not the enum of RFC 8011, as the printers this client serves take it.
constexpr int kHighestUnsentChoice = 2;

// Keywords by the request object's numbers. The document-handling keywords have underscores where
// RFC 8011 has hyphens, the spelling that the printers this client serves take.
constexpr const char* kSidesKeywords[] = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};
constexpr const char* kDocumentHandlingKeywords[] = {"separate_documents_uncollated_copies",
                                                     "separate_documents_collated_copies",
                                                     "single_document_new_sheet"};
constexpr Tag kTextTags[] = {Tag::OctetString,
                             Tag::TextWithoutLanguage,
                             Tag::NameWithoutLanguage,
                             Tag::Keyword,
                             Tag::Uri,
                             Tag::UriScheme,
                             Tag::Charset,
                             Tag::NaturalLanguage,
                             Tag::MimeMediaType};

// The keyword, or NULL when nothing is sent.
const char* SidesKeyword(int sides)
{
    return sides >= 0 && sides < static_cast<int>(std::size(kSidesKeywords)) ? kSidesKeywords[sides]
                                                                             : nullptr;
}

// NULL for 0 or less (nothing sent); an empty value above the known ones.
const char* DocumentHandlingKeyword(int handling)
{
    if (handling <= 0) {
        return nullptr;
    }
    return handling <= static_cast<int>(std::size(kDocumentHandlingKeywords))
               ? kDocumentHandlingKeywords[handling - 1]
               : "";
}

bool IsTextTag(int valueTag)
{
    for (Tag tag : kTextTags) {
        if (valueTag == Wire::Ipp::ToByte(tag)) {
            return true;
        }
    }
    return false;
}

bool NeedsRequestObject(int operation)
{
    return (operation >= OperationCode(Operation::PrintJob) &&
            operation <= OperationCode(Operation::CancelJob)) ||
           operation == IPPOperations::kAuthorizationPrintJob;
}

std::string_view TextOf(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

// A record's text field: its text up to a terminator or the field's end.
template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

std::string AsciiLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

int EncoderResult(Wire::Ipp::WriteResult result)
{
    return static_cast<int>(result);
}

Wire::Ipp::AttributeWriter Writer(BYTE* buffer, int* position)
{
    return Wire::Ipp::AttributeWriter(buffer, *position);
}

struct MediaGeometry
{
    int width = -1;
    int height = -1;
    int top;
    int bottom;
    int left;
    int right;

    explicit MediaGeometry(IPPRequestBase& request)
    {
        request.GetMediaSize(&width, &height);
        top = request.GetMediaTopMargin();
        bottom = request.GetMediaBottomMargin();
        left = request.GetMediaLeftMargin();
        right = request.GetMediaRightMargin();
    }

    // A margin of -1 is "not set", and media-col goes out whole or not at all.
    bool Complete() const
    {
        return width > 0 && height > 0 && top != -1 && bottom != -1 && left != -1 && right != -1;
    }
};

// Only the first destination is sent; its t33 subaddress only with a post-dial string, and as an
// integer under the uri tag, the form that the printers this client serves read.
void WriteDestination(IPPAttributeSet& set, const DestinationUri& destination)
{
    set.BeginCollection("destination-uris")
        .MemberText("destination-uri", Tag::Uri, destination.destinationUri)
        .MemberTextIfSet("pre-dial-string", Tag::Uri, destination.preDialString)
        .MemberTextIfSet("post-dial-string", Tag::Uri, destination.postDialString)
        .If(destination.postDialString != nullptr && destination.t33Subaddress > 0,
            [&destination](IPPAttributeSet& member) {
                member.MemberInteger("t33-subaddress", Tag::Uri, destination.t33Subaddress);
            })
        .EndCollection();
}

void WriteMediaCol(IPPAttributeSet& set, IPPRequestBase& request, const MediaGeometry& media)
{
    set.BeginCollection("media-col")
        .MemberTextIfSet("media-color", Tag::Keyword, request.GetMediaColor())
        .BeginMemberCollection("media-size")
        .MemberInteger("x-dimension", Tag::Integer, media.width)
        .MemberInteger("y-dimension", Tag::Integer, media.height)
        .EndCollection()
        .MemberInteger("media-top-margin", Tag::Integer, media.top)
        .MemberInteger("media-bottom-margin", Tag::Integer, media.bottom)
        .MemberInteger("media-left-margin", Tag::Integer, media.left)
        .MemberInteger("media-right-margin", Tag::Integer, media.right)
        .MemberTextIfSet("media-source", Tag::Keyword, request.GetMediaSource())
        .MemberTextIfSet("media-type", Tag::Keyword, request.GetMediaType())
        .MemberTextIfSet("media-size-name", Tag::Keyword, request.GetMediaSizeName())
        .EndCollection();
}

} // namespace

int IPPOperations::AddStringToIPPRequest(BYTE* buffer, BYTE valueTag, const char* name, const char* text,
                                         int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddStringToIPPRequest");
    return EncoderResult(
        Writer(buffer, position).Text(Tag(valueTag), TextOf(name), TextOf(text), NameRule::Required));
}

int IPPOperations::AddCollectionMemberToIPPRequest(BYTE* buffer, BYTE valueTag, const char* name,
                                                   const char* text, int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddCollectionMemberToIPPRequest");
    return EncoderResult(
        Writer(buffer, position).Text(Tag(valueTag), TextOf(name), TextOf(text), NameRule::MayBeEmpty));
}

int IPPOperations::AddIntegerToIPPRequest(BYTE* buffer, BYTE valueTag, const char* name, int value,
                                          int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddIntegerToIPPRequest");
    return EncoderResult(Writer(buffer, position).Integer(Tag(valueTag), TextOf(name), value));
}

int IPPOperations::AddBooleanToIPPRequest(BYTE* buffer, const char* name, BYTE value, int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddBooleanToIPPRequest");
    return EncoderResult(Writer(buffer, position).Boolean(TextOf(name), value));
}

int IPPOperations::AddRangeToIPPRequest(BYTE* buffer, const char* name, int lower, int upper, int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddRangeToIPPRequest");
    return EncoderResult(Writer(buffer, position).Range(TextOf(name), lower, upper));
}

int IPPOperations::AddResolutionToIPPRequest(BYTE* buffer, const char* name, BYTE units, int first,
                                             int second, int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddResolutionToIPPRequest");
    return EncoderResult(Writer(buffer, position).Resolution(TextOf(name), first, second, units));
}

int IPPOperations::AddStringsToIPPRequest(BYTE* buffer, BYTE valueTag, const char* name, const char* texts,
                                          int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddStringsToIPPRequest");
    return EncoderResult(Writer(buffer, position).TextList(Tag(valueTag), TextOf(name), TextOf(texts)));
}

HRESULT IPPOperations::FormIPPReqestHeader(BYTE* buffer, int operation, int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::FormIPPReqestHeader");
    if (Writer(buffer, position).Header(static_cast<std::uint16_t>(operation), kRequestId) !=
        Wire::Ipp::WriteResult::Written) {
        return E_FAIL;
    }
    const bool withPrinterUri = operation != OperationCode(Operation::CancelJob) &&
                                operation != OperationCode(Operation::GetJobAttributes);
    const std::string uri = TarnUtils::WideToUtf8(GetFullyQualifiedURI());
    return IPPAttributeSet(buffer, position)
        .Text(Tag::Charset, "attributes-charset", kCharset)
        .Text(Tag::NaturalLanguage, "attributes-natural-language", GetAttributeLanguage())
        .If(withPrinterUri, [&uri](IPPAttributeSet& set) { set.Text(Tag::Uri, "printer-uri", uri.c_str()); })
        .Result();
}

void IPPOperations::AddPrinterFileBufferToRequestData(BYTE* buffer, int* length)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddPrinterFileBufferToRequestData");
    const std::size_t count = std::min<std::size_t>(documentLength, StoredDocumentBytes());
    if (*length == 0 || count == 0) {
        return;
    }
    std::memcpy(buffer + *length, DocumentBytes(), count);
    *length += static_cast<int>(count);
}

HRESULT IPPOperations::FormIPPRequestBasedOnOperation(BYTE* buffer, int operation, int* length,
                                                      IPPRequestBase* request)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::FormIPPRequestBasedOnOperation");
    std::memset(buffer, 0, Wire::Ipp::kRequestAreaSize);
    int position = 0;
    const int wireOperation =
        operation == kAuthorizationPrintJob ? OperationCode(Operation::PrintJob) : operation;
    const HRESULT header = FormIPPReqestHeader(buffer, wireOperation, &position);
    if (FAILED(header)) {
        TARN_LOG(TarnLogging::LogType::Error, L"The request header does not fit, operation %d", operation);
        return header;
    }
    const HRESULT result = AddOperationAttributes(buffer, operation, &position, request);
    Writer(buffer, &position).Delimiter(Tag::EndOfAttributes);
    *length = position;
    return result;
}

HRESULT IPPOperations::AddOperationAttributes(BYTE* buffer, int operation, int* position,
                                              IPPRequestBase* request)
{
    if (NeedsRequestObject(operation) && request == nullptr) {
        return E_FAIL;
    }
    HRESULT result = S_OK;
    switch (operation) {
    case OperationCode(Operation::PrintJob):
        return AddPrintJobAttr(buffer, position, request);
    case OperationCode(Operation::PrintUri):
        return AddPrintURIAttr(buffer, position, request);
    case OperationCode(Operation::ValidateJob):
    case OperationCode(Operation::CreateJob):
        result = AddCreateJobAttr(buffer, position, request);
        return FAILED(AddRequestCredentials(request)) ? E_FAIL : result;
    case OperationCode(Operation::SendDocument):
        return AddSendDocumentAttr(buffer, position, request);
    case OperationCode(Operation::SendUri):
        return AddSendURIAttr(buffer, position, request);
    case OperationCode(Operation::CancelJob):
        result = AddCancelJobAttr(buffer, position, request);
        SetJobOperations();
        return result;
    case OperationCode(Operation::GetJobAttributes):
        result = AddGetJobAttr(buffer, position);
        SetJobOperations();
        return result;
    case OperationCode(Operation::GetJobs):
        return requestingUserName && !requestingUserName->empty() ? AddGetJobs(buffer, position)
                                                                  : AddGetJobsOnPrinter(buffer, position);
    case OperationCode(Operation::GetPrinterAttributes):
        return AddGetPrinterAttr(buffer, position);
    case kAuthorizationPrintJob:
        result = AddPrintJobAttr(buffer, position, request);
        return FAILED(AddRequestCredentials(request)) ? E_FAIL : result;
    default:
        return S_OK; // the header and the end tag only
    }
}

// A printer URI of the request follows the header's, so the request then carries two. Custom records
// named "copies" or "print-color-mode" take the place of the set's own.
HRESULT IPPOperations::AddPrintJobAttr(BYTE* buffer, int* position, IPPRequestBase* request)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddPrintJobAttr");
    IPPRequestBase& r = *request;
    auto customAttributes = [this, request](int group) {
        return [this, request, group](BYTE* b, int* p) { AddIPPAttributesToIPPHeader(b, request, p, group); };
    };
    IPPAttributeSet set(buffer, position);
    set.TextIfSet(Tag::Uri, "printer-uri", r.GetPrinterURI())
        .TextIfSet(Tag::NameWithoutLanguage, "requesting-user-name", r.GetRequestingUserName())
        .TextIfSet(Tag::NameWithoutLanguage, "job-name", r.GetJobName())
        .TrueIf(r.GetIPPAttributeFidelity(), "ipp-attribute-fidelity")
        .TextIfSet(Tag::NameWithoutLanguage, "document-name", r.GetDocumentName())
        .Optional(customAttributes(IPPOperationAttributesGroup))
        .JobAttributesTag();
    const int copies = r.GetCopy();
    const int orientation = r.GetOrientationRequested();
    const int quality = r.GetPrintQuality();
    const bool monochrome =
        r.GetOutputMode() != 0 && !IsSetViaIPPAttributeStruct(request, "print-color-mode");
    return set
        .IntegerIf(copies != 0 && !IsSetViaIPPAttributeStruct(request, "copies"), Tag::Integer, "copies",
                   copies)
        .TextIfSet(Tag::Keyword, "sides", SidesKeyword(r.GetPrintingSides()))
        .IntegerIf(orientation > kHighestUnsentChoice, Tag::Integer, "orientation-requested", orientation)
        .IntegerIf(quality > kHighestUnsentChoice, Tag::Enum, "print-quality", quality)
        .TextIfSet(Tag::Keyword, "print-color-mode", monochrome ? "monochrome" : nullptr)
        .Optional(customAttributes(IPPJobAttributesGroup))
        .Result();
}

// Print-URI repeats the printer's URI, as Print-Job does, and takes no custom attributes.
HRESULT IPPOperations::AddPrintURIAttr(BYTE* buffer, int* position, IPPRequestBase* request)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddPrintURIAttr");
    IPPRequestBase& r = *request;
    IPPAttributeSet set(buffer, position);
    set.TextIfSet(Tag::Uri, "printer-uri", r.GetPrinterURI())
        .TextIfSet(Tag::NameWithoutLanguage, "requesting-user-name", r.GetRequestingUserName())
        .TextIfSet(Tag::Uri, "document-uri", r.GetDocumentUri())
        .TextIfSet(Tag::NameWithoutLanguage, "job-name", r.GetJobName())
        .TrueIf(r.GetIPPAttributeFidelity(), "ipp-attribute-fidelity")
        .TextIfSet(Tag::NameWithoutLanguage, "document-name", r.GetDocumentName())
        .JobAttributesTag();
    const int copies = r.GetCopy();
    const int orientation = r.GetOrientationRequested();
    const int quality = r.GetPrintQuality();
    return set.IntegerIf(copies != 0, Tag::Integer, "copies", copies)
        .TextIfSet(Tag::Keyword, "sides", SidesKeyword(r.GetPrintingSides()))
        .IntegerIf(orientation > kHighestUnsentChoice, Tag::Integer, "orientation-requested", orientation)
        .IntegerIf(quality > kHighestUnsentChoice, Tag::Enum, "print-quality", quality)
        .TextIfSet(Tag::Keyword, "print-color-mode", r.GetOutputMode() != 0 ? "monochrome" : nullptr)
        .Result();
}

HRESULT IPPOperations::AddCreateJobAttr(BYTE* buffer, int* position, IPPRequestBase* request)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddCreateJobAttr");
    IPPRequestBase& r = *request;
    IPPAttributeSet set(buffer, position);
    set.TextIfSet(Tag::NameWithoutLanguage, "requesting-user-name", r.GetRequestingUserName())
        .TextIfSet(Tag::NameWithoutLanguage, "job-name", r.GetJobName())
        .TrueIf(r.GetIPPAttributeFidelity(), "ipp-attribute-fidelity")
        .JobAttributesTag();
    const int copies = r.GetCopy();
    set.IntegerIf(copies > 0, Tag::Integer, "copies", copies)
        .TextIfSet(Tag::Keyword, "sides", SidesKeyword(r.GetPrintingSides()))
        .TextIfSet(Tag::Keyword, "multiple-document-handling",
                   DocumentHandlingKeyword(r.GetMultipleDocHandling()));
    const int orientation = r.GetOrientationRequested();
    int x = -1;
    int y = -1;
    r.GetPrinterResolution(&x, &y);
    set.IntegerIf(orientation > kHighestUnsentChoice, Tag::Integer, "orientation-requested", orientation)
        .ResolutionIf(x > 0 && y > 0, "printer-resolution", static_cast<BYTE>(r.GetPrinterResolutionUnits()),
                      x, y);
    const int quality = r.GetPrintQuality();
    const DestinationUri* destinations = r.GetDestinationUris();
    set.IntegerIf(quality > kHighestUnsentChoice, Tag::Enum, "print-quality", quality)
        .If(destinations != nullptr,
            [destinations](IPPAttributeSet& s) { WriteDestination(s, destinations[0]); })
        .TextIfSet(Tag::NameWithoutLanguage, "media", r.GetMedia());
    const MediaGeometry media(r);
    set.If(media.Complete(), [&r, &media](IPPAttributeSet& s) { WriteMediaCol(s, r, media); })
        .TrueIf(r.GetConfirmationSheetPrint(), "confirmation-sheet-print")
        .TextIfSet(Tag::Keyword, "job-account-id", r.GetJobAccountID())
        .TextIfSet(Tag::Keyword, "print-color-mode", r.GetPrintColorMode());
    const int retries = r.GetNumberOfRetries();
    const int interval = r.GetRetryInterval();
    const int timeOut = r.GetRetryTimeOut();
    return set.IntegerIf(retries > 0, Tag::Integer, "number-of-retries", retries)
        .IntegerIf(retries > 0 && interval > 0, Tag::Integer, "retry-interval", interval)
        .IntegerIf(retries > 0 && timeOut > 0, Tag::Integer, "retry-time-out", timeOut)
        .Result();
}

HRESULT IPPOperations::AddSendURIAttr(BYTE* buffer, int* position, IPPRequestBase* request)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddSendURIAttr");
    IPPRequestBase& r = *request;
    IPPAttributeSet set(buffer, position);
    set.TextIfSet(Tag::NameWithoutLanguage, "requesting-user-name", r.GetRequestingUserName())
        .TextIfSet(Tag::Uri, "document-uri", r.GetDocumentUri())
        .TextIfSet(Tag::NameWithoutLanguage, "job-name", r.GetJobName())
        .TrueIf(r.GetIPPAttributeFidelity(), "ipp-attribute-fidelity")
        .TextIfSet(Tag::NameWithoutLanguage, "document-name", r.GetDocumentName())
        .TrueIf(r.GetLastDocument(), "last-document")
        .JobAttributesTag()
        .TextIfSet(Tag::Keyword, "multiple-document-handling",
                   DocumentHandlingKeyword(r.GetMultipleDocHandling()));
    const int copies = r.GetCopy();
    set.IntegerIf(copies != 0, Tag::Integer, "copies", copies)
        .TextIfSet(Tag::Keyword, "sides", SidesKeyword(r.GetPrintingSides()));
    const int orientation = r.GetOrientationRequested();
    const int quality = r.GetPrintQuality();
    return set
        .IntegerIf(orientation > kHighestUnsentChoice, Tag::Integer, "orientation-requested", orientation)
        .IntegerIf(quality > kHighestUnsentChoice, Tag::Enum, "print-quality", quality)
        .Result();
}

HRESULT IPPOperations::AddSendDocumentAttr(BYTE* buffer, int* position, IPPRequestBase* request)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddSendDocumentAttr");
    IPPRequestBase& r = *request;
    IPPAttributeSet set(buffer, position);
    set.TextIfSet(Tag::NameWithoutLanguage, "requesting-user-name", r.GetRequestingUserName());
    const int jobId = r.GetJobID();
    return set.IntegerIf(jobId != 0, Tag::Integer, "job-id", jobId)
        .TextIfSet(Tag::Uri, "job-uri", r.GetJobURI())
        .TrueIf(r.GetIPPAttributeFidelity(), "ipp-attribute-fidelity")
        .TextIfSet(Tag::NameWithoutLanguage, "document-name", r.GetDocumentName())
        .TrueIf(r.GetLastDocument(), "last-document")
        .TextIfSet(Tag::MimeMediaType, "document-format", r.GetDocumentFormat())
        .Optional([this, request](BYTE* b, int* p) {
            AddIPPAttributesToIPPHeader(b, request, p, IPPOperationAttributesGroup);
        })
        .Result();
}

HRESULT IPPOperations::AddCancelJobAttr(BYTE* buffer, int* position, IPPRequestBase* request)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddCancelJobAttr");
    IPPAttributeSet set(buffer, position);
    set.TextIfSet(Tag::Uri, "job-uri", request->GetJobURI());
    return set.TextIfSet(Tag::NameWithoutLanguage, "requesting-user-name", request->GetRequestingUserName())
        .Result();
}

// The attribute names go out as one value, commas and all.
HRESULT IPPOperations::AddGetJobAttr(BYTE* buffer, int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddGetJobAttr");
    return IPPAttributeSet(buffer, position)
        .Text(Tag::Uri, "job-uri", jobUri ? jobUri->c_str() : nullptr)
        .Text(Tag::Keyword, "requested-attributes", attributeName ? attributeName->c_str() : nullptr)
        .Result();
}

// A user name with commas becomes several values.
HRESULT IPPOperations::AddGetJobs(BYTE* buffer, int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddGetJobs");
    IPPAttributeSet set(buffer, position);
    set.TextList(Tag::NameWithoutLanguage, "requesting-user-name", requestingUserName->c_str())
        .TrueIf(true, "my-jobs");
    return set.Result() == S_OK ? AddGetJobsOnPrinter(buffer, position) : E_FAIL;
}

// Asking for "job-state" alone is how a caller looks for finished jobs.
HRESULT IPPOperations::AddGetJobsOnPrinter(BYTE* buffer, int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddGetJobsOnPrinter");
    const bool finished = attributeName && *attributeName == "job-state";
    return IPPAttributeSet(buffer, position)
        .TextList(Tag::Keyword, "which-jobs", finished ? "completed" : "not-completed")
        .Text(Tag::Keyword, "requested-attributes", "all")
        .Result();
}

// The printer's name and URIs are always asked for, ahead of the caller's names.
HRESULT IPPOperations::AddGetPrinterAttr(BYTE* buffer, int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddGetPrinterAttr");
    if (!attributeName || attributeName->empty()) {
        SetLastError(attributeName ? ERROR_EMPTY : ERROR_INVALID_PARAMETER);
        return E_FAIL;
    }
    const std::string names = "printer-name,printer-uri-supported," + *attributeName;
    return IPPAttributeSet(buffer, position)
        .TextList(Tag::Keyword, "requested-attributes", names.c_str())
        .Result();
}

int IPPOperations::AddIPPAttributesToIPPHeader(BYTE* buffer, IPPRequestBase* request, int* position,
                                               int group)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddIPPAttributesToIPPHeader");
    auto* attributes = dynamic_cast<IPPRequestAttributes*>(request);
    if (attributes == nullptr) {
        return 1;
    }
    for (const IPPAttributeRecord& record : *attributes->GetAttributesVector()) {
        if (record.group == group && AddAttributeRecord(buffer, record, position) != 0) {
            TARN_LOG(TarnLogging::LogType::Warning, L"Custom attributes of group %d dropped from one refused",
                     group);
            return E_FAIL;
        }
    }
    for (const IPPAttributeBlob& blob : *attributes->GetBlobVector()) {
        if (blob.group == group &&
            Writer(buffer, position).Bytes(blob.data, static_cast<std::size_t>(blob.size)) !=
                Wire::Ipp::WriteResult::Written) {
            TARN_LOG(TarnLogging::LogType::Warning,
                     L"Attribute blobs of group %d dropped from one of %d bytes", group, blob.size);
            return 1;
        }
    }
    return 0;
}

int IPPOperations::AddAttributeRecord(BYTE* buffer, const IPPAttributeRecord& record, int* position)
{
    const std::string name = FieldText(record.name);
    const BYTE tag = static_cast<BYTE>(record.valueTag);
    const IPPAttributeValue& value = record.value;
    switch (record.valueTag) {
    case Wire::Ipp::ToByte(Tag::Integer):
    case Wire::Ipp::ToByte(Tag::Enum):
        return AddIntegerToIPPRequest(buffer, tag, name.c_str(), value.integer, position);
    case Wire::Ipp::ToByte(Tag::Boolean):
        return AddBooleanToIPPRequest(buffer, name.c_str(), value.boolean, position);
    case Wire::Ipp::ToByte(Tag::Resolution):
        return AddResolutionToIPPRequest(buffer, name.c_str(), static_cast<BYTE>(value.resolution.units),
                                         value.resolution.x, value.resolution.y, position);
    case Wire::Ipp::ToByte(Tag::RangeOfInteger):
        return AddRangeToIPPRequest(buffer, name.c_str(), value.range.lower, value.range.upper, position);
    default:
        break;
    }
    const std::string text = FieldText(value.text);
    if (IsTextTag(record.valueTag) && text.find(',') != std::string::npos) {
        return AddStringsToIPPRequest(buffer, tag, name.c_str(), text.c_str(), position);
    }
    return AddStringToIPPRequest(buffer, tag, name.c_str(), text.c_str(), position);
}

bool IPPOperations::IsSetViaIPPAttributeStruct(IPPRequestBase* request, const char* name)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::IsSetViaIPPAttributeStruct");
    auto* attributes = dynamic_cast<IPPRequestAttributes*>(request);
    if (attributes == nullptr || name == nullptr) {
        return false;
    }
    for (const IPPAttributeRecord& record : *attributes->GetAttributesVector()) {
        if (AsciiLower(FieldText(record.name)) == name) {
            return true;
        }
    }
    return false;
}

HRESULT IPPOperations::AddCredentials(std::wstring user, std::wstring password)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddCredentials");
    if (exchangeRequest) {
        exchangeRequest->SetUserName(user.c_str());
        exchangeRequest->SetPassword(password.c_str());
    }
    return S_OK;
}

HRESULT IPPOperations::AddRequestCredentials(IPPRequestBase* request)
{
    const wchar_t* user = request->GetUsername();
    const wchar_t* password = request->GetPassword();
    return AddCredentials(user ? user : L"", password ? password : L"");
}

int IPPOperations::GetTypeOfAttribute(const char* name, int* valueTag)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::GetTypeOfAttribute");
    int tag = Wire::Ipp::ToByte(Tag::Keyword);
    IPPAttributeKind kind = IPPAttributeKind::Text;
    for (const IPPAttributeTypeEntry& entry : IPPAttributeTypeTable) {
        if (name != nullptr && std::strcmp(entry.name, name) == 0) {
            tag = static_cast<int>(entry.valueTag);
            kind = entry.kind;
            break;
        }
    }
    if (valueTag) {
        *valueTag = tag;
    }
    return static_cast<int>(kind);
}

HRESULT IPPOperations::AddAttributeBasedOnType(const char* name, BYTE* buffer, int* position)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::AddAttributeBasedOnType");
    int tag = 0;
    GetTypeOfAttribute(name, &tag);
    return AddStringToIPPRequest(buffer, static_cast<BYTE>(tag), "requested-attributes", name, position) == 0
               ? S_OK
               : E_FAIL;
}

} // namespace Kaltrix
