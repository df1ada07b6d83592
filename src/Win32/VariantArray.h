// Owns a row of VARIANTs, for calls that fill several at once.
#pragma once

#include <oleauto.h>
#include <cstddef>
#include <vector>

namespace Win32 {

class VariantArray
{
public:
    explicit VariantArray(std::size_t count) : v_(count)
    {
        for (auto& v : v_) {
            VariantInit(&v);
        }
    }
    VariantArray(const VariantArray&) = delete;
    VariantArray& operator=(const VariantArray&) = delete;
    ~VariantArray()
    {
        for (auto& v : v_) {
            VariantClear(&v);
        }
    }

    VARIANT* Data() { return v_.data(); }
    std::size_t Size() const { return v_.size(); }
    const VARIANT& operator[](std::size_t i) const { return v_[i]; }

private:
    std::vector<VARIANT> v_;
};

} // namespace Win32
