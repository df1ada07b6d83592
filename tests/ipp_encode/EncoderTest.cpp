// The attribute encoders and the request header, byte for byte, and the 2048-byte attribute area.
#include "tests/ipp_encode/WireBytes.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace {

using namespace WireBytes;
using Kaltrix::IPPOperations;

using Encode = std::function<int(BYTE* buffer, int* position)>;

struct EncoderCase
{
    const char* what;
    Encode encode;
    Bytes expected; // the whole encoding, so also the room it needs
};

const EncoderCase kEncoderCases[] = {
    {"a text",
     [](BYTE* b, int* p) { return IPPOperations::AddStringToIPPRequest(b, 0x42, "job-name", "A", p); },
     {0x42, 0x00, 0x08, 'j', 'o', 'b', '-', 'n', 'a', 'm', 'e', 0x00, 0x01, 'A'}},
    {"a NULL text as an empty value",
     [](BYTE* b, int* p) { return IPPOperations::AddStringToIPPRequest(b, 0x45, "job-uri", nullptr, p); },
     {0x45, 0x00, 0x07, 'j', 'o', 'b', '-', 'u', 'r', 'i', 0x00, 0x00}},
    {"a member name without a name of its own",
     [](BYTE* b, int* p) {
         return IPPOperations::AddCollectionMemberToIPPRequest(b, 0x4A, "", "media-size", p);
     },
     {0x4A, 0x00, 0x00, 0x00, 0x0A, 'm', 'e', 'd', 'i', 'a', '-', 's', 'i', 'z', 'e'}},
    {"an integer of -1",
     [](BYTE* b, int* p) { return IPPOperations::AddIntegerToIPPRequest(b, 0x21, "copies", -1, p); },
     {0x21, 0x00, 0x06, 'c', 'o', 'p', 'i', 'e', 's', 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
    {"an integer without a name",
     [](BYTE* b, int* p) { return IPPOperations::AddIntegerToIPPRequest(b, 0x21, "", 0x01020304, p); },
     {0x21, 0x00, 0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04}},
    {"a boolean byte as given",
     [](BYTE* b, int* p) { return IPPOperations::AddBooleanToIPPRequest(b, "my-jobs", 7, p); },
     {0x22, 0x00, 0x07, 'm', 'y', '-', 'j', 'o', 'b', 's', 0x00, 0x01, 0x07}},
    {"a range",
     [](BYTE* b, int* p) { return IPPOperations::AddRangeToIPPRequest(b, "page-ranges", 1, -2, p); },
     {0x33, 0x00, 0x0B, 'p',  'a',  'g',  'e',  '-',  'r',  'a',  'n',  'g',
      'e',  's',  0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFE}},
    {"a resolution: cross-feed, feed, units",
     [](BYTE* b, int* p) { return IPPOperations::AddResolutionToIPPRequest(b, "res", 3, 600, 1200, p); },
     {0x32, 0x00, 0x03, 'r', 'e', 's', 0x00, 0x09, 0x00, 0x00, 0x02, 0x58, 0x00, 0x00, 0x04, 0xB0, 0x03}},
    {"a comma list with empty pieces",
     [](BYTE* b, int* p) { return IPPOperations::AddStringsToIPPRequest(b, 0x44, "which", "a,,b,", p); },
     {0x44, 0x00, 0x05, 'w',  'h',  'i', 'c', 'h', 0x00, 0x01, 'a', // first value
      0x44, 0x00, 0x00, 0x00, 0x00,                                 // empty additional value
      0x44, 0x00, 0x00, 0x00, 0x01, 'b',                            // "b"
      0x44, 0x00, 0x00, 0x00, 0x00}},                               // empty additional value
    {"a comma list of one piece",
     [](BYTE* b, int* p) { return IPPOperations::AddStringsToIPPRequest(b, 0x44, "w", "all", p); },
     {0x44, 0x00, 0x01, 'w', 0x00, 0x03, 'a', 'l', 'l'}},
};

class Encoders : public testing::TestWithParam<EncoderCase>
{};

TEST_P(Encoders, WriteTheWireBytesAndAdvanceThePosition)
{
    Bytes buffer(IPPOperations::RequestBufferSize(0), 0xEE);
    int position = 0;
    ASSERT_EQ(GetParam().encode(buffer.data(), &position), 0);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + position), GetParam().expected);
}

TEST_P(Encoders, AcceptAnAttributeEndingAtByte2048AndRefuseOneEndingAt2049Untouched)
{
    const int needed = static_cast<int>(GetParam().expected.size());
    Bytes buffer(IPPOperations::RequestBufferSize(0), 0xEE);
    int position = 2048 - needed;
    EXPECT_EQ(GetParam().encode(buffer.data(), &position), 0);
    EXPECT_EQ(position, 2048);

    Bytes untouched(IPPOperations::RequestBufferSize(0), 0xEE);
    position = 2048 - needed + 1;
    EXPECT_EQ(GetParam().encode(untouched.data(), &position), 1);
    EXPECT_EQ(position, 2048 - needed + 1);
    EXPECT_EQ(untouched, Bytes(IPPOperations::RequestBufferSize(0), 0xEE));
}

INSTANTIATE_TEST_SUITE_P(EachEncoder, Encoders, testing::ValuesIn(kEncoderCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(EncoderNames, EncodersThatNeedANameRefuseAnEmptyOneWithMinusOneAndWriteNothing)
{
    const Encode refusing[] = {
        [](BYTE* b, int* p) { return IPPOperations::AddStringToIPPRequest(b, 0x42, "", "x", p); },
        [](BYTE* b, int* p) { return IPPOperations::AddStringToIPPRequest(b, 0x42, nullptr, "x", p); },
        [](BYTE* b, int* p) { return IPPOperations::AddBooleanToIPPRequest(b, "", 1, p); },
        [](BYTE* b, int* p) { return IPPOperations::AddRangeToIPPRequest(b, "", 1, 2, p); },
        [](BYTE* b, int* p) { return IPPOperations::AddResolutionToIPPRequest(b, "", 3, 1, 2, p); },
        [](BYTE* b, int* p) { return IPPOperations::AddStringsToIPPRequest(b, 0x44, "", "a,b", p); },
    };
    for (const Encode& encode : refusing) {
        Bytes buffer(IPPOperations::RequestBufferSize(0), 0xEE);
        int position = 5;
        EXPECT_EQ(encode(buffer.data(), &position), -1);
        EXPECT_EQ(position, 5);
        EXPECT_EQ(buffer, Bytes(IPPOperations::RequestBufferSize(0), 0xEE));
    }
}

TEST(EncoderNames, AMemberValueMayHaveAnEmptyName)
{
    Bytes buffer(IPPOperations::RequestBufferSize(0));
    int position = 0;
    EXPECT_EQ(
        IPPOperations::AddCollectionMemberToIPPRequest(buffer.data(), 0x37, nullptr, nullptr, &position), 0);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + position), (Bytes{0x37, 0x00, 0x00, 0x00, 0x00}));
}

TEST(RequestHeader, AGetPrinterAttributesRequestIsWrittenByteForByte)
{
    TestOperations operations;
    ASSERT_EQ(operations.SetAttributeName("printer-info"), S_OK);
    const Assembled request = Assemble(operations, 0x000B, nullptr);
    ASSERT_EQ(request.result, S_OK);
    const Bytes expected = {0x02, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x64, 0x01, // header
                            0x47, 0x00, 0x12, 'a',  't',  't',  'r',  'i',  'b',  'u',
                            't',  'e',  's',  '-',  'c',  'h',  'a',  'r',             // charset
                            's',  'e',  't',  0x00, 0x05, 'u',  't',  'f',  '-',  '8', //
                            0x48, 0x00, 0x1B, 'a',  't',  't',  'r',  'i',  'b',  'u',
                            't',  'e',  's',  '-',  'n',  'a',  't',  'u', // language
                            'r',  'a',  'l',  '-',  'l',  'a',  'n',  'g',  'u',  'a',
                            'g',  'e',  0x00, 0x02, 'e',  'n', //
                            0x45, 0x00, 0x0B, 'p',  'r',  'i',  'n',  't',  'e',  'r',
                            '-',  'u',  'r',  'i',  0x00, 0x18, // printer-uri
                            'i',  'p',  'p',  ':',  '/',  '/',  '1',  '0',  '.',  '0',
                            '.',  '0',  '.',  '7',  ':',  '6',  '3',  '1', //
                            '/',  'p',  'r',  'i',  'n',  't',             //
                            0x44, 0x00, 0x14, 'r',  'e',  'q',  'u',  'e',  's',  't',
                            'e',  'd',  '-',  'a',  't',  't',  'r',  'i', // names
                            'b',  'u',  't',  'e',  's',  0x00, 0x0C, 'p',  'r',  'i',
                            'n',  't',  'e',  'r',  '-',  'n',  'a',  'm', //
                            'e',  0x44, 0x00, 0x00, 0x00, 0x15, 'p',  'r',  'i',  'n',
                            't',  'e',  'r',  '-',  'u',  'r',  'i', //
                            '-',  's',  'u',  'p',  'p',  'o',  'r',  't',  'e',  'd',
                            0x44, 0x00, 0x00, 0x00, 0x0C, 'p',  'r',                   //
                            'i',  'n',  't',  'e',  'r',  '-',  'i',  'n',  'f',  'o', //
                            0x03};                                                     // end tag
    EXPECT_EQ(request.bytes, expected);
    EXPECT_EQ(request.length, static_cast<int>(expected.size()));
}

TEST(RequestHeader, CarriesTheObjectsLanguageAndAnEmptyPrinterUriWhenItHasNone)
{
    Kaltrix::IPPOperations operations(nullptr);
    ASSERT_EQ(operations.SetAttributeLanguage("de-CH"), S_OK);
    const Assembled request = Assemble(operations, 0x0010, nullptr);
    ASSERT_EQ(request.result, S_OK);
    const Bytes expected = Bytes{0x02, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x64, 0x01} +
                           Value(0x47, "attributes-charset", "utf-8") +
                           Value(0x48, "attributes-natural-language", "de-CH") +
                           Value(0x45, "printer-uri", "") + kEndTag;
    EXPECT_EQ(request.bytes, expected);
}

TEST(RequestHeader, CancelJobAndGetJobAttributesHaveNoPrinterUri)
{
    for (int operation : {0x0008, 0x0009}) {
        TestOperations operations;
        auto request = NewRequest();
        const Assembled assembled = Assemble(operations, operation, request.get());
        ASSERT_EQ(assembled.result, S_OK);
        const Bytes header = Header(static_cast<std::uint16_t>(operation), false);
        ASSERT_GE(assembled.bytes.size(), header.size());
        EXPECT_EQ(Bytes(assembled.bytes.begin(), assembled.bytes.begin() + header.size()), header)
            << operation;
        const Bytes name = Text("printer-uri");
        EXPECT_EQ(std::search(assembled.bytes.begin(), assembled.bytes.end(), name.begin(), name.end()),
                  assembled.bytes.end())
            << operation;
    }
}

TEST(RequestHeader, ThePrinterUriIsSentAsUtf8)
{
    Kaltrix::IPPOperations operations(nullptr);
    ASSERT_EQ(operations.SetScheme(L"ipp://h\u00F6st/p"), S_OK);
    const Assembled request = Assemble(operations, 0x0010, nullptr);
    const Bytes uri = Value(0x45, "printer-uri", "ipp://h\xC3\xB6st/p");
    EXPECT_NE(std::search(request.bytes.begin(), request.bytes.end(), uri.begin(), uri.end()),
              request.bytes.end());
}

TEST(RequestHeader, AHeaderThatDoesNotFitFailsTheRequestAndLeavesTheLengthAlone)
{
    Kaltrix::IPPOperations operations(nullptr);
    const std::wstring longUri = L"ipp://10.0.0.7/" + std::wstring(2000, L'p');
    ASSERT_EQ(operations.SetScheme(longUri.c_str()), S_OK);
    auto request = NewRequest();
    const Assembled assembled = Assemble(operations, 0x0002, request.get());
    EXPECT_EQ(assembled.result, E_FAIL);
    EXPECT_EQ(assembled.length, -7);
}

TEST(AttributeArea, DelimiterTagsBehindAFullAreaStayInsideTheBuffer)
{
    TestOperations operations;
    auto request = NewRequest();
    request->SetCopy(0);
    const int header = static_cast<int>(Header(0x0002).size());
    const Bytes blob = Value(0x44, "x-fill", std::string(2048 - header - 11, 'f'));
    ASSERT_EQ(header + static_cast<int>(blob.size()), 2048);
    request->AddIPPRequest(0, blob.data(), static_cast<int>(blob.size()));

    const Assembled assembled = Assemble(operations, 0x0002, request.get());
    EXPECT_EQ(assembled.result, S_OK);
    ASSERT_EQ(assembled.length, 2050);
    EXPECT_EQ(assembled.bytes[2047], 'f');
    EXPECT_EQ(assembled.bytes[2048], 0x02);
    EXPECT_EQ(assembled.bytes[2049], 0x03);
}

TEST(AttributeArea, ARefusedAttributeEndsTheSetWithEFailAndTheRequestStillEndsWithItsTag)
{
    TestOperations operations;
    auto request = NewRequest();
    request->SetRequestingUserName("alice");
    const std::string longName(2100, 'n');
    request->SetJobName(longName.c_str());
    request->SetDocumentName("report.pdf");

    const Assembled assembled = Assemble(operations, 0x0002, request.get());
    EXPECT_EQ(assembled.result, E_FAIL);
    EXPECT_EQ(assembled.bytes, Header(0x0002) + Value(0x42, "requesting-user-name", "alice") + kEndTag);
}

TEST(DocumentBytes, FollowTheEndTagOfAPrintJob)
{
    TestOperations operations;
    const BYTE document[] = {'%', 'P', 'D', 'F'};
    operations.SetPrinterFileBufferContent(document, sizeof document);
    auto request = NewRequest();
    Bytes buffer(IPPOperations::RequestBufferSize(sizeof document));
    int length = 0;
    ASSERT_EQ(operations.FormIPPRequestBasedOnOperation(buffer.data(), 0x0002, &length, request.get()), S_OK);
    const int end = length;
    operations.AddPrinterFileBufferToRequestData(buffer.data(), &length);
    ASSERT_EQ(length, end + 4);
    EXPECT_EQ(buffer[end - 1], 0x03);
    EXPECT_EQ(Bytes(buffer.begin() + end, buffer.begin() + length), Bytes(document, document + 4));
}

TEST(DocumentBytes, AreNotAppendedAtLengthZeroOrWithoutDocument)
{
    TestOperations operations;
    Bytes buffer(IPPOperations::RequestBufferSize(4), 0xEE);
    int length = 30;
    operations.AddPrinterFileBufferToRequestData(buffer.data(), &length);
    EXPECT_EQ(length, 30);
    const BYTE document[] = {1, 2, 3, 4};
    operations.SetPrinterFileBufferContent(document, sizeof document);
    length = 0;
    operations.AddPrinterFileBufferToRequestData(buffer.data(), &length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer, Bytes(IPPOperations::RequestBufferSize(4), 0xEE));
}

} // namespace
