#include <winsock2.h>
#include <ws2tcpip.h>

#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include <exception>
#include <new>

namespace {

// Winsock started for one call and released again when it ends.
class CWinsockSession
{
public:
    CWinsockSession() : started_(WSAStartup(MAKEWORD(2, 2), &data_) == 0) {}
    CWinsockSession(const CWinsockSession&) = delete;
    CWinsockSession& operator=(const CWinsockSession&) = delete;
    ~CWinsockSession()
    {
        if (started_) {
            WSACleanup();
        }
    }
    bool Started() const { return started_; }

private:
    WSADATA data_{};
    bool started_;
};

// The result list of one getaddrinfo call.
class CAddressList
{
public:
    CAddressList() = default;
    CAddressList(const CAddressList&) = delete;
    CAddressList& operator=(const CAddressList&) = delete;
    ~CAddressList()
    {
        if (list_) {
            freeaddrinfo(list_);
        }
    }
    addrinfo** Out() { return &list_; }
    const addrinfo* First() const { return list_; }

private:
    addrinfo* list_ = nullptr;
};

} // namespace

namespace TarnUtils {

bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::wstring Utf8ToWide(const char* text)
{
    if (!text) {
        return {};
    }
    try {
        const int needed = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
        if (needed <= 1) {
            return {};
        }
        std::wstring wide(static_cast<size_t>(needed), L'\0');
        if (MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), needed) != needed) {
            return {};
        }
        wide.resize(static_cast<size_t>(needed) - 1);
        return wide;
    } catch (const std::bad_alloc&) {
        throw; // the caller's entry point reports memory running out
    } catch (const std::exception&) {
        return {};
    }
}

std::string WideToUtf8(const wchar_t* text, int length)
{
    if (!text || length == 0 || length < -1) {
        return {};
    }
    try {
        const int needed = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
        if (needed <= 0) {
            return {};
        }
        std::string narrow(static_cast<size_t>(needed), '\0');
        if (WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), needed, nullptr, nullptr) !=
            needed) {
            return {};
        }
        if (narrow.back() == '\0') {
            narrow.pop_back();
        }
        return narrow;
    } catch (const std::bad_alloc&) {
        throw; // the caller's entry point reports memory running out
    } catch (const std::exception&) {
        return {};
    }
}

wchar_t* DuplicateString(const std::wstring& text)
{
    auto* copy = new (std::nothrow) wchar_t[text.size() + 1];
    if (copy) {
        text.copy(copy, text.size());
        copy[text.size()] = L'\0';
    }
    return copy;
}

HRESULT SplitString(const std::wstring& text, const std::wstring& delimiters, std::list<std::wstring>& pieces)
{
    try {
        pieces.clear();
        if (delimiters.empty()) {
            if (!text.empty()) {
                pieces.push_back(text);
            }
            return S_OK;
        }
        size_t start = text.find_first_not_of(delimiters);
        while (start != std::wstring::npos) {
            const size_t end = text.find_first_of(delimiters, start);
            pieces.push_back(text.substr(start, end - start));
            start = text.find_first_not_of(delimiters, end);
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

std::wstring ReplaceAll(const std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    try {
        if (from.empty()) {
            return text;
        }
        std::wstring result;
        size_t start = 0;
        for (size_t found = text.find(from); found != std::wstring::npos; found = text.find(from, start)) {
            result.append(text, start, found - start).append(to);
            start = found + from.size();
        }
        return result.append(text, start, std::wstring::npos);
    } catch (const std::exception&) {
        return {};
    }
}

bool IsIPv6Literal(const std::wstring& text)
{
    CWinsockSession winsock;
    if (!winsock.Started()) {
        return false;
    }
    const std::string host = WideToUtf8(text.c_str(), static_cast<int>(text.size()));
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_UNSPEC;
    CAddressList results;
    if (getaddrinfo(host.c_str(), nullptr, &hints, results.Out()) != 0 || !results.First()) {
        return false;
    }
    return results.First()->ai_family == AF_INET6;
}

} // namespace TarnUtils
