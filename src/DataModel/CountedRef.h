// Owns one reference on an object counted through AddRef and Dispose: a host object, or one of the
// library's own providers and maps.
#pragma once

#include <utility>

namespace Kaltrix {

template <class T> class CountedRef
{
public:
    CountedRef() = default;
    // Adopts a reference that the caller already holds.
    static CountedRef Adopt(T* p)
    {
        CountedRef r;
        r.p_ = p;
        return r;
    }
    // Takes a reference of its own.
    static CountedRef Share(T* p)
    {
        if (p) {
            p->AddRef();
        }
        return Adopt(p);
    }
    CountedRef(const CountedRef&) = delete;
    CountedRef& operator=(const CountedRef&) = delete;
    CountedRef(CountedRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    CountedRef& operator=(CountedRef&& o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~CountedRef() { Reset(); }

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
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

} // namespace Kaltrix
