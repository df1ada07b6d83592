// The text rules by which a print provider is created: the scheme type of a URI, USB port names,
// the printer URI built from an address, the check of a caller's URI and the choice among the URIs
// that a printer lists in "printer-uri-supported".
//
//   built URI   ("ipp://" | "ipps://") authority resource
//   authority   "localhost:80" for a USB port name, else host [ ":" port ]
//   USB name    "USB" followed by three digits other than "000", nothing before or after
#pragma once

#include "src/Wire/PrinterUri.h"
#include <optional>
#include <string>
#include <string_view>

namespace Wire {

// The numbers are the provider's scheme types; callers compare them with Ipp and Ipps.
enum class SchemeType
{
    Http = 0,
    Https = 1,
    Ipp = 2,
    Ipps = 3,
    Other = 4,
};

// By prefix alone and case-sensitively, the longer prefix first: "ipps..." is Ipps, "ippx:" is Ipp,
// "IPP://x" is Other.
SchemeType SchemeTypeOf(std::wstring_view uri);

bool IsUsbPortName(std::wstring_view host);

// The authority of a built printer URI. Each character of host and port is narrowed to its low
// 8 bits; an IPv6 literal goes in as given, without added brackets.
std::string PrinterUriAuthority(std::wstring_view host, std::wstring_view portText);

// The scheme for secure or plain, the authority, then the resource as it is (normally "/...").
std::string BuildPrinterUri(std::string_view authority, std::string_view resource, bool secure);

// What the check of a caller's printer URI finds, in the order it looks. The caller refuses a URI
// that SplitUri does not split before it comes here.
enum class PrinterUriCheck
{
    Ok,
    UnknownPort, // a port other than 631 or 443
    NoPath,
    ShortPath, // a path of fewer than 4 characters
};

PrinterUriCheck CheckPrinterUri(const UriParts& parts);

// The printer URI chosen from a printer's comma-separated list, and what the choice asks of the
// address.
struct SupportedUriChoice
{
    enum class Reason
    {
        OnlyOne,     // the list holds one URI
        FirstIpp,    // plain: the first "ipp" URI of several
        PortMatched, // secure: the first "ipps" URI whose port text is the address's port text
        FirstIpps,   // secure: no port matched, so the first "ipps" URI
    };
    std::wstring uri;
    Reason reason = Reason::OnlyOne;
    std::wstring portText;                 // the chosen URI's port text, empty when it has none
    std::optional<std::wstring> portToSet; // FirstIpps: the address's port becomes this, "631" by default
};

// Empty pieces of the list are passed over. A secure creation is only ever given an "ipps" URI, also
// when the printer lists one URI alone; none when nothing fits, so that the caller keeps the URI
// it built.
std::optional<SupportedUriChoice> ChooseSupportedUri(std::wstring_view list, bool secure,
                                                     std::wstring_view addressPort);

} // namespace Wire
