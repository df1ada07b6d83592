#include "WinHttpResponse.h"
#include <cwctype>

namespace KaltHost {

namespace {

std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && std::iswspace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::iswspace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

void WinHttpResponse::Fill(int status, const std::wstring& rawHeaders, std::vector<BYTE> body)
{
    status_ = status;
    headers_.clear();
    std::wstring_view rest(rawHeaders);
    for (bool first = true; !rest.empty(); first = false) {
        const auto end = rest.find(L"\r\n");
        const std::wstring_view line = rest.substr(0, end);
        rest = end == std::wstring_view::npos ? std::wstring_view() : rest.substr(end + 2);
        const auto colon = line.find(L':');
        if (first || colon == std::wstring_view::npos) {
            continue; // the status line, or the empty line at the end
        }
        std::wstring& value = headers_[std::wstring(Trim(line.substr(0, colon)))];
        // A header that comes twice reads as one list (RFC 9110, section 5.3).
        value += (value.empty() ? L"" : L", ") + std::wstring(Trim(line.substr(colon + 1)));
    }
    body_ = std::move(body);
    body_.push_back(0);
}

const wchar_t* WinHttpResponse::GetHeader(const wchar_t* name)
{
    const wchar_t* value = name ? FindHeader(name) : nullptr;
    return value ? value : L"";
}

const wchar_t* WinHttpResponse::FindHeader(const std::wstring& name)
{
    const auto found = headers_.find(name);
    return found == headers_.end() ? nullptr : found->second.c_str();
}

const wchar_t* WinHttpResponse::GetAuthParameter(const wchar_t* name)
{
    const auto found = name ? authParameters_.find(name) : authParameters_.end();
    return found == authParameters_.end() ? L"" : found->second.c_str();
}

HRESULT WinHttpResponse::ParseAuthChallenge(const wchar_t* challenge, DWORD length)
{
    if (!challenge) {
        return E_INVALIDARG;
    }
    authParameters_ = ParseChallenge(std::wstring_view(challenge, wcsnlen(challenge, length)));
    return S_OK;
}

// param *( "," param ), param = name "=" ( token / quoted-string ) (RFC 9110, section 11.6.1). The
// library hands over one challenge's parameters; a scheme word before them is passed over.
WinHttpResponse::Fields WinHttpResponse::ParseChallenge(std::wstring_view text)
{
    Fields fields;
    const auto space = text.find(L' ');
    if (space != std::wstring_view::npos && text.substr(0, space).find(L'=') == std::wstring_view::npos &&
        Trim(text.substr(space)).substr(0, 1) != L"=") {
        text = text.substr(space + 1);
    }
    while (!text.empty()) {
        const auto equals = text.find(L'=');
        if (equals == std::wstring_view::npos) {
            break;
        }
        const std::wstring name(Trim(text.substr(0, equals)));
        text = Trim(text.substr(equals + 1));
        std::wstring value;
        if (!text.empty() && text.front() == L'"') {
            std::size_t i = 1;
            for (; i < text.size() && text[i] != L'"'; ++i) {
                if (text[i] == L'\\' && i + 1 < text.size()) {
                    ++i; // a quoted pair stands for its second character
                }
                value += text[i];
            }
            text.remove_prefix(i < text.size() ? i + 1 : i);
        } else {
            const auto comma = text.find(L',');
            value = Trim(text.substr(0, comma));
            text.remove_prefix(comma == std::wstring_view::npos ? text.size() : comma);
        }
        fields[name] = value;
        const auto comma = text.find(L',');
        text = comma == std::wstring_view::npos ? std::wstring_view() : text.substr(comma + 1);
    }
    return fields;
}

} // namespace KaltHost
