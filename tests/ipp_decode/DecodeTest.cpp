// Decoding replies into the value map: header and status rules, each kind of value, limits, and
// replies that are cut, lie about lengths or are no IPP at all.
#include "IppBytes.h"
#include "Kaltrix/HTTPResponse.h"
#include "src/DataModel/IPPCollectionBuilder.h"
#include "src/DataModel/IPPResponseSource.h"
#include "src/Win32/Variant.h"
#include <functional>
#include <gtest/gtest.h>

using namespace IppBytes;
using Entries_ = std::vector<std::wstring>;

namespace {

class Decoding : public testing::Test
{
protected:
    Kaltrix::IPPOperations ops{nullptr};
    Win32::Variant value;
};

TEST_F(Decoding, HeaderAloneSucceedsWithOnlyTheStatusStored)
{
    EXPECT_EQ(Decode(ops, Header(0), value.Get()), S_OK);
    ASSERT_EQ(ops.responseValues.Size(), 1u);
    EXPECT_EQ(Entries(ops, "status-code"), Entries_{L"0"});
    EXPECT_EQ(value->vt, VT_EMPTY);
    EXPECT_EQ(ops.requestId, 100);
    EXPECT_EQ(ops.responseVersion[0], 2);
}

TEST_F(Decoding, RefusesBodiesThatAreNoIPP1OrIPP2ReplyAndStoresNothing)
{
    const struct
    {
        const char* what;
        Bytes body;
    } cases[] = {
        {"empty", ""},
        {"seven bytes", Header(0).substr(0, 7)},
        {"IPP/0.9", Reply(Value(kKeyword, "sides", "one-sided")).replace(0, 2, "\x00\x09")},
        {"IPP/3.0", Reply(Value(kKeyword, "sides", "one-sided")).replace(0, 2, "\x03\x00")},
        {"HTML page", "<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Decode(ops, Header(0)), S_OK);
        EXPECT_EQ(Decode(ops, c.body), E_FAIL) << c.what;
        EXPECT_TRUE(ops.responseValues.Empty()) << c.what;
    }
    EXPECT_EQ(ops.ParseIPPContent(nullptr, 10, nullptr), E_FAIL);
    EXPECT_TRUE(ops.responseValues.Empty());
}

// IPP/1.1 and IPP/2.x share one encoding (RFC 8010); some printers label their reply 1.1.
TEST_F(Decoding, RepliesOfMajorVersionOneOrTwoAreReadAlike)
{
    const Bytes values = Value(kKeyword, "sides", "one-sided") + MediaColDefault();
    ASSERT_EQ(Decode(ops, Reply(values)), S_OK);
    Kaltrix::IPPAttributeMap asTwo;
    ASSERT_EQ(ops.GetAllAttributes(&asTwo), S_OK);
    for (const char* version : {"\x01\x00", "\x01\x01", "\x02\x01", "\x02\x02"}) {
        Kaltrix::IPPOperations other(nullptr);
        Win32::Variant answer;
        other.SetAttributeName("sides");
        ASSERT_EQ(Decode(other, Reply(values).replace(0, 2, version), answer.Get()), S_OK) << int(version[1]);
        EXPECT_EQ(other.responseVersion[0], version[0]);
        EXPECT_EQ(other.responseVersion[1], version[1]);
        EXPECT_EQ(Text(*answer.Get()), L"one-sided");
        Kaltrix::IPPAttributeMap read;
        ASSERT_EQ(other.GetAllAttributes(&read), S_OK);
        ASSERT_EQ(read.size(), asTwo.size());
        for (auto a = read.begin(), b = asTwo.begin(); a != read.end(); ++a, ++b) {
            EXPECT_EQ(a->first, b->first);
            EXPECT_EQ(Text(*a->second.Get()), Text(*b->second.Get())) << a->first;
        }
        ASSERT_TRUE(other.collectionBuilder);
        EXPECT_EQ(other.collectionBuilder->Roots().size(), 1u);
    }
}

TEST_F(Decoding, JobOperationsAcceptOnlySuccessAndNotFound)
{
    const struct
    {
        std::uint16_t status;
        bool jobOperations;
        HRESULT result;
    } cases[] = {
        {0x0400, false, S_OK},  {0x0400, true, E_FAIL}, {0x0404, true, S_OK},
        {0x0001, true, E_FAIL}, {0x0507, false, S_OK},  {0x0000, true, S_OK},
    };
    for (const auto& c : cases) {
        Kaltrix::IPPOperations job(nullptr);
        if (c.jobOperations) {
            job.SetJobOperations();
        }
        EXPECT_EQ(Decode(job, Reply(Value(kUri, "job-uri", "ipp://x/1"), c.status)), c.result) << c.status;
        EXPECT_EQ(Entries(job, "status-code"), Entries_{std::to_wstring(c.status)});
        EXPECT_EQ(Entries(job, "job-uri").size(), c.result == S_OK ? 1u : 0u) << c.status;
    }
}

TEST_F(Decoding, ARefusedStatusKeepsTheTreeOfTheReplyBefore)
{
    ops.SetJobOperations();
    ASSERT_EQ(Decode(ops, Reply(MediaColDefault())), S_OK);
    ASSERT_EQ(Decode(ops, Reply(MediaColDefault(), 0x0400)), E_FAIL);
    ASSERT_TRUE(ops.collectionBuilder);
    EXPECT_EQ(ops.collectionBuilder->Roots().size(), 1u);
}

TEST_F(Decoding, StoresEachKindOfValueUnderItsAttribute)
{
    const Bytes values =
        Int(kInteger, "copies-default", 1) + Int(kEnum, "finishings", -1) + Value(kBoolean, "color", "\x01") +
        Value(kBoolean, "odd-boolean", "\x07") + Value(kKeyword, "sides-supported", "one-sided") +
        More(kKeyword, "two-sided-long-edge") + More(kKeyword, "two-sided-short-edge") +
        Value(kResolution, "printer-resolution-default", U32(600) + U32(600) + "\x03") +
        Value(kRange, "copies-supported", U32(1) + U32(99)) +
        Value(kDateTime, "printer-current-time", Bytes("\x07\xE5\x01\x02\x03\x04\x05\x00+\x01\x00", 11)) +
        Value(kNoValue, "printer-location", "") + Value(0x43, "reserved-43", "xyz") +
        Value(0x7F, "extension", U32(0x40000000) + "data") +
        Value(kText, "printer-make-and-model", Bytes("Model\0tail", 10));
    ASSERT_EQ(Decode(ops, Reply(values)), S_OK);

    EXPECT_EQ(Entries(ops, "copies-default"), Entries_{L"1"});
    EXPECT_EQ(Entries(ops, "finishings"), Entries_{L"-1"});
    EXPECT_EQ(Entries(ops, "color"), Entries_{L"1"});
    EXPECT_EQ(Entries(ops, "odd-boolean"), Entries_{L"7"});
    EXPECT_EQ(Entries(ops, "sides-supported"),
              (Entries_{L"one-sided", L"two-sided-long-edge", L"two-sided-short-edge"}));
    EXPECT_EQ(FirstBytes(ops, "printer-resolution-default"), Bytes("\0\0\x02\x58\0\0\x02\x58\x03", 9));
    EXPECT_EQ(FirstBytes(ops, "copies-supported"), Bytes("\0\0\0\x01\0\0\0\x63", 8));
    for (const char* skipped : {"printer-current-time", "printer-location", "reserved-43", "extension"}) {
        EXPECT_EQ(ops.responseValues.Count(skipped), 0u) << skipped;
    }
    EXPECT_EQ(Entries(ops, "printer-make-and-model"), Entries_{L"Model"});
}

// A printer's texts and names, some as members of a collection (printer-contact-col, PWG 5100.13),
// with a language or without.
Bytes Texts(bool withLanguage)
{
    const auto text = [withLanguage](std::uint8_t without, const std::string& name, const std::string& t) {
        const std::uint8_t with = without == kText ? kTextWithLanguage : kNameWithLanguage;
        return withLanguage ? WithLanguage(with, name, "en", t) : Value(without, name, t);
    };
    return text(kName, "printer-name", "Office") + text(kText, "printer-location", "") +
           text(kText, "marker-names", "Cyan") + text(kText, "", "Black") +
           text(kText, "printer-make-and-model", Bytes("Model\0tail", 10)) +
           text(kText, "printer-info", "B\xC3\xBCro 2") + Begin("printer-contact-col") +
           Member("contact-name") + text(kName, "", "Desk") + Member("contact-vcard") +
           text(kText, "", "BEGIN:VCARD") + More(kText, "END:VCARD") + EndCol();
}

TEST_F(Decoding, TextsWithALanguageReadAsTheSameTextsWithout)
{
    Kaltrix::IPPOperations without(nullptr);
    ASSERT_EQ(Decode(without, Reply(Texts(false))), S_OK);
    ASSERT_EQ(Decode(ops, Reply(Texts(true))), S_OK);
    EXPECT_EQ(Entries(ops, "printer-name"), Entries_{L"Office"});
    EXPECT_EQ(Entries(ops, "printer-location"), Entries_{L""});
    EXPECT_EQ(Entries(ops, "marker-names"), (Entries_{L"Cyan", L"Black"}));
    EXPECT_EQ(Entries(ops, "printer-make-and-model"), Entries_{L"Model"});
    EXPECT_EQ(Entries(ops, "printer-info"), Entries_{L"B\u00FCro 2"});
    EXPECT_EQ(Entries(ops, "printer-contact-col"),
              (Entries_{L"IPP_Set_Start", L"COL1", L"contact-name", L"Desk", L"contact-vcard", L"BEGIN:VCARD",
                        L"END:VCARD", L"IPP_Set_End"}));
    for (const char* name : {"printer-name", "printer-location", "marker-names", "printer-make-and-model",
                             "printer-info", "printer-contact-col"}) {
        EXPECT_EQ(Entries(ops, name), Entries(without, name)) << name;
    }
    Win32::Variant member;
    ASSERT_TRUE(ops.collectionBuilder->GetValueByPath("printer-contact-col.contact-name", member.Get()));
    EXPECT_EQ(Text(*member.Get()), L"Desk");
}

// RFC 8010 section 3.9: value-length = 4 + the language's length + the text's length.
TEST_F(Decoding, AValueWithALanguageWhoseInnerLengthsDoNotFitIsRefused)
{
    const struct
    {
        const char* what;
        Bytes value;
        HRESULT result;
    } cases[] = {
        {"both empty", U16(0) + U16(0), S_OK},
        {"no language", U16(0) + U16(1) + "x", S_OK},
        {"three bytes", U16(0) + "\x00", E_FAIL},
        {"no room for the text's length", U16(2) + "en", E_FAIL},
        {"language longer than the value", U16(200) + "en" + U16(1) + "x", E_FAIL},
        {"text longer than the value", U16(2) + "en" + U16(50) + "x", E_FAIL},
        {"bytes after the text", U16(2) + "en" + U16(1) + "xy", E_FAIL},
        {"the lengths of a value without language", Bytes(1024, 'a'), E_FAIL},
    };
    // At the top level, and as a member of a collection (printer-contact-col, PWG 5100.13).
    const struct
    {
        const char* where;
        std::function<Bytes(std::uint8_t, const Bytes&)> value;
    } places[] = {
        {"top level", [](std::uint8_t tag, const Bytes& value) { return Value(tag, "printer-name", value); }},
        {"member",
         [](std::uint8_t tag, const Bytes& value) {
             return Begin("printer-contact-col") + Member("contact-name") + Value(tag, "", value) + EndCol();
         }},
    };
    for (const auto& place : places) {
        for (const std::uint8_t tag : {kTextWithLanguage, kNameWithLanguage}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << place.where << ", " << c.what << ", tag " << int(tag));
                const Bytes values = place.value(tag, c.value) + Value(kKeyword, "sides", "one-sided");
                EXPECT_EQ(Decode(ops, Reply(values)), c.result);
                if (c.result == E_FAIL) {
                    EXPECT_EQ(ops.responseValues.Count("sides"), 0u) << "read on past a refused value";
                }
            }
        }
    }
}

TEST_F(Decoding, FixedSizeValuesIgnoreTheirValueLength)
{
    // The integer says 2 bytes and brings 4, as some printers do.
    const Bytes lying = Bytes(1, kInteger) + U16(6) + "copies" + U16(2) + U32(7);
    ASSERT_EQ(Decode(ops, Reply(lying + Value(kKeyword, "sides", "one-sided"))), S_OK);
    EXPECT_EQ(Entries(ops, "copies"), Entries_{L"7"});
    EXPECT_EQ(Entries(ops, "sides"), Entries_{L"one-sided"});
}

TEST_F(Decoding, OctetStringsAreFramedAndSplitUnlessACertificate)
{
    const Bytes values = Value(kOctetString, "printer-strings", "key1=one;key2=two") + Begin("printer-cert") +
                         Member("printer-certificate") + Value(kOctetString, "", "a=1;b=2") + EndCol();
    ASSERT_EQ(Decode(ops, Reply(values)), S_OK);
    EXPECT_EQ(Entries(ops, "printer-strings"),
              (Entries_{L"IPP_Set_Start", L"key1,one,key2,two", L"IPP_Set_End"}));
    EXPECT_EQ(Entries(ops, "printer-cert"),
              (Entries_{L"IPP_Set_Start", L"COL1", L"printer-certificate", L"IPP_Set_Start", L"a=1;b=2",
                        L"IPP_Set_End", L"IPP_Set_End"}));
}

TEST_F(Decoding, CollectionsAreFramedAndNumberedPerAttribute)
{
    ASSERT_EQ(Decode(ops, Reply(MediaColDefault())), S_OK);
    EXPECT_EQ(Entries(ops, "media-col-default"),
              (Entries_{L"IPP_Set_Start", L"COL1", L"media-size", L"x-dimension", L"100", L"y-dimension",
                        L"200", L"media-type", L"stationery", L"IPP_Set_End"}));

    // Nested collections advance the number too.
    const Bytes one =
        Member("media-size") + Begin() + Member("x-dimension") + Int(kInteger, "", 1) + EndCol();
    ASSERT_EQ(Decode(ops, Reply(Begin("media-col-ready") + one + EndCol() + Begin() + one + EndCol() +
                                Begin("media-col-default") + EndCol())),
              S_OK);
    const auto entries = Entries(ops, "media-col-ready");
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[1], L"COL1");
    EXPECT_EQ(entries[7], L"COL3");
    EXPECT_EQ(Entries(ops, "media-col-default")[1], L"COL1");
}

TEST_F(Decoding, AReplyWithoutEndTagIsAcceptedAndKeepsOnlyCompletedCollections)
{
    Bytes body = Reply(MediaColDefault() + Begin("media-col-ready") + Member("media-type") +
                       Value(kKeyword, "", "plain"));
    body.pop_back(); // no end tag, and media-col-ready never ends
    ASSERT_EQ(Decode(ops, body, value.Get()), S_OK);
    const auto ready = Entries(ops, "media-col-ready");
    EXPECT_EQ(ready, (Entries_{L"IPP_Set_Start", L"COL1", L"media-type", L"plain"}));
    ASSERT_EQ(ops.collectionBuilder->Roots().size(), 1u);
    EXPECT_EQ(ops.collectionBuilder->Roots()[0].GetName(), "media-col-default");
    EXPECT_EQ(value->vt, VT_EMPTY);
}

TEST_F(Decoding, ValuesAndNamesMustFitTheValueBuffer)
{
    const struct
    {
        const char* what;
        Bytes values;
        HRESULT result;
    } cases[] = {
        {"text of 1023", Value(kText, "printer-info", Bytes(1023, 'a')), S_OK},
        {"text of 1024", Value(kText, "printer-info", Bytes(1024, 'a')), E_FAIL},
        {"octets of 1024", Value(kOctetString, "printer-info", Bytes(1024, 'a')), E_FAIL},
        {"member of 1024", Begin("c") + Value(kMember, "", Bytes(1024, 'm')) + EndCol(), E_FAIL},
        {"name of 1023", Value(kText, Bytes(1023, 'n'), "x"), S_OK},
        {"name of 1024", Value(kText, Bytes(1024, 'n'), "x"), E_FAIL},
        {"skipped of 1024", Value(0x43, "x", Bytes(1024, 'a')), S_OK},
        {"skipped of 1025", Value(0x43, "x", Bytes(1025, 'a')), E_FAIL},
        {"text of 1023 with a language", WithLanguage(kTextWithLanguage, "x", "en", Bytes(1023, 'a')), S_OK},
        {"text of 1024 with a language", WithLanguage(kTextWithLanguage, "x", "en", Bytes(1024, 'a')),
         E_FAIL},
        {"language of 1024", WithLanguage(kNameWithLanguage, "x", Bytes(1024, 'e'), "a"), E_FAIL},
        {"collection with a value", Value(kBegCollection, "c", "x") + EndCol(), E_FAIL},
        {"end with a value", Begin("c") + Value(kEndCollection, "", "x"), E_FAIL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decode(ops, Reply(c.values)), c.result) << c.what;
    }
}

TEST_F(Decoding, TextsBecomeUtf16AndInvalidBytesBecomeReplacementCharacters)
{
    ASSERT_EQ(Decode(ops, Reply(Value(kText, "printer-location", "B\xC3\xBCro") +
                                Value(kText, "printer-info", "a\xFF\xC3") + Member("\xE2\x82"))),
              S_OK);
    EXPECT_EQ(Entries(ops, "printer-location"), Entries_{L"B\u00FCro"});
    const std::wstring info = Entries(ops, "printer-info").at(0);
    EXPECT_EQ(info.at(0), L'a');
    EXPECT_NE(info.find(L'\uFFFD'), std::wstring::npos);
}

TEST_F(Decoding, NestingIsBoundedAt32)
{
    const auto nested = [](int depth) {
        Bytes body = Begin("deep");
        for (int i = 1; i < depth; ++i) {
            body += Member("m") + Begin();
        }
        for (int i = 0; i < depth; ++i) {
            body += EndCol();
        }
        return Reply(body);
    };
    EXPECT_EQ(Decode(ops, nested(32)), S_OK);
    EXPECT_EQ(ops.collectionBuilder->Roots().size(), 1u);
    EXPECT_EQ(Decode(ops, nested(33)), E_FAIL);
    EXPECT_EQ(Decode(ops, nested(5000)), E_FAIL);
}

TEST_F(Decoding, AnEndWithNothingOpenLeavesTheDepthAtZero)
{
    ASSERT_EQ(
        Decode(ops, Reply(Value(kKeyword, "sides", "one-sided") + EndCol() + EndCol() + MediaColDefault())),
        S_OK);
    EXPECT_EQ(Entries(ops, "sides"), Entries_{L"one-sided"});
    EXPECT_EQ(Entries(ops, "media-col-default").front(), L"IPP_Set_Start");
    EXPECT_EQ(Entries(ops, "media-col-default").back(), L"IPP_Set_End");
    ASSERT_EQ(ops.collectionBuilder->Roots().size(), 1u);
}

TEST_F(Decoding, MembersOutsideACollectionAreTextsAndReachNoTree)
{
    ASSERT_EQ(Decode(ops, Reply(Value(kKeyword, "sides", "one-sided") + Member("media-type") +
                                Value(kKeyword, "", "plain"))),
              S_OK);
    EXPECT_EQ(Entries(ops, "sides"), (Entries_{L"one-sided", L"media-type", L"plain"}));
    EXPECT_TRUE(ops.collectionBuilder->Roots().empty());
}

// A reply with a piece of every shape; every cut inside a value fails, every cut between values
// reads as a reply without end tag.
TEST_F(Decoding, EveryTruncationFailsOrEndsAtAValueBoundary)
{
    const std::vector<Bytes> pieces = {
        Header(0),
        Bytes(1, kOperation),
        Value(kCharset, "attributes-charset", "utf-8"),
        Bytes(1, kPrinter),
        Int(kInteger, "copies-default", 1),
        Value(kKeyword, "sides-supported", "one-sided"),
        More(kKeyword, "two-sided-long-edge"),
        Value(kResolution, "printer-resolution-default", U32(600) + U32(600) + "\x03"),
        Value(kOctetString, "printer-strings", "a=1"),
        Value(kTextWithLanguage, "printer-info", U16(2) + "en" + U16(1) + "x"),
        Value(kDateTime, "printer-current-time", Bytes(11, '\x01')),
        Begin("media-col-default"),
        Member("media-type"),
        Value(kKeyword, "", "plain"),
        EndCol(),
        Bytes(1, kEnd),
    };
    Bytes whole;
    std::vector<std::size_t> boundaries;
    for (const auto& piece : pieces) {
        whole += piece;
        boundaries.push_back(whole.size());
    }
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // An exact-size copy, so that a read past the cut would leave the buffer.
        std::vector<char> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const bool boundary = std::find(boundaries.begin(), boundaries.end(), length) != boundaries.end();
        const HRESULT result =
            ops.ParseIPPContent(cut.empty() ? "" : cut.data(), static_cast<DWORD>(length), nullptr);
        EXPECT_EQ(result, boundary ? S_OK : E_FAIL) << "cut at " << length;
    }
    EXPECT_EQ(Decode(ops, whole), S_OK);
}

TEST_F(Decoding, LengthsBeyondTheBodyFail)
{
    const Bytes cases[] = {
        Bytes(1, kKeyword) + U16(0x7FFF) + "sides",
        Bytes(1, kKeyword) + U16(5) + "sides" + U16(0xFFFF) + "one-sided",
        Bytes(1, kKeyword) + U16(5) + "sides" + U16(100) + "one-sided",
        Bytes(1, kInteger) + U16(6) + "copies" + U16(4) + "\x01",
        Bytes(1, kKeyword) + U16(5) + "sid",
        Bytes(1, kKeyword) + Bytes(1, '\0'),
    };
    for (const auto& body : cases) {
        EXPECT_EQ(Decode(ops, Header(0) + Bytes(1, kPrinter) + body), E_FAIL);
    }
}

TEST_F(Decoding, DocumentDataAfterTheEndTagIsNotRead)
{
    ASSERT_EQ(Decode(ops, Reply(Value(kKeyword, "sides", "one-sided")) + "%PDF-1.7 \xFF\xFF"), S_OK);
    EXPECT_EQ(ops.bytesLeft, 11u);
    EXPECT_EQ(ops.responseValues.Size(), 3u);
}

TEST_F(Decoding, TheEndTagAnswersTheRequestedAttributeOrPath)
{
    const Bytes reply = Reply(Value(kText, "printer-info", "Office") + MediaColDefault());
    ASSERT_EQ(ops.SetAttributeName("printer-info"), S_OK);
    ASSERT_EQ(Decode(ops, reply, value.Put()), S_OK);
    EXPECT_EQ(Text(*value.Get()), L"Office");

    ASSERT_EQ(ops.SetAttributeName("media-col-default.media-color"), S_OK);
    EXPECT_EQ(Decode(ops, reply, value.Put()), E_FAIL);

    ops.queryMode = 1;
    ops.queryPath = "media-col-default.media-size.y-dimension";
    ASSERT_EQ(Decode(ops, reply, value.Put()), S_OK);
    EXPECT_EQ(Text(*value.Get()), L"200");
    ops.queryPath = "media-col-default.media-color";
    EXPECT_EQ(Decode(ops, reply, value.Put()), S_OK);
    EXPECT_EQ(value->vt, VT_EMPTY);
}

class Response final : public Kaltrix::HTTPResponse
{
public:
    explicit Response(const Bytes& body) : body_(body) {}
    int GetStatusCode() override { return 200; }
    const wchar_t* GetHeader(const wchar_t*) override { return L""; }
    const wchar_t* GetAuthParameter(const wchar_t*) override { return L""; }
    HRESULT ParseAuthChallenge(const wchar_t*, DWORD) override { return E_NOTIMPL; }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    DWORD GetBodyLength() override { return static_cast<DWORD>(body_.size()); }
    const BYTE* GetBody() override { return reinterpret_cast<const BYTE*>(body_.c_str()); }
    const wchar_t* FindHeader(const std::wstring&) override { return nullptr; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }

private:
    Bytes body_;
};

class Source final : public Kaltrix::IPPResponseSource
{
public:
    explicit Source(const Bytes& body) : body_(body) {}
    DWORD GetBodyLength() override { return static_cast<DWORD>(body_.size()); }
    const BYTE* GetBody() override { return reinterpret_cast<const BYTE*>(body_.c_str()); }

private:
    Bytes body_;
};

TEST_F(Decoding, ParseIPPResponseReadsTheBodyOfEitherSource)
{
    Response good(Reply(Value(kKeyword, "sides", "one-sided")));
    Response html("<html></html>");
    EXPECT_EQ(ops.ParseIPPResponse(&good, nullptr), S_OK);
    EXPECT_EQ(Entries(ops, "sides"), Entries_{L"one-sided"});
    EXPECT_EQ(ops.ParseIPPResponse(&html, nullptr), E_FAIL);
    EXPECT_EQ(ops.ParseIPPResponse(static_cast<Kaltrix::HTTPResponse*>(nullptr), nullptr), E_FAIL);

    Source source(Reply(Value(kKeyword, "sides", "two-sided-long-edge")));
    EXPECT_EQ(ops.ParseIPPResponse(&source, nullptr), S_OK);
    EXPECT_EQ(Entries(ops, "sides"), Entries_{L"two-sided-long-edge"});
    EXPECT_EQ(ops.ParseIPPResponse(static_cast<Kaltrix::IPPResponseSource*>(nullptr), nullptr), E_FAIL);
}

TEST_F(Decoding, CopyContentToBufferTakesOnlyWhatIsLeft)
{
    const char source[] = "abcdef";
    char out[8] = {};
    ops.bytesLeft = 4;
    EXPECT_EQ(ops.CopyContentToBuffer(source, out, 0), 0);
    EXPECT_EQ(ops.CopyContentToBuffer(source, out, -3), -3);
    EXPECT_EQ(ops.CopyContentToBuffer(source, out, 5), -1);
    EXPECT_EQ(ops.bytesLeft, 4u);
    EXPECT_EQ(ops.CopyContentToBuffer(source, out, 3), 3);
    EXPECT_EQ(std::string(out), "abc");
    EXPECT_EQ(ops.bytesLeft, 1u);
    EXPECT_EQ(ops.CopyContentToBuffer(source + 3, out, 1), 1);
    EXPECT_EQ(ops.CopyContentToBuffer(source + 4, out, 1), -1);
}

} // namespace
