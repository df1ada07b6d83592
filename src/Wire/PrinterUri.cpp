#include "src/Wire/PrinterUri.h"
#include <algorithm>
#include <utility>

namespace Wire {

namespace {

constexpr std::size_t npos = std::wstring_view::npos;

bool IsAlpha(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Where the ":" after the scheme is, or npos when uri does not start with a scheme.
std::size_t SchemeEnd(std::wstring_view uri)
{
    if (uri.empty() || !IsAlpha(uri[0])) {
        return npos;
    }
    std::size_t at = 1;
    while (at < uri.size() &&
           (IsAlpha(uri[at]) || IsDigit(uri[at]) || uri[at] == L'+' || uri[at] == L'-' || uri[at] == L'.')) {
        ++at;
    }
    return at < uri.size() && uri[at] == L':' ? at : npos;
}

// False when text is not a decimal port; an empty text is no port.
bool ReadPort(std::wstring_view text, std::optional<std::uint16_t>& port)
{
    if (text.empty()) {
        return true;
    }
    std::uint32_t value = 0;
    for (const wchar_t c : text) {
        if (!IsDigit(c)) {
            return false;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - L'0');
        if (value > 65535) {
            return false;
        }
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

// Where the host ends within the authority (after the userinfo), or npos when it is malformed.
std::size_t HostEnd(std::wstring_view authority, std::size_t hostBegin)
{
    if (hostBegin >= authority.size() || authority[hostBegin] != L'[') {
        return std::min(authority.find(L':', hostBegin), authority.size());
    }
    const std::size_t close = authority.find(L']', hostBegin);
    if (close == npos || (close + 1 < authority.size() && authority[close + 1] != L':')) {
        return npos;
    }
    return close + 1;
}

} // namespace

std::optional<UriParts> SplitUri(std::wstring_view uri)
{
    const std::size_t colon = SchemeEnd(uri);
    if (colon == npos || uri.substr(colon, 3) != L"://") {
        return std::nullopt;
    }
    const std::size_t authorityBegin = colon + 3;
    const std::size_t authorityEnd = std::min(uri.find_first_of(L"/?#", authorityBegin), uri.size());
    const std::wstring_view authority = uri.substr(authorityBegin, authorityEnd - authorityBegin);
    const std::size_t at = authority.rfind(L'@');
    const std::size_t hostBegin = at == npos ? 0 : at + 1;
    const std::size_t hostEnd = HostEnd(authority, hostBegin);
    if (hostEnd == npos) {
        return std::nullopt;
    }
    UriParts parts;
    parts.scheme = uri.substr(0, colon);
    parts.host = authority.substr(hostBegin, hostEnd - hostBegin);
    parts.portText = hostEnd < authority.size() ? authority.substr(hostEnd + 1) : std::wstring_view();
    if (!ReadPort(parts.portText, parts.port)) {
        return std::nullopt;
    }
    parts.path = uri.substr(authorityEnd);
    parts.portBegin = authorityBegin + hostEnd;
    parts.authorityEnd = authorityEnd;
    return parts;
}

PortSplit ExtractPort(std::wstring_view uri)
{
    const std::optional<UriParts> parts = SplitUri(uri);
    if (!parts || parts->portBegin == parts->authorityEnd) {
        return {std::nullopt, std::wstring(uri)};
    }
    std::wstring withoutPort(uri.substr(0, parts->portBegin));
    withoutPort.append(uri.substr(parts->authorityEnd));
    return {std::wstring(parts->portText), std::move(withoutPort)};
}

} // namespace Wire
