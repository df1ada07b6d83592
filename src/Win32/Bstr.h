// Owns one BSTR.
#pragma once

#include <oleauto.h>
#include <string>
#include <utility>

namespace Win32 {

class Bstr
{
public:
    Bstr() = default;
    // Copies the text; NULL stays NULL. Check Get() when allocation matters.
    explicit Bstr(const wchar_t* text) : s_(text ? SysAllocString(text) : nullptr) {}
    explicit Bstr(const std::wstring& text)
        : s_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
    {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
    Bstr& operator=(Bstr&& o) noexcept
    {
        std::swap(s_, o.s_);
        return *this;
    }
    ~Bstr() { Reset(); }

    void Reset()
    {
        if (auto* s = std::exchange(s_, nullptr)) {
            SysFreeString(s);
        }
    }
    BSTR Get() const { return s_; }
    // For out parameters: frees what is held and hands out the slot.
    BSTR* Put()
    {
        Reset();
        return &s_;
    }
    BSTR Detach() { return std::exchange(s_, nullptr); }
    // The text up to its length (not its first NUL); empty for NULL.
    std::wstring Str() const { return s_ ? std::wstring(s_, SysStringLen(s_)) : std::wstring(); }

private:
    BSTR s_ = nullptr;
};

} // namespace Win32
