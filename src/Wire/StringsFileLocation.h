// Where a printer's strings file is fetched from, read from its "printer-strings-uri":
//
//   scheme "://" authority path [ "?" query ] [ "#" fragment ]
//                   |            \_______________/
//                   port text    request path
//
// The request path is the URI's own path with its query, whatever form the host has (IPv4, IPv6
// literal, name, "localhost"); the port is the authority's alone.
#pragma once

#include <optional>
#include <string_view>

namespace Wire {

struct StringsFileLocation
{
    std::wstring_view path;                    // empty when there is nothing to request
    bool secure = false;                       // scheme "https": the address is to be made secure
    std::optional<std::wstring_view> portText; // written port digits: the address's port becomes them
    bool onIppPort = false;                    // port text exactly "631": the extended request on port
                                               // 631, else the plain request on port 80
};

// Views into uri. A text that is no URI (see SplitUri) gives an empty path and nothing else.
StringsFileLocation LocateStringsFile(std::wstring_view uri);

} // namespace Wire
