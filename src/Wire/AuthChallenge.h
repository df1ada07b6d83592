// The challenges of a WWW-Authenticate value (RFC 9110 section 11.6.1):
//
//   WWW-Authenticate = #challenge
//   challenge        = auth-scheme [ 1*SP ( token68 / #auth-param ) ]
//   auth-param       = token BWS "=" BWS ( token / quoted-string )
//
//   Basic realm="print, Bearer", Bearer realm="print", error="invalid_token"
//   `-- challenge 1 -----------'  `-- challenge 2 -------------------------'
//
// Challenges and their parameters share the comma list: an element that starts with a token
// followed by "=" is a parameter of the challenge before it; any other element starts a challenge.
// Commas and scheme words inside a quoted string are text.
#pragma once

#include <optional>
#include <string_view>

namespace Wire::Http {

// The parameters of the first challenge whose auth-scheme is scheme, compared without regard to
// ASCII letter case: the text after the scheme and its blanks up to the end of its last parameter,
// a view into header (empty for a bare scheme). None when no challenge has that scheme.
std::optional<std::wstring_view> FindChallengeParameters(std::wstring_view header, std::wstring_view scheme);

} // namespace Wire::Http
