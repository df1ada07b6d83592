// Owns one kernel handle (closed with CloseHandle).
#pragma once

#include <windows.h>
#include <utility>

namespace Win32 {

class Handle
{
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Handle& operator=(Handle&& o) noexcept
    {
        std::swap(h_, o.h_);
        return *this;
    }
    ~Handle() { Reset(); }

    void Reset(HANDLE h = nullptr)
    {
        if (auto* old = std::exchange(h_, h == INVALID_HANDLE_VALUE ? nullptr : h)) {
            CloseHandle(old);
        }
    }
    HANDLE Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HANDLE h_ = nullptr;
};

} // namespace Win32
