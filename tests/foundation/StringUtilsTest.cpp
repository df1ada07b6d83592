#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <string>

namespace {

using TarnUtils::IsIPv6Literal;
using TarnUtils::ReplaceAll;
using TarnUtils::SplitString;
using TarnUtils::StartsWith;
using TarnUtils::Utf8ToWide;
using TarnUtils::WideToUtf8;

TEST(StringUtils, StartsWithComparesCaseSensitively)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* prefix;
        bool expected;
    };
    const Case cases[] = {
        {L"ipps://x", L"ipp", true}, {L"ipps://x", L"IPP", false}, {L"abc", L"abc", true},
        {L"ab", L"abc", false},      {L"abc", L"", true},          {L"", L"", true},
        {L"", L"a", false},          {L"xabc", L"abc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StartsWith(c.text, c.prefix), c.expected) << "'" << c.text << "' with '" << c.prefix << "'";
    }
}

TEST(StringUtils, Utf8ToWideConvertsAndReplacesInvalidBytes)
{
    struct Case
    {
        const char* text;
        std::wstring expected;
    };
    const Case cases[] = {
        {nullptr, L""},
        {"", L""},
        {"printer", L"printer"},
        {"\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"},
        {"\xE2\x82\xAC 5", L"\u20AC 5"},
        {"\xF0\x9F\x96\xA8", L"\xD83D\xDDA8"}, // outside the basic plane: a surrogate pair
        {"a\xFF"
         "b",
         L"a\uFFFDb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.text), c.expected) << (c.text ? c.text : "(null)");
    }
}

TEST(StringUtils, WideToUtf8HonoursLengthAndDropsATrailingZero)
{
    struct Case
    {
        const wchar_t* text;
        int length;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, -1, ""},
        {L"", -1, ""},
        {L"\u00E9t\u00E9", -1, "\xC3\xA9t\xC3\xA9"},
        {L"\xD83D\xDDA8", -1, "\xF0\x9F\x96\xA8"},
        {L"abc", 2, "ab"},
        {L"ab\0cd", 3, "ab"},
        {L"ab\0cd", 5, std::string("ab\0cd", 5)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WideToUtf8(c.text, c.length), c.expected) << "length " << c.length;
    }
}

TEST(StringUtils, DuplicateStringMakesATerminatedHeapCopy)
{
    for (const std::wstring text : {L"", L"media-type", L"a\u00E9b"}) {
        std::unique_ptr<wchar_t[]> copy(TarnUtils::DuplicateString(text));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), text.c_str());
        EXPECT_EQ(std::wstring(copy.get()), text);
    }
}

TEST(StringUtils, SplitStringSkipsEmptyPiecesAndClearsTheListFirst)
{
    using Pieces = std::list<std::wstring>;
    struct Case
    {
        const wchar_t* text;
        const wchar_t* delimiters;
        Pieces expected;
    };
    const Case cases[] = {
        {L",a,,b,", L",", {L"a", L"b"}},
        {L"stationery,photographic-glossy", L",", {L"stationery", L"photographic-glossy"}},
        {L"a;b,c", L",;", {L"a", L"b", L"c"}},
        {L",,,", L",", {}},
        {L"", L",", {}},
        {L"", L"", {}},
        {L"a,b c", L"", {L"a,b c"}},
        {L"abc", L",", {L"abc"}},
    };
    for (const auto& c : cases) {
        Pieces pieces{L"left over"};
        EXPECT_EQ(SplitString(c.text, c.delimiters, pieces), S_OK);
        EXPECT_EQ(pieces, c.expected) << "'" << c.text << "' at '" << c.delimiters << "'";
    }
}

TEST(StringUtils, ReplaceAllNeverRescansWhatItInserted)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* from;
        const wchar_t* to;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"aaa", L"aa", L"b", L"ba"},
        {L"xax", L"a", L"aa", L"xaax"},
        {L"http://host/http://", L"http://", L"", L"host/"},
        {L"a.b.c", L".", L"::", L"a::b::c"},
        {L"abc", L"", L"x", L"abc"},
        {L"", L"a", L"b", L""},
        {L"abc", L"abcd", L"x", L"abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected) << "'" << c.text << "' '" << c.from << "'";
    }
}

TEST(StringUtils, IsIPv6LiteralAcceptsOnlyNumericIPv6Addresses)
{
    struct Case
    {
        const wchar_t* text;
        bool expected;
    };
    const Case cases[] = {
        {L"::1", true},
        {L"fe80::1", true},
        {L"2001:db8::8a2e:370:7334", true},
        {L"192.168.0.1", false},
        {L"localhost", false},
        {L"printer.example", false},
        {L"", false},
        {L"::g", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIPv6Literal(c.text), c.expected) << "'" << c.text << "'";
    }
}

} // namespace
