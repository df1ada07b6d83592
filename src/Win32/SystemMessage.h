// Owns the system's message text for one error code, as FormatMessageW allocates it.
#pragma once

#include <windows.h>
#include <string_view>

namespace Win32 {

class SystemMessage
{
public:
    // The system message table in the default language, without inserts.
    explicit SystemMessage(DWORD code, DWORD language = 0)
    {
        length_ = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, language, reinterpret_cast<wchar_t*>(&text_), 0, nullptr);
        if (text_ == nullptr) {
            length_ = 0;
        }
    }
    SystemMessage(const SystemMessage&) = delete;
    SystemMessage& operator=(const SystemMessage&) = delete;
    ~SystemMessage()
    {
        if (text_ != nullptr) {
            LocalFree(text_);
        }
    }

    // False when the system has no message for the code.
    bool Found() const { return length_ != 0; }
    // The message as the system gives it, line end included.
    std::wstring_view Text() const { return std::wstring_view(text_, length_); }

private:
    wchar_t* text_ = nullptr;
    DWORD length_ = 0;
};

} // namespace Win32
