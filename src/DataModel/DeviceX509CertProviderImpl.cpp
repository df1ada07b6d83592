#include "src/DataModel/DeviceX509CertProviderImpl.h"

#include "Kaltrix/Address.h"
#include "src/DataModel/Boundary.h"
#include "src/DataModel/DeviceX509CertProviderImplLog.h"
#include "src/Win32/Variant.h"
#include <cwchar>
#include <new>
#include <utility>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

using namespace Kaltrix::DeviceX509CertProviderImplLog;

const TarnLogging::CLogSourceFile& Kaltrix::DeviceX509CertProviderImplLog::Source()
{
    return tarnLogSource_;
}

namespace Kaltrix {

namespace {

constexpr int kTlsPort = 443;

// What a failed IPP provider creation left as the thread's last error, as the UUID's callers see
// it: HTTP statuses and "no IPP" become HTTP-style HRESULTs, an unreachable device becomes 321.
struct CreationErrorMapping
{
    DWORD lastError;
    DWORD code;
};
constexpr CreationErrorMapping kCreationErrors[] = {
    {403, 0x80190193},        {404, 0x80190194},
    {503, 0x801901F7},        {0x20000001, 0x80190194}, // the device has no IPP
    {0x20000009, 0x80190194},                           // the printer URI was not found
    {0x20000002, 321},                                  // the device is unreachable
};

DWORD MapCreationError(DWORD lastError)
{
    for (const auto& mapping : kCreationErrors) {
        if (mapping.lastError == lastError) {
            return mapping.code;
        }
    }
    return lastError;
}

} // namespace

DeviceX509CertProvider* CreateDeviceX509CertProvider(Address* address)
{
    TARN_SCOPE(L"Kaltrix::CreateDeviceX509CertProvider");
    return Boundary::Object([&] { return DeviceX509CertProviderImpl::Create(address, &CreateIPPProvider2); });
}

DeviceX509CertProvider* DeviceX509CertProviderImpl::Create(Address* address,
                                                           IPPProviderFactory makeIPPProvider)
{
    auto* provider = new DeviceX509CertProviderImpl(address, makeIPPProvider);
    provider->AddRef();
    return provider;
}

DeviceX509CertProviderImpl::DeviceX509CertProviderImpl(Address* address, IPPProviderFactory makeIPPProvider)
    : address(address), makeIPPProvider(makeIPPProvider)
{}

// The host hears of the end of the chain before it is freed.
DeviceX509CertProviderImpl::~DeviceX509CertProviderImpl()
{
    uuidProvider.Reset();
    if (certChain) {
        certRequest->ReleaseDeviceCertificateChain();
        certChain.Reset();
    }
    certRequest.Reset();
}

HRESULT DeviceX509CertProviderImpl::GetDeviceUUID(wchar_t* buffer, DWORD capacity, DWORD* length)
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::GetDeviceUUID");
    return Guarded(tarnScope_, __LINE__, kFailure, [&]() -> HRESULT {
        if (!length) {
            throw Failure("Invalid arguments\n");
        }
        if (!uuidProvider) {
            uuidProvider = TarnUtils::CDisposableRef<IPPProvider>::Adopt(MakeUuidProvider());
            if (!uuidProvider) {
                if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) {
                    throw std::bad_alloc();
                }
                lastError = MapCreationError(GetLastError());
                throw Failure("IPPProvider object creation failed : ", lastError);
            }
        }
        Win32::Variant value;
        if (FAILED(Boundary::Raised(uuidProvider->GetValue("printer-uuid", value.Get(), 0)))) {
            lastError = uuidProvider->GetWinErrorCode();
            throw Failure("IPPProvider::GetValue failed : ", lastError);
        }
        if (value->vt != VT_BSTR) {
            return E_FAIL;
        }
        const DWORD textLength = SysStringLen(value->bstrVal);
        *length = textLength;
        if (textLength > capacity) {
            throw Failure("Insufficent memory allocated : ", textLength);
        }
        // A NULL buffer only asks for the length; the text goes in only with room for its terminator.
        if (textLength == 0 || !buffer || capacity == textLength) {
            return E_FAIL;
        }
        wmemcpy(buffer, value->bstrVal, textLength);
        buffer[textLength] = L'\0';
        TARN_LOG(TarnLogging::LogType::Info, L"printer-uuid =%ls\n", buffer);
        return S_OK;
    });
}

IPPProvider* DeviceX509CertProviderImpl::MakeUuidProvider()
{
    if (!makeIPPProvider) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return makeIPPProvider(address, "/ipp/printer", "en", "printer-uuid");
}

HRESULT DeviceX509CertProviderImpl::CheckForCertificateAllSecurityWarnings(DWORD* warnings, DWORD capacity,
                                                                           DWORD* count)
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::CheckForCertificateAllSecurityWarnings");
    return Guarded(tarnScope_, __LINE__, kFailure, [&]() -> HRESULT {
        if (!count) {
            throw Failure("Invalid arguments\n");
        }
        EnsureRequest();
        if (FAILED(certRequest->GetDeviceCertificateWarnings(warnings, capacity, count))) {
            lastError = certRequest->GetWinErrorCode();
            throw Failure("Check for certificate security warnings api failed\n");
        }
        // The host's count may exceed the room it was given; only the array is read.
        const DWORD filled = *count < capacity ? *count : capacity;
        for (DWORD i = 0; warnings && i < filled; ++i) {
            TARN_LOG(TarnLogging::LogType::Info, L"Certificate Security Warning : %d : %ld",
                     static_cast<int>(i), static_cast<long>(warnings[i]));
        }
        return S_OK;
    });
}

DWORD DeviceX509CertProviderImpl::GetCertSecIgnoreFlags()
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::GetCertSecIgnoreFlags");
    return certRequest ? certRequest->GetCertSecIgnoreFlags() : 0;
}

DWORD DeviceX509CertProviderImpl::GetWinErrorCode()
{
    return lastError;
}

void DeviceX509CertProviderImpl::EnsureRequest()
{
    if (!certRequest && CreateHTTPRequestObj() != S_OK) {
        throw Failure("httpRequest obj creation failed\n");
    }
}

// A request that comes with a failure is given back; success without a request is a failure.
HRESULT DeviceX509CertProviderImpl::CreateHTTPRequestObj()
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::CreateHTTPRequestObj");
    if (!address) {
        return E_FAIL;
    }
    const HRESULT result = address->CreateHTTPRequestEx(certRequest.Put(), kTlsPort);
    if (result == S_OK && certRequest) {
        return S_OK;
    }
    certRequest.Reset();
    return result == S_OK ? E_FAIL : result;
}

HRESULT DeviceX509CertProviderImpl::GetDeviceCertificateChainContext(PCCERT_CHAIN_CONTEXT* chain)
{
    TARN_SCOPE(L"Kaltrix::DeviceX509CertProviderImpl::GetDeviceCertificateChainContext");
    return Guarded(tarnScope_, __LINE__, kFailureLine, [&]() -> HRESULT {
        if (!certRequest) {
            throw Failure("No httpRequest object created\n");
        }
        PCCERT_CHAIN_CONTEXT fetched = nullptr;
        if (FAILED(certRequest->GetDeviceCertificateChainContext(&fetched))) {
            lastError = certRequest->GetWinErrorCode();
            throw Failure("GetDeviceCertificateChainContext API failed : ", lastError);
        }
        *chain = fetched;
        return S_OK;
    });
}

} // namespace Kaltrix
