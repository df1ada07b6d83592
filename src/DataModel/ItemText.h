// Texts of the data-model items: the heap copies that the exported item classes keep as fields, and
// the small text rules that the data-map reader applies (ASCII case folding, number attributes).
#pragma once

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <optional>
#include <string>
#include <utility>

namespace Kaltrix::ItemText {

// A heap copy of text (NULL stays NULL), freed with Free. Allocation failure throws std::bad_alloc.
inline wchar_t* Duplicate(const wchar_t* text)
{
    if (!text) {
        return nullptr;
    }
    const std::size_t length = std::wcslen(text);
    auto* copy = new wchar_t[length + 1];
    std::wmemcpy(copy, text, length + 1);
    return copy;
}

inline wchar_t* Duplicate(const std::optional<std::wstring>& text)
{
    return text ? Duplicate(text->c_str()) : nullptr;
}

// Frees a copy made by Duplicate and leaves the field NULL.
inline void Free(wchar_t*& field)
{
    delete[] std::exchange(field, nullptr);
}

// Makes field a copy of text; the old copy is freed only once the new one exists.
inline void Replace(wchar_t*& field, const wchar_t* text)
{
    if (field == text) {
        return;
    }
    wchar_t* copy = Duplicate(text);
    Free(field);
    field = copy;
}

// Only the letters A to Z change; data-map words and rule keys are compared this way.
inline wchar_t LowerAscii(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

inline std::wstring LowerAscii(std::wstring text)
{
    for (auto& c : text) {
        c = LowerAscii(c);
    }
    return text;
}

inline bool EqualsNoCase(const wchar_t* a, const wchar_t* b)
{
    if (!a || !b) {
        return false;
    }
    for (; *a && *b; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b)) {
            return false;
        }
    }
    return *a == *b;
}

// Unsigned decimal attribute: leading white space, an optional sign ('-' negates modulo 2^32), digits
// up to the first other character; no digits give 0, a number above 4294967295 gives 4294967295.
inline unsigned long ParseUnsigned(const wchar_t* text)
{
    return text ? std::wcstoul(text, nullptr, 10) : 0;
}

// Integer attribute: leading white space, an optional sign and digits, as a 32-bit signed number
// (out-of-range numbers give the nearest limit); no digits give 0.
inline int ParseInt(const wchar_t* text)
{
    if (!text) {
        return 0;
    }
    return static_cast<int>(std::clamp<long>(std::wcstol(text, nullptr, 10), INT_MIN, INT_MAX));
}

// Boolean attribute: true exactly for "true" in any case.
inline bool ParseBool(const wchar_t* text)
{
    return EqualsNoCase(text, L"true");
}

} // namespace Kaltrix::ItemText
