#include "src/Wire/AuthChallenge.h"

namespace Wire::Http {

namespace {

constexpr std::wstring_view kTokenMarks = L"!#$%&'*+-.^_`|~";

bool IsTokenChar(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
           kTokenMarks.find(c) != std::wstring_view::npos;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

wchar_t AsciiLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool SameScheme(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The end of the list element that starts at from: the next comma outside a quoted string, or the
// end of the text.
std::size_t ElementEnd(std::wstring_view text, std::size_t from)
{
    bool quoted = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (quoted && c == L'\\') {
            ++i; // a quoted-pair stands for the character after the backslash
        } else if (c == L'"') {
            quoted = !quoted;
        } else if (c == L',' && !quoted) {
            return i;
        }
    }
    return text.size();
}

std::size_t TokenLength(std::wstring_view text)
{
    std::size_t n = 0;
    while (n < text.size() && IsTokenChar(text[n])) {
        ++n;
    }
    return n;
}

// An element that starts with a token and then, after optional blanks, "=".
bool IsParameter(std::wstring_view element)
{
    const std::size_t token = TokenLength(element);
    if (token == 0) {
        return true; // no scheme word: it cannot start a challenge
    }
    const std::wstring_view rest = Trim(element.substr(token));
    return !rest.empty() && rest.front() == L'=';
}

} // namespace

std::optional<std::wstring_view> FindChallengeParameters(std::wstring_view header, std::wstring_view scheme)
{
    bool found = false;
    std::wstring_view parameters; // grows over the found challenge's elements
    const auto extend = [&](std::wstring_view piece) {
        parameters =
            parameters.empty()
                ? piece
                : header.substr(static_cast<std::size_t>(parameters.data() - header.data()),
                                static_cast<std::size_t>(piece.data() + piece.size() - parameters.data()));
    };
    for (std::size_t at = 0; at <= header.size();) {
        const std::size_t end = ElementEnd(header, at);
        const std::wstring_view element = Trim(header.substr(at, end - at));
        at = end + 1;
        if (element.empty()) {
            continue;
        }
        if (IsParameter(element)) {
            if (found) {
                extend(element);
            }
            continue;
        }
        if (found) {
            break; // the next challenge begins
        }
        const std::size_t token = TokenLength(element);
        if (SameScheme(element.substr(0, token), scheme)) {
            found = true;
            const std::wstring_view rest = Trim(element.substr(token));
            if (!rest.empty()) {
                extend(rest);
            }
        }
    }
    if (!found) {
        return std::nullopt;
    }
    return parameters.empty() ? header.substr(0, 0) : parameters;
}

} // namespace Wire::Http
