// The caller's custom attribute records and blobs on the wire, and the credentials that assembly
// hands to the exchange request.
#include "tests/ipp_encode/WireBytes.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include <gtest/gtest.h>
#include <cstring>

namespace {

using namespace WireBytes;

constexpr std::uint8_t kKeyword = 0x44;

// Send-Document ends with the custom attributes of the operation group, so they are all its body.
Bytes CustomBody(Kaltrix::IPPRequestBase& request, HRESULT expected = S_OK)
{
    TestOperations operations;
    const Assembled assembled = Assemble(operations, 0x0006, &request);
    EXPECT_EQ(assembled.result, expected);
    const Bytes header = Header(0x0006);
    if (assembled.bytes.size() < header.size() + 1) {
        ADD_FAILURE() << "request too short";
        return {};
    }
    return Bytes(assembled.bytes.begin() + header.size(), assembled.bytes.end() - 1);
}

struct RecordCase
{
    const char* what;
    Kaltrix::IPPAttributeRecord record;
    Bytes expected;
};

Kaltrix::IPPAttributeRecord Resolution()
{
    Kaltrix::IPPAttributeRecord record = Record(0, 0x32, "printer-resolution");
    record.value.resolution = {600, 1200, 0x104};
    return record;
}

Kaltrix::IPPAttributeRecord Range()
{
    Kaltrix::IPPAttributeRecord record = Record(0, 0x33, "page-ranges");
    record.value.range = {1, 5};
    return record;
}

Kaltrix::IPPAttributeRecord Boolean(unsigned char value)
{
    Kaltrix::IPPAttributeRecord record = Record(0, 0x22, "page-ranges-supported");
    record.value.boolean = value;
    return record;
}

const RecordCase kRecordCases[] = {
    {"integer", IntegerRecord(0, 0x21, "number-up", 4), Integer(0x21, "number-up", 4)},
    {"enum", IntegerRecord(0, 0x23, "finishings", 3), Integer(0x23, "finishings", 3)},
    {"an integer without a name, as an additional value", IntegerRecord(0, 0x21, "", 9),
     Integer(0x21, "", 9)},
    {"boolean byte as given", Boolean(7),
     Bytes{0x22, 0x00, 0x15} + Text("page-ranges-supported") + Bytes{0x00, 0x01, 0x07}},
    {"resolution with the units' low byte", Resolution(),
     Bytes{0x32, 0x00, 0x12} + Text("printer-resolution") + Bytes{0x00, 0x09} + Int(600) + Int(1200) +
         Bytes{0x04}},
    {"range", Range(), Bytes{0x33, 0x00, 0x0B} + Text("page-ranges") + Bytes{0x00, 0x08} + Int(1) + Int(5)},
    {"keyword list", TextRecord(0, kKeyword, "media", "a4,letter"),
     Value(kKeyword, "media", "a4") + Value(kKeyword, "", "letter")},
    {"octet-string list", TextRecord(0, 0x30, "x-data", "p,q"),
     Value(0x30, "x-data", "p") + Value(0x30, "", "q")},
    {"a text of another tag stays one value", TextRecord(0, 0x35, "x-text", "p,q"),
     Value(0x35, "x-text", "p,q")},
    {"a text without commas", TextRecord(0, 0x41, "job-message", "hello"),
     Value(0x41, "job-message", "hello")},
};

class CustomRecords : public testing::TestWithParam<RecordCase>
{};

TEST_P(CustomRecords, AreSentByTheirValueTag)
{
    auto request = NewRequest();
    request->AddIPPRequest(GetParam().record);
    EXPECT_EQ(CustomBody(*request), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(EachKind, CustomRecords, testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(CustomAttributes, AKeywordListOfTheJobGroupIsOneAttributeWithTwoValuesInThatGroup)
{
    TestOperations operations;
    auto request = NewRequest();
    request->SetCopy(0);
    request->AddIPPRequest(TextRecord(1, kKeyword, "finishings-col-x", "staple,punch"));
    const Assembled assembled = Assemble(operations, 0x0002, request.get());
    ASSERT_EQ(assembled.result, S_OK);
    EXPECT_EQ(assembled.bytes, Header(0x0002) + kJobAttributesTag +
                                   Value(kKeyword, "finishings-col-x", "staple") +
                                   Value(kKeyword, "", "punch") + kEndTag);
}

TEST(CustomAttributes, RecordsGoInTheOrderAddedAndBeforeTheBlobsOfTheirGroup)
{
    auto request = NewRequest();
    const Bytes blob = Value(kKeyword, "x-blob", "1");
    request->AddIPPRequest(0, blob.data(), static_cast<int>(blob.size()));
    request->AddIPPRequest(TextRecord(0, kKeyword, "b", "2"));
    request->AddIPPRequest(TextRecord(1, kKeyword, "other-group", "x"));
    request->AddIPPRequest(TextRecord(0, kKeyword, "a", "3"));
    const Bytes otherBlob = Value(kKeyword, "x-job-blob", "1");
    request->AddIPPRequest(1, otherBlob.data(), static_cast<int>(otherBlob.size()));
    EXPECT_EQ(CustomBody(*request), Value(kKeyword, "b", "2") + Value(kKeyword, "a", "3") + blob);
}

TEST(CustomAttributes, ARefusedRecordDropsTheRestAndTheBlobsButNotTheRequest)
{
    auto request = NewRequest();
    request->AddIPPRequest(TextRecord(0, kKeyword, "first", "1"));
    request->AddIPPRequest(Boolean(1));
    request->AddIPPRequest(Record(0, 0x22, "")); // a boolean needs a name
    request->AddIPPRequest(TextRecord(0, kKeyword, "after", "2"));
    const Bytes blob = Value(kKeyword, "x-blob", "1");
    request->AddIPPRequest(0, blob.data(), static_cast<int>(blob.size()));
    const Bytes expected = Value(kKeyword, "first", "1") + Bytes{0x22, 0x00, 0x15} +
                           Text("page-ranges-supported") + Bytes{0x00, 0x01, 0x01};
    EXPECT_EQ(CustomBody(*request), expected);
}

TEST(CustomAttributes, ABlobThatWouldEndPastTheAreaIsDroppedAndTheRequestSent)
{
    auto request = NewRequest();
    const int room = 2048 - static_cast<int>(Header(0x0006).size());
    const Bytes first = Value(kKeyword, "x-fill", std::string(room - 50 - 11, 'f'));
    const Bytes second(100, 0x44);
    const Bytes third = Value(kKeyword, "x-small", "1");
    request->AddIPPRequest(0, first.data(), static_cast<int>(first.size()));
    request->AddIPPRequest(0, second.data(), static_cast<int>(second.size()));
    request->AddIPPRequest(0, third.data(), static_cast<int>(third.size()));
    EXPECT_EQ(CustomBody(*request), first);
}

TEST(CustomAttributes, ARecordThatDoesNotFitIsDroppedAndTheSetGoesOn)
{
    TestOperations operations;
    auto request = NewRequest();
    request->AddIPPRequest(TextRecord(0, kKeyword, "x-huge", std::string(511, 'h').c_str()));
    request->AddIPPRequest(TextRecord(0, kKeyword, "x-huge", std::string(511, 'h').c_str()));
    request->AddIPPRequest(TextRecord(0, kKeyword, "x-huge", std::string(511, 'h').c_str()));
    request->AddIPPRequest(TextRecord(0, kKeyword, "x-huge", std::string(511, 'h').c_str()));
    const Assembled assembled = Assemble(operations, 0x0002, request.get());
    EXPECT_EQ(assembled.result, S_OK);
    const Bytes huge = Value(kKeyword, "x-huge", std::string(511, 'h'));
    EXPECT_EQ(assembled.bytes,
              Header(0x0002) + huge + huge + huge + kJobAttributesTag + Integer(0x21, "copies", 1) + kEndTag);
}

TEST(CustomAttributes, ANameOrTextFillingItsFieldEndsAtTheFieldsEnd)
{
    auto request = NewRequest();
    Kaltrix::IPPAttributeRecord fullName = TextRecord(0, kKeyword, "", "xyz");
    std::memset(fullName.name, 'n', sizeof fullName.name);
    request->AddIPPRequest(fullName);
    Kaltrix::IPPAttributeRecord fullText = Record(0, kKeyword, "t");
    std::memset(fullText.value.text, 'k', sizeof fullText.value.text);
    request->AddIPPRequest(fullText);
    request->AddIPPRequest(IntegerRecord(1, 0x21, "next", 1)); // its group's bytes follow the text field

    EXPECT_EQ(CustomBody(*request),
              Value(kKeyword, std::string(128, 'n'), "xyz") + Value(kKeyword, "t", std::string(512, 'k')));
}

TEST(CustomAttributes, OverrideTestLowerCasesRecordNamesWithinTheirField)
{
    auto request = NewRequest();
    EXPECT_FALSE(Kaltrix::IPPOperations::IsSetViaIPPAttributeStruct(request.get(), "copies"));
    Kaltrix::IPPAttributeRecord full = IntegerRecord(0, 0x21, "", 1);
    std::memset(full.name, 'c', sizeof full.name);
    request->AddIPPRequest(full);
    EXPECT_FALSE(
        Kaltrix::IPPOperations::IsSetViaIPPAttributeStruct(request.get(), std::string(129, 'c').c_str()));
    EXPECT_TRUE(
        Kaltrix::IPPOperations::IsSetViaIPPAttributeStruct(request.get(), std::string(128, 'c').c_str()));
    request->AddIPPRequest(IntegerRecord(1, 0x21, "CoPiEs", 1));
    EXPECT_TRUE(Kaltrix::IPPOperations::IsSetViaIPPAttributeStruct(request.get(), "copies"));
    EXPECT_FALSE(Kaltrix::IPPOperations::IsSetViaIPPAttributeStruct(request.get(), "CoPiEs"));
    EXPECT_FALSE(Kaltrix::IPPOperations::IsSetViaIPPAttributeStruct(request.get(), nullptr));
    EXPECT_FALSE(Kaltrix::IPPOperations::IsSetViaIPPAttributeStruct(nullptr, "copies"));
}

// Records what the assembly hands over; every other operation is never called.
class RecordingRequest : public TarnUtils::CCountedObject<Kaltrix::HTTPRequest>
{
public:
    std::wstring user = L"(none)";
    std::wstring password = L"(none)";

    void SetPath(const wchar_t*) override {}
    void SetUserName(const wchar_t* name) override { user = name; }
    void SetPassword(const wchar_t* text) override { password = text; }
    HRESULT SetVerb(const wchar_t*) override { return E_NOTIMPL; }
    void AddHeader(const wchar_t*, const wchar_t*) override {}
    void SetContentType(const wchar_t*) override {}
    void SetBody(const BYTE*, DWORD) override {}
    HRESULT GetResponse(Kaltrix::HTTPResponse**) override { return E_NOTIMPL; }
    HRESULT BeginRequest(HANDLE) override { return E_NOTIMPL; }
    HRESULT WriteData(const BYTE*, DWORD, HANDLE) override { return E_NOTIMPL; }
    void SetCertSecIgnoreFlags(DWORD) override {}
    DWORD GetTransportError() override { return 0; }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    DWORD GetWinErrorCode() override { return 0; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    void SetAuthScheme(int) override {}
    void SetBearerToken(const wchar_t*) override {}
    HRESULT GetDeviceCertificateWarnings(DWORD*, DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT GetDeviceCertificateChainContext(PCCERT_CHAIN_CONTEXT*) override { return E_NOTIMPL; }
    DWORD GetCertSecIgnoreFlags() override { return 0; }
    void ReleaseDeviceCertificateChain() override {}
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
};

TEST(Credentials, ValidateCreateAndTheAuthorizationExchangeHandTheRequestsCredentialsOver)
{
    const struct
    {
        int operation;
        bool handsOver;
    } cases[] = {{0x0002, false}, {0x0004, true}, {0x0005, true}, {0x0006, false}, {0x0032, true}};
    for (const auto& c : cases) {
        auto* exchange = new RecordingRequest;
        exchange->AddRef();
        TestOperations operations;
        operations.UseExchangeRequest(exchange);
        auto request = NewRequest();
        request->SetUsername(L"alice");
        EXPECT_EQ(Assemble(operations, c.operation, request.get()).result, S_OK);
        EXPECT_EQ(exchange->user, c.handsOver ? L"alice" : L"(none)") << c.operation;
        EXPECT_EQ(exchange->password, c.handsOver ? L"" : L"(none)") << c.operation;
        exchange->Dispose();
    }
}

} // namespace
