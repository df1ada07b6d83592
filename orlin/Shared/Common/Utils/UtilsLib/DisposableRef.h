// Owns one counted reference on an object of either counting interface (the library's or the
// utility library's IDisposable) and gives it back with Dispose when the owner ends.
#pragma once

#include <utility>

namespace TarnUtils {

template <class T> class CDisposableRef
{
public:
    CDisposableRef() = default;
    // Adopts a reference that the caller already holds.
    static CDisposableRef Adopt(T* p)
    {
        CDisposableRef r;
        r.p_ = p;
        return r;
    }
    // Takes a reference of its own.
    static CDisposableRef Share(T* p)
    {
        if (p) {
            p->AddRef();
        }
        return Adopt(p);
    }
    CDisposableRef(const CDisposableRef&) = delete;
    CDisposableRef& operator=(const CDisposableRef&) = delete;
    CDisposableRef(CDisposableRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    CDisposableRef& operator=(CDisposableRef&& o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~CDisposableRef() { Reset(); }

    void Reset()
    {
        if (auto* p = std::exchange(p_, nullptr)) {
            p->Dispose();
        }
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out parameters: gives back what is held and hands out the slot.
    T** Put()
    {
        Reset();
        return &p_;
    }
    T* Detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

} // namespace TarnUtils
