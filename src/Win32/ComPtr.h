// Owns one COM interface reference.
#pragma once

#include <objbase.h>
#include <utility>

namespace Win32 {

template <class T> class ComPtr
{
public:
    ComPtr() = default;
    // Adopts a reference that the caller already holds.
    static ComPtr Adopt(T* p)
    {
        ComPtr c;
        c.p_ = p;
        return c;
    }
    // Takes a reference of its own.
    static ComPtr Share(T* p)
    {
        if (p) {
            p->AddRef();
        }
        return Adopt(p);
    }
    ComPtr(const ComPtr& o) : p_(o.p_)
    {
        if (p_) {
            p_->AddRef();
        }
    }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    void Reset()
    {
        if (auto* p = std::exchange(p_, nullptr)) {
            p->Release();
        }
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out parameters: releases what is held and hands out the slot.
    T** Put()
    {
        Reset();
        return &p_;
    }
    T* Detach() { return std::exchange(p_, nullptr); }

    template <class U> ComPtr<U> As(REFIID iid) const
    {
        ComPtr<U> out;
        if (p_) {
            p_->QueryInterface(iid, reinterpret_cast<void**>(out.Put()));
        }
        return out;
    }

private:
    T* p_ = nullptr;
};

} // namespace Win32
