/*
 * Turns text into the decisions that creating a print provider needs; the functions keep no state
 * between calls. PrinterUriAuthority makes the text that BuildPrinterUri puts between scheme and
 * resource, and CheckPrinterUri judges a URI that has already been split. ChooseSupportedUri cuts
 * a list into views, classifies them with SchemeTypeOf and copies the winner into its answer, so
 * the chosen URI does not depend on the list's lifetime.
 */
#include "src/Wire/PrinterUriRules.h"
#include <vector>

namespace Wire {

namespace {

bool StartsWith(std::wstring_view text, std::wstring_view prefix)
{
    // substr stops at the end of a shorter text, so "ip" against "ipps" compares unequal instead
    // of reading past the end.
    return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::wstring_view> Pieces(std::wstring_view list)
{
    std::vector<std::wstring_view> pieces;
    std::size_t start = list.find_first_not_of(L',');
    while (start != std::wstring_view::npos) {
        const std::size_t end = list.find(L',', start);
        pieces.push_back(list.substr(start, end == std::wstring_view::npos ? end : end - start));
        // When the last piece runs to the end of the list, end is npos; searching from there finds
        // nothing and ends the loop. ",a,,b" gives "a" and "b".
        start = list.find_first_not_of(L',', end);
    }
    return pieces;
}

SupportedUriChoice Choice(std::wstring_view uri, SupportedUriChoice::Reason reason)
{
    SupportedUriChoice choice;
    choice.uri = uri;
    choice.reason = reason;
    choice.portText = ExtractPort(uri).portText.value_or(std::wstring());
    return choice;
}

std::optional<SupportedUriChoice> ChooseSecure(const std::vector<std::wstring_view>& pieces,
                                               std::wstring_view addressPort)
{
    const std::wstring_view* first = nullptr;
    for (const std::wstring_view& piece : pieces) {
        if (SchemeTypeOf(piece) != SchemeType::Ipps) {
            continue;
        }
        // Points into pieces, which stays unchanged during the loop; it is the fallback when no
        // port text matches.
        first = first ? first : &piece;
        SupportedUriChoice choice = Choice(piece, SupportedUriChoice::Reason::PortMatched);
        // Texts are compared, not numbers: a URI without a port matches an empty address port but
        // not "631".
        if (choice.portText == addressPort) {
            return choice;
        }
    }
    if (!first) {
        return std::nullopt;
    }
    SupportedUriChoice choice = Choice(*first, SupportedUriChoice::Reason::FirstIpps);
    choice.portToSet = choice.portText.empty() ? std::wstring(L"631") : choice.portText;
    return choice;
}

} // namespace

SchemeType SchemeTypeOf(std::wstring_view uri)
{
    if (StartsWith(uri, L"ipps")) {
        return SchemeType::Ipps;
    }
    if (StartsWith(uri, L"ipp")) {
        return SchemeType::Ipp;
    }
    if (StartsWith(uri, L"https")) {
        return SchemeType::Https;
    }
    return StartsWith(uri, L"http") ? SchemeType::Http : SchemeType::Other;
}

bool IsUsbPortName(std::wstring_view host)
{
    // Size and prefix are tested first, so substr(3) holds exactly three characters: "USB001" goes
    // on, "USB1" and "USB000" do not.
    if (host.size() != 6 || !StartsWith(host, L"USB") || host.substr(3) == L"000") {
        return false;
    }
    for (const wchar_t c : host.substr(3)) {
        if (c < L'0' || c > L'9') {
            return false;
        }
    }
    return true;
}

std::string PrinterUriAuthority(std::wstring_view host, std::wstring_view portText)
{
    if (IsUsbPortName(host)) {
        return "localhost:80";
    }
    std::string authority;
    authority.reserve(host.size() + 1 + portText.size());
    for (const wchar_t c : host) {
        authority.push_back(static_cast<char>(c & 0xFF));
    }
    if (!portText.empty()) {
        authority.push_back(':');
        for (const wchar_t c : portText) {
            authority.push_back(static_cast<char>(c & 0xFF));
        }
    }
    return authority;
}

std::string BuildPrinterUri(std::string_view authority, std::string_view resource, bool secure)
{
    std::string uri(secure ? "ipps://" : "ipp://");
    uri.append(authority).append(resource);
    return uri;
}

PrinterUriCheck CheckPrinterUri(const UriParts& parts)
{
    // An absent port passes; only a present one has to be 631 or 443.
    if (parts.port && *parts.port != 631 && *parts.port != 443) {
        return PrinterUriCheck::UnknownPort;
    }
    if (parts.path.empty()) {
        return PrinterUriCheck::NoPath;
    }
    return parts.path.size() < 4 ? PrinterUriCheck::ShortPath : PrinterUriCheck::Ok;
}

std::optional<SupportedUriChoice> ChooseSupportedUri(std::wstring_view list, bool secure,
                                                     std::wstring_view addressPort)
{
    const std::vector<std::wstring_view> pieces = Pieces(list);
    // For a secure creation a single piece that is not "ipps" falls through to ChooseSecure, which
    // finds no candidate and answers nullopt.
    if (pieces.size() == 1 && (!secure || SchemeTypeOf(pieces[0]) == SchemeType::Ipps)) {
        return Choice(pieces[0], SupportedUriChoice::Reason::OnlyOne);
    }
    if (secure) {
        return ChooseSecure(pieces, addressPort);
    }
    for (const std::wstring_view& piece : pieces) {
        if (SchemeTypeOf(piece) == SchemeType::Ipp) {
            return Choice(piece, SupportedUriChoice::Reason::FirstIpp);
        }
    }
    return std::nullopt;
}

} // namespace Wire
