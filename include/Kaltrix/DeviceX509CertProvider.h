// The certificate that a device presents over TLS, and its printer UUID.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include <windows.h>

namespace Kaltrix {

class Address;

// Handed out by CreateDeviceX509CertProvider with one reference, which the caller gives back with
// Dispose. The provider asks the host for one request to port 443, kept for its life, and reads the
// device's certificate chain and TLS warnings from it. The chain is fetched once, by the first
// operation that needs it, and then kept: a device that changes its certificate while the provider
// lives is not seen. The printer UUID comes from an IPP print provider made on first need.
//
// Certificates are DER-encoded X.509 certificates; thumbprints are SHA-1 hashes of them. Every
// operation that returns an HRESULT returns S_OK, E_OUTOFMEMORY when memory ran out, or E_FAIL,
// logs the reason of a failure as an error line and throws nothing; out-values written before a
// failure keep what they received. Codes that the host or the system reported are kept for
// GetWinErrorCode. One thread at a time.
//
// The order of the operations is part of the binary interface.
class KALTDM32_API DeviceX509CertProvider : public virtual IDisposable
{
public:
    DeviceX509CertProvider();
    DeviceX509CertProvider(const DeviceX509CertProvider& other);
    DeviceX509CertProvider& operator=(const DeviceX509CertProvider& other);
    virtual ~DeviceX509CertProvider();

    // The printer's "printer-uuid" into buffer (room for capacity characters, its terminator
    // included). *length receives the text's length in characters. E_FAIL, with *length written,
    // when the length exceeds the capacity, leaves no room for the terminator, when the text is
    // empty, or when buffer is NULL (a length query).
    virtual HRESULT GetDeviceUUID(wchar_t* buffer, DWORD capacity, DWORD* length) = 0;
    // The host's warning codes for the device certificate: up to capacity of them into warnings,
    // their number into *count.
    virtual HRESULT CheckForCertificateAllSecurityWarnings(DWORD* warnings, DWORD capacity, DWORD* count) = 0;
    // The device's certificate. *length is the buffer's size in bytes on entry when buffer is not
    // NULL, and receives the certificate's size. A NULL buffer asks for the size; a buffer that is
    // too small gets nothing, and the call fails with the size written.
    virtual HRESULT GetDeviceCertificate(BYTE* buffer, DWORD* length) = 0;
    // The bytes of the device certificate's subject public key, sized as GetDeviceCertificate.
    virtual HRESULT GetDeviceCertPubKey(BYTE* buffer, DWORD* length) = 0;
    // *matching: whether certificate (size bytes) has the device certificate's thumbprint.
    virtual HRESULT VerifyCertBlobMatching(const BYTE* certificate, DWORD size, BOOL* matching) = 0;
    // *valid: whether the current time lies within certificate's validity period.
    virtual HRESULT VerifyCertValidity(const BYTE* certificate, DWORD size, BOOL* valid) = 0;
    // The certificate errors that the host's request ignores; 0 before the request exists.
    virtual DWORD GetCertSecIgnoreFlags() = 0;
    // The last code that the host, the IPP print provider or the system reported.
    virtual DWORD GetWinErrorCode() = 0;
};

// A provider for the device, holding one reference. The address is borrowed without a reference:
// the host keeps it alive while the provider lives.
KALTDM32_EXTERN_C DeviceX509CertProvider* CreateDeviceX509CertProvider(Address* address);

} // namespace Kaltrix
