// Text helpers of the utility library: UTF-8 and UTF-16 conversion, splitting, replacing, copying
// and testing. They never throw and write no log; any thread may call them.
#pragma once

#include <windows.h>
#include <list>
#include <string>

namespace TarnUtils {

// True when text begins with prefix, compared case-sensitively; an empty prefix always begins it.
bool StartsWith(const std::wstring& text, const std::wstring& prefix);

// Converts zero-terminated UTF-8; invalid bytes become replacement characters. NULL or a failed
// conversion give ""; a failed allocation throws std::bad_alloc, which the entry point reports.
std::wstring Utf8ToWide(const char* text);

// Converts length characters, or a zero-terminated text when length is -1; a trailing zero inside
// the length is dropped. NULL or a failed conversion give ""; a failed allocation throws
// std::bad_alloc.
std::string WideToUtf8(const wchar_t* text, int length = -1);

// A zero-terminated heap copy that the caller frees with delete[]; NULL when memory runs out.
wchar_t* DuplicateString(const std::wstring& text);

// Empties pieces, then appends each non-empty piece of text between characters of delimiters, in
// order. No delimiters: the whole (non-empty) text is the one piece. S_OK, E_OUTOFMEMORY, or E_FAIL
// on any other failure.
HRESULT SplitString(const std::wstring& text, const std::wstring& delimiters,
                    std::list<std::wstring>& pieces);

// Replaces each occurrence of from, scanning left to right; inserted text is not scanned again.
// An empty from leaves the text as it is. Returns "" when memory runs out.
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& from, const std::wstring& to);

// True when text is a numeric IPv6 address; no name is ever looked up.
bool IsIPv6Literal(const std::wstring& text);

} // namespace TarnUtils
