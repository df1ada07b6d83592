// Owns one open registry key.
#pragma once

#include <windows.h>
#include <utility>

namespace Win32 {

class RegKey
{
public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    RegKey(RegKey&& o) noexcept : k_(std::exchange(o.k_, nullptr)) {}
    RegKey& operator=(RegKey&& o) noexcept
    {
        std::swap(k_, o.k_);
        return *this;
    }
    ~RegKey() { Reset(); }

    void Reset()
    {
        if (auto* k = std::exchange(k_, nullptr)) {
            RegCloseKey(k);
        }
    }
    HKEY Get() const { return k_; }
    explicit operator bool() const { return k_ != nullptr; }
    HKEY* Put()
    {
        Reset();
        return &k_;
    }

private:
    HKEY k_ = nullptr;
};

} // namespace Win32
