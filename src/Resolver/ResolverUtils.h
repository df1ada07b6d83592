// Text helpers of the device-information functions: measuring, pattern search and capture, bounded
// copies and system error texts. Failures show only in their results and in info lines of the
// "KaltrixResolver" module. Any thread may call them; none keeps state between calls.
#pragma once

#include <windows.h>
#include <cstddef>
#include <string>

// The longest text, terminating zero included, that the helpers accept.
constexpr std::size_t kResolverTextCapacity = 2048;

// The length of a zero-terminated text of at most 2047 characters; 0 for NULL, and 0 with an info
// line when no terminating zero comes within 2048 characters.
unsigned long GetStringLength(const wchar_t* text);

// Whether the ECMAScript pattern matches anywhere in text. False when either is NULL or empty, when
// the pattern is not valid, and when text is longer than 2047 characters: the standard library's
// matcher recurses per character, and a longer text could exhaust the stack.
bool MatchPattern(const wchar_t* text, const wchar_t* pattern);

// Searches text with the pattern (texts as for MatchPattern). When it matches and the group (0: the
// whole match) took part with a non-empty text, copies that text into output, cut to fit
// outputSize characters with its terminating zero, and returns true. Otherwise returns false and
// leaves output as it was.
bool CaptureSubString(const wchar_t* text, wchar_t* output, std::size_t outputSize, const wchar_t* pattern,
                      unsigned long group);

// The system's message text for an error code without its final line feed, at most 99
// characters; "Format message failed" when the system has none.
std::wstring GetErrorMessageText(DWORD code);

// Copies at most count - 1 characters of source into destination, which holds count characters,
// and terminates it; 0x8007007A when the source was cut to fit. E_INVALIDARG for NULL texts, for a
// count of 0 (destination untouched) and for a count above 0x7FFFFFFE (destination emptied).
HRESULT StrWcsNCpy(wchar_t* destination, const wchar_t* source, unsigned long count);

// The room of an error text: 99 characters and the terminating zero.
constexpr std::size_t kErrorTextCapacity = 100;

// Copies source into destination, which holds kErrorTextCapacity characters. E_INVALIDARG for NULL
// texts; 0x8007007A when the source was cut to 99 characters.
HRESULT StrWcsCpy(wchar_t* destination, const wchar_t* source);
