#include "src/Wire/StringsFileLocation.h"
#include "src/Wire/PrinterUri.h"

namespace Wire {

StringsFileLocation LocateStringsFile(std::wstring_view uri)
{
    StringsFileLocation location;
    const std::optional<UriParts> parts = SplitUri(uri);
    if (!parts) {
        return location;
    }
    // The fragment stays with the client; an HTTP request carries path and query only (RFC 9110).
    location.path = parts->path.substr(0, parts->path.find(L'#'));
    location.secure = parts->scheme == L"https";
    if (!parts->portText.empty()) {
        location.portText = parts->portText;
    }
    location.onIppPort = parts->portText == L"631";
    return location;
}

} // namespace Wire
