// The one implementation of DeviceX509CertProvider: the device's certificate chain as the host's
// request to port 443 hands it over, and the printer UUID through an IPP print provider.
#pragma once

#include "Kaltrix/DeviceX509CertProvider.h"
#include "Kaltrix/HTTPRequest.h"
#include "Kaltrix/IPPProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "src/Win32/CertContext.h"
#include <vector>

namespace Kaltrix {

// Makes the IPP print provider that answers the printer UUID: address, resource, language,
// requested attributes; NULL with the thread's last error set when it cannot.
using IPPProviderFactory = IPPProvider* (*)(Address*, const char*, const char*, const char*);

class DeviceX509CertProviderImpl : public TarnUtils::CCountedObject<DeviceX509CertProvider>
{
public:
    // A provider holding one reference. The address is borrowed; makeIPPProvider may be NULL, and
    // then no UUID can be read.
    static DeviceX509CertProvider* Create(Address* address, IPPProviderFactory makeIPPProvider);

    HRESULT GetDeviceUUID(wchar_t* buffer, DWORD capacity, DWORD* length) override;
    HRESULT CheckForCertificateAllSecurityWarnings(DWORD* warnings, DWORD capacity, DWORD* count) override;
    HRESULT GetDeviceCertificate(BYTE* buffer, DWORD* length) override;
    HRESULT GetDeviceCertPubKey(BYTE* buffer, DWORD* length) override;
    HRESULT VerifyCertBlobMatching(const BYTE* certificate, DWORD size, BOOL* matching) override;
    HRESULT VerifyCertValidity(const BYTE* certificate, DWORD size, BOOL* valid) override;
    DWORD GetCertSecIgnoreFlags() override;
    DWORD GetWinErrorCode() override;

private:
    DeviceX509CertProviderImpl(Address* address, IPPProviderFactory makeIPPProvider);
    ~DeviceX509CertProviderImpl() override;

    HRESULT CreateHTTPRequestObj();
    HRESULT GetDeviceCertificateChainContext(PCCERT_CHAIN_CONTEXT* chain);
    HRESULT GetCertificateThumbprint(PCCERT_CONTEXT certificate, BYTE* buffer, DWORD* size);
    void SetCertificateThumbprint();
    void SetCertificateInfo();
    // The IPP print provider asked for the UUID, or NULL with the thread's last error set.
    IPPProvider* MakeUuidProvider();
    // The request for port 443, made when there is none yet.
    void EnsureRequest();
    // The SHA-1 thumbprint of a certificate: a size query, then the bytes.
    std::vector<BYTE> Thumbprint(PCCERT_CONTEXT certificate, const char* failure);

    Win32::CertChain certChain;
    PCCERT_CONTEXT deviceCert = nullptr; // belongs to certChain
    PCERT_INFO deviceCertInfo = nullptr; // belongs to deviceCert
    Address* address;
    TarnUtils::CDisposableRef<IPPProvider> uuidProvider;
    DWORD lastError = 0;
    TarnUtils::CDisposableRef<HTTPRequest> certRequest;
    std::vector<BYTE> deviceThumbprint; // empty until taken whole
    IPPProviderFactory makeIPPProvider;
};

} // namespace Kaltrix
