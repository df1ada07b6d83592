// Owns one SAFEARRAY (destroyed with SafeArrayDestroy), and the byte arrays that IPP values use:
// one dimension, lower bound 0, VT_UI1.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <algorithm>
#include <string_view>
#include <utility>

namespace Win32 {

class SafeArray
{
public:
    SafeArray() = default;
    explicit SafeArray(SAFEARRAY* array) : a_(array) {}
    SafeArray(const SafeArray&) = delete;
    SafeArray& operator=(const SafeArray&) = delete;
    SafeArray(SafeArray&& o) noexcept : a_(std::exchange(o.a_, nullptr)) {}
    SafeArray& operator=(SafeArray&& o) noexcept
    {
        std::swap(a_, o.a_);
        return *this;
    }
    ~SafeArray()
    {
        if (a_) {
            SafeArrayDestroy(a_);
        }
    }

    SAFEARRAY* Get() const { return a_; }
    SAFEARRAY* Detach() { return std::exchange(a_, nullptr); }

    // A VT_UI1 array holding the bytes; empty when memory runs out.
    static SafeArray Bytes(std::string_view bytes)
    {
        SafeArray array(SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size())));
        if (array.a_ && !bytes.empty()) {
            std::copy(bytes.begin(), bytes.end(), static_cast<char*>(array.a_->pvData));
        }
        return array;
    }

    // The bytes of a one-dimensional array, its lower bound taken as 0; empty for NULL.
    static std::string_view BytesOf(SAFEARRAY* array)
    {
        LONG upper = -1;
        if (!array || array->cDims != 1 || FAILED(SafeArrayGetUBound(array, 1, &upper)) || upper < 0) {
            return {};
        }
        return std::string_view(static_cast<const char*>(array->pvData), static_cast<std::size_t>(upper) + 1);
    }

private:
    SAFEARRAY* a_ = nullptr;
};

} // namespace Win32
