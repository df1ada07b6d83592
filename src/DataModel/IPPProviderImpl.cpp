#include "src/DataModel/IPPProviderImpl.h"

#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include <algorithm>
#include <cwchar>
#include <iterator>

namespace Kaltrix {

TarnLogging::CLogSourceFile& IPPProviderImplLogSource()
{
    static TarnLogging::CLogSourceFile source(TARN_WIDEN(__FILE__));
    return source;
}

} // namespace Kaltrix

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

IPPProviderImpl::IPPProviderImpl(Address* address, IPPOperations* attributeCache)
    : attributeCache(attributeCache)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::IPPProviderImpl");
    this->address = TarnUtils::CDisposableRef<Address>::Share(address);
    InitializeCriticalSection(&printStatusLock);
    InitializeCriticalSection(&printerStatusPollLock);
    certFlags = attributeCache ? attributeCache->GetCertificateFlags() : 0;
}

IPPProviderImpl::~IPPProviderImpl()
{
    {
        TARN_SCOPE(L"Kaltrix::IPPProviderImpl::~IPPProviderImpl");
        StopAllThreadsRunning();
        printJobOps.reset();
        sendDocumentOps.reset();
        resourceUri.clear();
        printerUri.clear();
        authErrorDescription.reset();
        DeleteCriticalSection(&printStatusLock);
        DeleteCriticalSection(&printerStatusPollLock);
    }
    attributeCache.reset();
    // Last: every operations object borrows the address, and their host requests came from it.
    address.Reset();
}

int IPPProviderImpl::SetExpectedAuthScheme(int scheme)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::SetExpectedAuthScheme");
    expectedAuthScheme = scheme;
    return 0;
}

void IPPProviderImpl::SetWinHttpTimeOuts(DWORD first, DWORD second, DWORD third)
{
    httpTimeouts[0] = first;
    httpTimeouts[1] = second;
    httpTimeouts[2] = third;
}

// A NULL pointer is passed over.
void IPPProviderImpl::GetWinHttpTimeOuts(DWORD* first, DWORD* second, DWORD* third)
{
    DWORD* const outs[] = {first, second, third};
    for (std::size_t i = 0; i < std::size(outs); ++i) {
        if (outs[i]) {
            *outs[i] = httpTimeouts[i];
        }
    }
}

DWORD IPPProviderImpl::GetWinErrorCode()
{
    return winErrorCode;
}

void IPPProviderImpl::SetWinErrorCode(DWORD code)
{
    winErrorCode = code;
}

int IPPProviderImpl::GetExpectedAuthScheme()
{
    return expectedAuthScheme;
}

// The length alone when the text does not fit, so that the caller can ask again with more room.
// Without a place for the length nothing is written.
int IPPProviderImpl::GetAuthSchemeError(wchar_t* buffer, DWORD capacity, DWORD* length)
{
    if (!buffer || !length || authSchemeError == 0) {
        return authSchemeError;
    }
    // Read in place: an answer that is an int has no way to say that a copy ran out of memory.
    static const std::wstring kNone;
    const std::wstring& text = authErrorDescription ? *authErrorDescription : kNone;
    *length = static_cast<DWORD>(text.size());
    if (text.size() < capacity) {
        std::copy(text.c_str(), text.c_str() + text.size() + 1, buffer);
    }
    return authSchemeError;
}

} // namespace Kaltrix
