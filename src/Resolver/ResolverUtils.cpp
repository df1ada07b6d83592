#include "src/Resolver/ResolverUtils.h"
#include "logging/Logging.h"
#include "src/Win32/SystemMessage.h"
#include <algorithm>
#include <cwchar>
#include <exception>
#include <regex>

TARN_LOG_FILE(TarnLogging::g_pKaltrixResolver);

namespace {

constexpr HRESULT kInsufficientBuffer = static_cast<HRESULT>(0x8007007AL); // ERROR_INSUFFICIENT_BUFFER
constexpr unsigned long kMaxCopyCount = 0x7FFFFFFE;

// Texts of 2048 characters or more are refused: the matcher recurses per character.
bool IsBoundedText(const wchar_t* text)
{
    return wcsnlen(text, kResolverTextCapacity) < kResolverTextCapacity;
}

// The first match of pattern in text; false for an invalid pattern or when the matcher gives up.
bool Search(const wchar_t* text, const wchar_t* pattern, std::wcmatch& match)
{
    if (!text || !pattern || !*text || !*pattern || !IsBoundedText(text)) {
        return false;
    }
    try {
        const std::wregex expression(pattern, std::regex_constants::ECMAScript);
        return std::regex_search(text, match, expression);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

unsigned long GetStringLength(const wchar_t* text)
{
    TARN_SCOPE(L"GetStringLength");
    if (!text) {
        return 0;
    }
    const std::size_t length = wcsnlen(text, kResolverTextCapacity);
    if (length == kResolverTextCapacity) {
        TARN_LOG(TarnLogging::LogType::Info, L"StringCchLength failed %s",
                 GetErrorMessageText(static_cast<DWORD>(E_INVALIDARG)).c_str());
        return 0;
    }
    return static_cast<unsigned long>(length);
}

bool MatchPattern(const wchar_t* text, const wchar_t* pattern)
{
    std::wcmatch match;
    return Search(text, pattern, match);
}

bool CaptureSubString(const wchar_t* text, wchar_t* output, std::size_t outputSize, const wchar_t* pattern,
                      unsigned long group)
{
    TARN_SCOPE(L"CaptureSubString");
    std::wcmatch match;
    if (!output || outputSize == 0 || !Search(text, pattern, match) || group >= match.size() ||
        !match[group].matched || match[group].length() == 0) {
        return false;
    }
    const std::wstring captured = match[group].str();
    TARN_LOG(TarnLogging::LogType::Info, L"Result is: %s", captured.c_str());
    StrWcsNCpy(output, captured.c_str(),
               static_cast<unsigned long>(std::min<std::size_t>(outputSize, kMaxCopyCount)));
    return true;
}

std::wstring GetErrorMessageText(DWORD code)
{
    const Win32::SystemMessage message(code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
    if (!message.Found()) {
        return L"Format message failed";
    }
    // System messages end in a carriage return and a line feed; only the line feed goes.
    const std::wstring text(message.Text().substr(0, message.Text().size() - 1));
    wchar_t copy[kErrorTextCapacity] = {};
    StrWcsCpy(copy, text.c_str()); // a cut text is still the answer
    return copy;
}

HRESULT StrWcsNCpy(wchar_t* destination, const wchar_t* source, unsigned long count)
{
    TARN_SCOPE(L"StrWcsNCpy");
    HRESULT result = S_OK;
    if (!destination || !source) {
        TARN_LOG(TarnLogging::LogType::Info, L"Source or Destination String is NULL");
        result = E_INVALIDARG;
    } else if (count == 0 || count > kMaxCopyCount) {
        if (count != 0) {
            destination[0] = L'\0';
        }
        result = E_INVALIDARG;
    } else {
        const std::size_t length = wcsnlen(source, count);
        const std::size_t copied = length < count ? length : count - 1;
        wmemcpy(destination, source, copied);
        destination[copied] = L'\0';
        result = copied < length ? kInsufficientBuffer : S_OK;
    }
    if (FAILED(result)) {
        TARN_LOG(TarnLogging::LogType::Info, L"StringCchCopyNW failed %s",
                 GetErrorMessageText(static_cast<DWORD>(result)).c_str());
    }
    return result;
}

HRESULT StrWcsCpy(wchar_t* destination, const wchar_t* source)
{
    TARN_SCOPE(L"StrWcsCpy");
    if (!destination || !source) {
        TARN_LOG(TarnLogging::LogType::Info, L"Source or Destination String is NULL");
        return E_INVALIDARG;
    }
    const std::size_t length = wcsnlen(source, kErrorTextCapacity);
    const std::size_t copied = length < kErrorTextCapacity ? length : kErrorTextCapacity - 1;
    wmemcpy(destination, source, copied);
    destination[copied] = L'\0';
    return copied < length ? kInsufficientBuffer : S_OK;
}
