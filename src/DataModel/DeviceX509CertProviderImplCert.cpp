// The device certificate: its bytes, public key and thumbprint, and the checks of a certificate that
// the caller holds.
#include "src/DataModel/DeviceX509CertProviderImpl.h"

#include "src/DataModel/DeviceX509CertProviderImplLog.h"
#include <cstring>
#include <string>
#include <utility>

DEVICE_CERT_PROVIDER_IMPL_LOG_FILE();

using namespace Kaltrix::DeviceX509CertProviderImplLog;

namespace Kaltrix {

namespace {

constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// The end certificate: the first element of the first simple chain, or NULL.
PCCERT_CONTEXT EndCertificate(PCCERT_CHAIN_CONTEXT chain)
{
    if (!chain || chain->cChain == 0 || !chain->rgpChain || !chain->rgpChain[0]) {
        return nullptr;
    }
    const CERT_SIMPLE_CHAIN& simple = *chain->rgpChain[0];
    if (simple.cElement == 0 || !simple.rgpElement || !simple.rgpElement[0]) {
        return nullptr;
    }
    return simple.rgpElement[0]->pCertContext;
}

// Hands bytes to a caller whose *length holds the room of buffer on entry. The size goes out in
// any case; with a buffer too small nothing is copied and the call fails.
void CopyOut(const BYTE* bytes, DWORD size, BYTE* buffer, DWORD* length)
{
    const DWORD room = *length;
    *length = size;
    if (!buffer) {
        return;
    }
    if (room < size) {
        throw Failure("Insufficent memory allocated : ", size);
    }
    std::memcpy(buffer, bytes, size);
}

Win32::CertContext FromBlob(const BYTE* certificate, DWORD size)
{
    return Win32::CertContext(CertCreateCertificateContext(kEncoding, certificate, size));
}

constexpr char kNoContext[] =
    "Failed to create certificate context using crypto CertCreateCertificateContext API : ";

// One record: a title line, then the bytes in hexadecimal.
void LogThumbprint(TarnLogging::CLogFunction& scope, std::uint32_t line, const wchar_t* title,
                   const std::vector<BYTE>& thumbprint)
{
    TarnLogging::LogFormat(scope, TarnLogging::LogType::Info, line, title);
    for (BYTE b : thumbprint) {
        wchar_t hex[4] = {};
        _snwprintf(hex, 3, L"%02X ", b);
        scope.LogString(TarnLogging::LogType::Info, line, hex, false);
    }
    scope.LogString(TarnLogging::LogType::Info, line, L"\n", true);
}

} // namespace

HRESULT DeviceX509CertProviderImpl::GetDeviceCertificate(BYTE* buffer, DWORD* length)
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::GetDeviceCertificate");
    return Guarded(tarnScope_, __LINE__, kFailureLine, [&]() -> HRESULT {
        if (!length) {
            throw Failure("Invalid argument\n");
        }
        EnsureRequest();
        if (!certChain) {
            PCCERT_CHAIN_CONTEXT chain = nullptr;
            if (GetDeviceCertificateChainContext(&chain) != S_OK) {
                throw Failure("Failed to get device certificate chain context\n");
            }
            *certChain.Put() = chain;
        }
        deviceCert = EndCertificate(certChain.Get());
        if (!deviceCert) {
            throw Failure("CertificateContext is NULL\n");
        }
        if (!deviceCertInfo) {
            SetCertificateInfo();
        }
        if (deviceThumbprint.empty()) {
            SetCertificateThumbprint();
        }
        const DWORD size = deviceCert->cbCertEncoded;
        TARN_LOG(TarnLogging::LogType::Info, L"Certificate lenght = %d\n", static_cast<int>(size));
        CopyOut(deviceCert->pbCertEncoded, size, buffer, length);
        return S_OK;
    });
}

void DeviceX509CertProviderImpl::SetCertificateInfo()
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::SetCertificateInfo");
    deviceCertInfo = deviceCert->pCertInfo;
}

// A thumbprint that could not be taken whole is not kept; the next fetch of the certificate tries
// again, and comparisons fail meanwhile.
void DeviceX509CertProviderImpl::SetCertificateThumbprint()
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::SetCertificateThumbprint");
    Guarded(tarnScope_, __LINE__, kFailureLine, [&]() -> HRESULT {
        if (!deviceCert) {
            throw Failure("member pCertContext is NULL\n");
        }
        deviceThumbprint = Thumbprint(deviceCert, "GetCertificateThumbprint failed\n");
        LogThumbprint(tarnScope_, __LINE__, L"Certificate Thumbprint:\n", deviceThumbprint);
        return S_OK;
    });
}

std::vector<BYTE> DeviceX509CertProviderImpl::Thumbprint(PCCERT_CONTEXT certificate, const char* failure)
{
    DWORD size = 0;
    if (GetCertificateThumbprint(certificate, nullptr, &size) != S_OK || size == 0) {
        throw Failure(failure);
    }
    std::vector<BYTE> thumbprint(size);
    if (GetCertificateThumbprint(certificate, thumbprint.data(), &size) != S_OK || size == 0) {
        throw Failure(failure);
    }
    thumbprint.resize(size);
    return thumbprint;
}

// A size query may report the size through a failure; a fetch into a buffer must succeed.
HRESULT DeviceX509CertProviderImpl::GetCertificateThumbprint(PCCERT_CONTEXT certificate, BYTE* buffer,
                                                             DWORD* size)
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::GetCertificateThumbprint");
    return Guarded(tarnScope_, __LINE__, kFailureLine, [&]() -> HRESULT {
        if (!certificate || !size) {
            throw Failure("Invalid arguments\n");
        }
        DWORD reported = *size;
        const BOOL got =
            CertGetCertificateContextProperty(certificate, CERT_SHA1_HASH_PROP_ID, buffer, &reported);
        if (!got && (buffer || reported == 0)) {
            lastError = GetLastError();
            throw Failure("CertGetCertificateContextProperty failed : ", lastError);
        }
        *size = reported;
        return S_OK;
    });
}

HRESULT DeviceX509CertProviderImpl::GetDeviceCertPubKey(BYTE* buffer, DWORD* length)
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::GetDeviceCertPubKey");
    return Guarded(tarnScope_, __LINE__, kFailureLine, [&]() -> HRESULT {
        if (!length) {
            throw Failure("Invalid arguments\n");
        }
        if (!deviceCertInfo) {
            DWORD size = 0;
            if (GetDeviceCertificate(nullptr, &size) != S_OK) {
                throw Failure("Get Device certificate operation failed : ", GetWinErrorCode());
            }
        }
        const CRYPT_BIT_BLOB& key = deviceCertInfo->SubjectPublicKeyInfo.PublicKey;
        CopyOut(key.pbData, key.cbData, buffer, length);
        return S_OK;
    });
}

HRESULT DeviceX509CertProviderImpl::VerifyCertBlobMatching(const BYTE* certificate, DWORD size,
                                                           BOOL* matching)
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::VerifyCertBlobMatching");
    return Guarded(tarnScope_, __LINE__, kFailureWide, [&]() -> HRESULT {
        if (!matching) {
            throw Failure("Invalid arguments\n");
        }
        if (!certChain) {
            DWORD deviceSize = 0;
            if (GetDeviceCertificate(nullptr, &deviceSize) != S_OK && deviceSize == 0) {
                throw Failure("Failed to fetch device certificate\n");
            }
        }
        // Nothing to compare with: the device certificate or its thumbprint could not be taken.
        if (deviceThumbprint.empty()) {
            throw Failure("Failed to fetch device certificate\n");
        }
        TARN_LOG(TarnLogging::LogType::Info, L"Vault Certificate lenght = %d\n", static_cast<int>(size));
        const Win32::CertContext vault = FromBlob(certificate, size);
        if (!vault) {
            lastError = GetLastError();
            throw Failure(kNoContext, lastError);
        }
        const std::vector<BYTE> vaultThumbprint =
            Thumbprint(vault.Get(), "Failed to generate certificate thumbprint information\n");
        *matching = vaultThumbprint == deviceThumbprint ? TRUE : FALSE;
        TARN_LOG(TarnLogging::LogType::Info,
                 *matching ? L"Vault Certificate and device certificate thumbprint are matching\n"
                           : L"Device certificate is changed\n");
        LogThumbprint(tarnScope_, __LINE__, L"Vault Certificate Thumbprint:\n", vaultThumbprint);
        return S_OK;
    });
}

HRESULT DeviceX509CertProviderImpl::VerifyCertValidity(const BYTE* certificate, DWORD size, BOOL* valid)
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::VerifyCertValidity");
    return Guarded(tarnScope_, __LINE__, kFailureLine, [&]() -> HRESULT {
        if (!valid) {
            throw Failure("Invalid arguments\n");
        }
        const Win32::CertContext context = FromBlob(certificate, size);
        if (!context) {
            throw Failure(kNoContext, GetLastError());
        }
        const LONG when = CertVerifyTimeValidity(nullptr, context->pCertInfo);
        *valid = when == 0 ? TRUE : FALSE;
        TARN_LOG(TarnLogging::LogType::Info, when < 0   ? L"Certificate is not valid yet. \n"
                                             : when > 0 ? L"Certificate is expired. \n"
                                                        : L"Certificate's time is valid.\n");
        return S_OK;
    });
}

} // namespace Kaltrix
