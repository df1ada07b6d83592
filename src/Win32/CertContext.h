// Owners of CryptoAPI contexts: a certificate (freed with CertFreeCertificateContext) and a
// certificate chain (freed with CertFreeCertificateChain).
#pragma once

#include <windows.h>
#include <wincrypt.h>
#include <utility>

namespace Win32 {

template <class Context, void (*Free)(Context)> class CryptContext
{
public:
    CryptContext() = default;
    explicit CryptContext(Context c) : c_(c) {}
    CryptContext(const CryptContext&) = delete;
    CryptContext& operator=(const CryptContext&) = delete;
    CryptContext(CryptContext&& o) noexcept : c_(std::exchange(o.c_, nullptr)) {}
    CryptContext& operator=(CryptContext&& o) noexcept
    {
        std::swap(c_, o.c_);
        return *this;
    }
    ~CryptContext() { Reset(); }

    void Reset()
    {
        if (auto old = std::exchange(c_, nullptr)) {
            Free(old);
        }
    }
    Context Get() const { return c_; }
    Context operator->() const { return c_; }
    explicit operator bool() const { return c_ != nullptr; }
    // For out parameters: frees what is held and hands out the slot.
    Context* Put()
    {
        Reset();
        return &c_;
    }

private:
    Context c_ = nullptr;
};

inline void FreeCertificate(PCCERT_CONTEXT c)
{
    CertFreeCertificateContext(c);
}
inline void FreeChain(PCCERT_CHAIN_CONTEXT c)
{
    CertFreeCertificateChain(c);
}

using CertContext = CryptContext<PCCERT_CONTEXT, FreeCertificate>;
using CertChain = CryptContext<PCCERT_CHAIN_CONTEXT, FreeChain>;

} // namespace Win32
