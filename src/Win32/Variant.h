// Owns one VARIANT.
#pragma once

#include <oleauto.h>
#include <utility>

namespace Win32 {

class Variant
{
public:
    Variant() { VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    Variant(Variant&& o) noexcept : v_(o.v_) { VariantInit(&o.v_); }
    Variant& operator=(Variant&& o) noexcept
    {
        std::swap(v_, o.v_);
        return *this;
    }
    ~Variant() { VariantClear(&v_); }

    VARIANT* Get() { return &v_; }
    const VARIANT* Get() const { return &v_; }
    VARIANT* operator->() { return &v_; }
    const VARIANT* operator->() const { return &v_; }
    // For out parameters: clears what is held and hands out the slot.
    VARIANT* Put()
    {
        VariantClear(&v_);
        return &v_;
    }
    // Hands the value over to a caller who owns it from then on.
    VARIANT Detach()
    {
        VARIANT out = v_;
        VariantInit(&v_);
        return out;
    }

private:
    VARIANT v_;
};

} // namespace Win32
