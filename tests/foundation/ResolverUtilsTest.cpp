#include "src/Resolver/ResolverUtils.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr HRESULT kInsufficientBuffer = static_cast<HRESULT>(0x8007007AL);

// The device-information functions look for these in printer URIs.
const wchar_t* const kIPv4Pattern =
    L"(\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b)";
const wchar_t* const kPortPattern = L"(?:(?:\\b(?:\\d{1,3}\\.){3}(?:\\d{1,3})\\b)(?:(?::)([0-9]+))?)";

// The system's own text for a code, as FormatMessageW gives it.
std::wstring SystemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    return message;
}

TEST(ResolverUtils, GetStringLengthAcceptsAtMost2047Characters)
{
    std::vector<wchar_t> text(2049, L'x');
    text[2047] = L'\0';
    EXPECT_EQ(GetStringLength(text.data()), 2047u);
    text[2047] = L'x';
    text[2048] = L'\0';
    EXPECT_EQ(GetStringLength(text.data()), 0u);
    EXPECT_EQ(GetStringLength(L""), 0u);
    EXPECT_EQ(GetStringLength(L"ipp"), 3u);
    EXPECT_EQ(GetStringLength(nullptr), 0u);
}

TEST(ResolverUtils, MatchPatternSearchesAnywhereInBoundedTexts)
{
    const std::wstring longest(2047, L'a');
    const std::wstring tooLong(2048, L'a');
    struct Case
    {
        const wchar_t* text;
        const wchar_t* pattern;
        bool expected;
    };
    const Case cases[] = {
        {L"http://192.168.1.20:631/ipp/strings/fr.strings", kIPv4Pattern, true},
        {L"http://printer.local/ipp/print", kIPv4Pattern, false},
        {L"http://999.168.1.20/", kIPv4Pattern, false},
        {L"abc", L"b", true},
        {L"abc", L"^b", false},
        {nullptr, L"a", false},
        {L"abc", nullptr, false},
        {L"", L".*", false},
        {L"abc", L"", false},
        {L"abc", L"(", false}, // not a valid expression
        {longest.c_str(), L"(a|b)*$", true},
        {longest.c_str(), L"\\w[-\\w]*", true},
        {tooLong.c_str(), L"a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchPattern(c.text, c.pattern), c.expected)
            << (c.pattern ? c.pattern : L"(null)") << " on "
            << (c.text ? std::wstring(c.text).substr(0, 60) : L"(null)");
    }
}

TEST(ResolverUtils, CaptureSubStringCopiesAParticipatingGroup)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* pattern;
        unsigned long group;
        const wchar_t* expected; // NULL: no capture
    };
    const Case cases[] = {
        {L"http://192.168.1.20:631/ipp/strings/fr.strings", kIPv4Pattern, 0, L"192.168.1.20"},
        {L"http://192.168.1.20:631/ipp/strings/fr.strings", kPortPattern, 1, L"631"},
        {L"http://192.168.1.20/ipp/strings/fr.strings", kPortPattern, 1, nullptr}, // the group took no part
        {L"http://192.168.1.20/", kIPv4Pattern, 5, nullptr},                       // no such group
        {L"abc", L"x", 0, nullptr},
        {L"abc", L"b*", 0, nullptr}, // an empty match
        {nullptr, kIPv4Pattern, 0, nullptr},
        {L"abc", nullptr, 0, nullptr},
    };
    for (const auto& c : cases) {
        wchar_t output[260] = L"untouched";
        EXPECT_EQ(CaptureSubString(c.text, output, 260, c.pattern, c.group), c.expected != nullptr);
        EXPECT_STREQ(output, c.expected ? c.expected : L"untouched") << c.pattern << " group " << c.group;
    }
    wchar_t output[4] = L"";
    EXPECT_FALSE(CaptureSubString(L"abc", nullptr, 4, L"b", 0));
    EXPECT_FALSE(CaptureSubString(L"abc", output, 0, L"b", 0));
}

TEST(ResolverUtils, CaptureSubStringCutsALongCaptureToTheBuffer)
{
    const std::wstring text(300, L'q');
    wchar_t output[260];
    ASSERT_TRUE(CaptureSubString(text.c_str(), output, 260, L"q+", 0));
    EXPECT_EQ(std::wstring(output), std::wstring(259, L'q'));
}

TEST(ResolverUtils, GetErrorMessageTextDropsOnlyTheFinalLineFeed)
{
    const std::wstring notFound = SystemMessage(ERROR_FILE_NOT_FOUND);
    ASSERT_GE(notFound.size(), 2u) << "the system has no text for ERROR_FILE_NOT_FOUND";
    ASSERT_EQ(notFound.substr(notFound.size() - 2), L"\r\n");
    EXPECT_EQ(GetErrorMessageText(ERROR_FILE_NOT_FOUND), notFound.substr(0, notFound.size() - 1));
    EXPECT_EQ(GetErrorMessageText(0x2000FF01), L"Format message failed");
}

TEST(ResolverUtils, GetErrorMessageTextKeepsTheFirst99CharactersOfALongMessage)
{
    DWORD longCode = 0;
    for (DWORD code = 1; code < 0x10000 && !longCode; ++code) {
        longCode = SystemMessage(code).size() > 101 ? code : 0;
    }
    if (!longCode) {
        GTEST_SKIP() << "no system message is longer than 99 characters here (Wine's are at most 53)";
    }
    EXPECT_EQ(GetErrorMessageText(longCode), SystemMessage(longCode).substr(0, 99)) << "code " << longCode;
}

TEST(ResolverUtils, StrWcsNCpyTerminatesAndReportsWhatItCut)
{
    struct Case
    {
        const wchar_t* source;
        unsigned long count;
        HRESULT expected;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"abc", 8, S_OK, L"abc"},
        {L"abc", 4, S_OK, L"abc"},
        {L"abcd", 4, kInsufficientBuffer, L"abc"},
        {L"abcd", 1, kInsufficientBuffer, L""},
        {L"abc", 0, E_INVALIDARG, L"untouched"},
        {L"abc", 0x7FFFFFFF, E_INVALIDARG, L""},
        {nullptr, 8, E_INVALIDARG, L"untouched"},
    };
    for (const auto& c : cases) {
        wchar_t destination[16] = L"untouched";
        EXPECT_EQ(StrWcsNCpy(destination, c.source, c.count), c.expected) << "count " << c.count;
        EXPECT_STREQ(destination, c.result) << "count " << c.count;
    }
    EXPECT_EQ(StrWcsNCpy(nullptr, L"abc", 4), E_INVALIDARG);
}

TEST(ResolverUtils, StrWcsCpyKeepsAtMost99Characters)
{
    struct Case
    {
        std::wstring source;
        HRESULT expected;
        std::wstring result;
    };
    const Case cases[] = {
        {std::wstring(99, L'e'), S_OK, std::wstring(99, L'e')},
        {std::wstring(100, L'e'), kInsufficientBuffer, std::wstring(99, L'e')},
        {std::wstring(500, L'e'), kInsufficientBuffer, std::wstring(99, L'e')},
        {L"", S_OK, L""},
    };
    for (const auto& c : cases) {
        wchar_t destination[kErrorTextCapacity];
        EXPECT_EQ(StrWcsCpy(destination, c.source.c_str()), c.expected) << c.source.size();
        EXPECT_EQ(std::wstring(destination), c.result);
    }
    wchar_t destination[kErrorTextCapacity];
    EXPECT_EQ(StrWcsCpy(destination, nullptr), E_INVALIDARG);
    EXPECT_EQ(StrWcsCpy(nullptr, L"x"), E_INVALIDARG);
}

} // namespace
