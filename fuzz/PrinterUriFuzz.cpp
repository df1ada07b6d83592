// Splits a printer URI, then queries what it split: the parts against the text, the URI without
// its port, the creation check, the built URI, the strings-file location, and the choice from a
// list. The first byte chooses a secure or a plain creation; the rest is taken in pairs as UTF-16
// code units.
#include "src/Wire/PrinterUriRules.h"
#include "src/Wire/StringsFileLocation.h"
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool Inside(std::wstring_view part, std::wstring_view text)
{
    return part.empty() ||
           (part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size());
}

void QuerySplit(std::wstring_view uri)
{
    const std::optional<Wire::UriParts> parts = Wire::SplitUri(uri);
    const Wire::PortSplit split = Wire::ExtractPort(uri);
    if (!parts) {
        Require(!split.portText && split.withoutPort == uri);
        return;
    }
    Require(Inside(parts->scheme, uri) && Inside(parts->host, uri) && Inside(parts->portText, uri));
    Require(parts->portBegin <= parts->authorityEnd && parts->authorityEnd <= uri.size());
    Require(parts->path == uri.substr(parts->authorityEnd));
    Require(parts->path.empty() || parts->path.front() == L'/' || parts->path.front() == L'?' ||
            parts->path.front() == L'#');
    Require(parts->port.has_value() == !parts->portText.empty());
    const std::size_t removed = split.portText ? split.portText->size() + 1 : 0;
    Require(split.withoutPort.size() + removed == uri.size());
    const std::optional<Wire::UriParts> again = Wire::SplitUri(split.withoutPort);
    Require(again && !again->port && again->path == parts->path && again->host == parts->host);
    Wire::CheckPrinterUri(*parts);
    Wire::IsUsbPortName(parts->host);
    Wire::BuildPrinterUri(Wire::PrinterUriAuthority(parts->host, parts->portText), "/ipp/print", true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool secure = data[0] & 1;
    std::wstring input;
    for (std::size_t at = 1; at + 1 < size; at += 2) {
        input.push_back(static_cast<wchar_t>(data[at] | (data[at + 1] << 8)));
    }
    QuerySplit(input);
    Wire::SchemeTypeOf(input);

    const Wire::StringsFileLocation location = Wire::LocateStringsFile(input);
    Require(Inside(location.path, input) && (!location.portText || Inside(*location.portText, input)));

    const std::optional<Wire::SupportedUriChoice> choice = Wire::ChooseSupportedUri(input, secure, L"631");
    if (choice) {
        Require(!choice->uri.empty() && input.find(choice->uri) != input.npos);
        Require(!secure || Wire::SchemeTypeOf(choice->uri) == Wire::SchemeType::Ipps);
        QuerySplit(choice->uri);
    }
    return 0;
}
