// The answer to one WinHTTP exchange: status, headers and the whole body.
#pragma once

#include "Kaltrix/HTTPResponse.h"
#include <map>
#include <string>
#include <vector>

namespace KaltHost {

// Owned by its request. Header names match without regard to case.
class WinHttpResponse final : public Kaltrix::HTTPResponse
{
public:
    struct NoCase
    {
        bool operator()(const std::wstring& a, const std::wstring& b) const
        {
            return _wcsicmp(a.c_str(), b.c_str()) < 0;
        }
    };
    using Fields = std::map<std::wstring, std::wstring, NoCase>;

    // rawHeaders: the header block as WinHTTP gives it, lines apart by CRLF, the status line first.
    void Fill(int status, const std::wstring& rawHeaders, std::vector<BYTE> body);

    int GetStatusCode() override { return status_; }
    const wchar_t* GetHeader(const wchar_t* name) override;
    const wchar_t* GetAuthParameter(const wchar_t* name) override;
    HRESULT ParseAuthChallenge(const wchar_t* challenge, DWORD length) override;
    DWORD GetBodyLength() override { return static_cast<DWORD>(body_.size() - 1); }
    const BYTE* GetBody() override { return body_.size() > 1 ? body_.data() : nullptr; }
    const wchar_t* FindHeader(const std::wstring& name) override;

    // Reads the parameters (name=value or name="quoted value") after the scheme of a challenge.
    static Fields ParseChallenge(std::wstring_view challenge);

private:
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }

    int status_ = 0;
    Fields headers_;
    Fields authParameters_;
    std::vector<BYTE> body_{0}; // always followed by a 0 byte, so a text body reads as a C string
};

} // namespace KaltHost
