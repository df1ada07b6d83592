// Printer URIs split into their parts (RFC 3986, section 3), the way the print provider reads
// them:
//
//   scheme "://" [ userinfo "@" ] host [ ":" port ] path
//
//   scheme    a letter, then letters, digits, "+", "-" or "."
//   userinfo  up to the last "@" of the authority; skipped
//   host      "[" IPv6 literal "]", or an IPv4 literal or name up to the first ":"
//   port      decimal digits, at most 65535; "h:" has no port
//   path      from the first "/", "?" or "#" after "//" to the end, query and fragment included
//
// The authority ends at the first "/", "?" or "#", so only it has a port: a ":" in the path is
// never one. A bracketed host without a ":" after its "]" has no port, whatever its last group is.
//
// Ordinary printer URIs ("ipp" and "ipps", with or without a port) split as the system's URL
// cracker splits them when asked for scheme, host and path with the query left in the path, so
// SplitUri can stand after or in place of that crack. Where they differ:
//   - "ipp://[::1]/ipp/print" has no port here; a cracker may read the last group as port 1.
//   - "http" and "https" URIs without a port get no default port (80, 443) here: a port is only
//     ever one that is written.
//   - Refused here, though a cracker may accept them: a port above 65535 (which it may wrap to a
//     small number), an unbracketed IPv6 host, and a scheme not followed by "//".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Wire {

struct UriParts
{
    std::wstring_view scheme;          // as written: "ipp", "IPPS", ...
    std::wstring_view host;            // as written; an IPv6 literal keeps its brackets
    std::wstring_view portText;        // the digits after the host's ":", empty when none
    std::optional<std::uint16_t> port; // none when no digits follow the host
    std::wstring_view path;            // empty when the URI ends with its authority
    std::size_t portBegin = 0;         // where the ":" before the port starts, or the authority ends
    std::size_t authorityEnd = 0;      // where the path starts
};

// The parts of uri, views into it. None when uri does not have the form above: no scheme or no
// "//", an unclosed "[", text other than a port after "]", a port that is not decimal or is above
// 65535, or a second ":" after an unbracketed host (an IPv6 literal must be bracketed).
std::optional<UriParts> SplitUri(std::wstring_view uri);

// The port of uri and uri without it.
struct PortSplit
{
    std::optional<std::wstring> portText; // none when the authority has no ":" after its host
    std::wstring withoutPort;             // uri with that ":" and the port text removed
};

// The port is the authority's alone. A URI that does not split has no port and is kept whole.
PortSplit ExtractPort(std::wstring_view uri);

} // namespace Wire
