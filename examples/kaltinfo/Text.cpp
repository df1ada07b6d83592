/*
 * Converts between UTF-8 and UTF-16, turns VARIANT values into readable text, and writes lines to
 * the console. ValueText sends arrays to ArrayText, which formats each element through ScalarText;
 * Out and Err both go through Write, which encodes with Utf8.
 */
#include "Text.h"

#include <cstdio>
#include <cwchar>

namespace KaltInfo {

std::string Utf8(const std::wstring& text)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted;
    // empty text gives size 0 and skips the second call.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                            nullptr);
    }
    return out;
}

std::wstring Wide(const std::string& text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(size > 0 ? size : 0, L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    }
    return out;
}

namespace {

// Lets OLE convert to a string, with booleans as words; a value that cannot be converted gives an
// empty string.
std::wstring ScalarText(const VARIANT& value)
{
    VARIANT text;
    VariantInit(&text);
    std::wstring out;
    if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&value), VARIANT_ALPHABOOL, VT_BSTR)) &&
        text.bstrVal) {
        out.assign(text.bstrVal, SysStringLen(text.bstrVal));
    }
    VariantClear(&text);
    return out;
}

std::wstring ArrayText(const VARIANT& value)
{
    SAFEARRAY* array = (value.vt & VT_BYREF) ? *value.pparray : value.parray;
    LONG lower = 0;
    // An upper bound below the lower one makes the loop run zero times, as for an empty array.
    LONG upper = -1;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(array, 1, &upper))) {
        return L"";
    }
    const VARTYPE type = value.vt & VT_TYPEMASK;
    std::wstring out;
    for (LONG i = lower; i <= upper; ++i) {
        VARIANT element;
        VariantInit(&element);
        if (type == VT_VARIANT) {
            SafeArrayGetElement(array, &i, &element);
        } else if (type == VT_BSTR || type == VT_I4 || type == VT_INT || type == VT_UI4 || type == VT_UI1) {
            element.vt = type; // the element is written into the VARIANT's value field
            // The fields of the VARIANT's union share one address, so lVal serves each type listed
            // above. A BSTR arrives as a copy, which VariantClear frees.
            if (FAILED(SafeArrayGetElement(array, &i, &element.lVal))) {
                element.vt = VT_EMPTY;
            }
        }
        // An element of another type, or one that failed, stays empty but keeps its place: "a, ,
        // b".
        out += (i > lower ? L", " : L"") + ScalarText(element);
        VariantClear(&element);
    }
    return out;
}

void Write(FILE* stream, const std::wstring& text)
{
    const std::string bytes = Utf8(text + L"\n");
    fwrite(bytes.data(), 1, bytes.size(), stream);
    // Flushing after each line keeps stdout and stderr in the order of the calls.
    fflush(stream);
}

} // namespace

std::wstring ValueText(const VARIANT& value)
{
    return (value.vt & VT_ARRAY) ? ArrayText(value) : ScalarText(value);
}

std::wstring Hex(HRESULT code)
{
    wchar_t text[16];
    _snwprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(code));
    // _snwprintf writes no terminator when the text fills the buffer, so the last place is set by
    // hand.
    text[15] = L'\0';
    return text;
}

void Out(const std::wstring& text)
{
    Write(stdout, text);
}

void Err(const std::wstring& text)
{
    Write(stderr, text);
}

} // namespace KaltInfo
