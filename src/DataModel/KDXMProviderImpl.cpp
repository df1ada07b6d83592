#include "src/DataModel/KDXMProviderImpl.h"
#include "logging/Logging.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

const wchar_t kDiscoveryTree[] = L"/DevMgmt/DiscoveryTree.xml";
const wchar_t kProductConfigType[] = L"kdxm:vendralKdxmProductConfigDyn";
constexpr DWORD kFirstPathChars = 256;

} // namespace

KDXMProvider* KDXMProviderImpl::Create(Address* address)
{
    TARN_SCOPE(L"Kaltrix::KDXMProviderImpl::Create");
    if (!address) {
        return nullptr;
    }
    auto provider = TarnUtils::CDisposableRef<KDXMProviderImpl>::Share(new KDXMProviderImpl(address));
    DWORD length = 0;
    // Kept with lifespan 0: the discovery tree is fetched once per provider.
    const HRESULT probe = provider->SelectValue(
        kDiscoveryTree, DiscoveryExpression(kProductConfigType).c_str(), nullptr, 0, &length, TRUE, 0);
    // A node found answers the missing buffer with its length; memory running out, with length 0.
    return Boundary::Raised(probe, length) == E_OUTOFMEMORY ? provider.Detach() : nullptr;
}

KDXMProviderImpl::KDXMProviderImpl(Address* address) : XMLProviderObject(address, kPort)
{
    TARN_SCOPE(L"Kaltrix::KDXMProviderImpl::KDXMProviderImpl");
}

KDXMProviderImpl::~KDXMProviderImpl()
{
    TARN_SCOPE(L"Kaltrix::KDXMProviderImpl::~KDXMProviderImpl");
}

int KDXMProviderImpl::GetPort()
{
    return kPort;
}

HRESULT KDXMProviderImpl::SelectValue(const wchar_t* resource, const wchar_t* xpath, wchar_t* buffer,
                                      DWORD bufferChars, DWORD* length, BOOL useCache, ULONG lifespan)
{
    if (!resource || !xpath) {
        return E_FAIL;
    }
    const bool isType = resource[0] != L'\0' && resource[0] != L'/';
    const std::wstring path = isType ? ResolvePath(resource) : std::wstring(resource);
    return XMLProvider::SelectValue(path.c_str(), xpath, buffer, bufferChars, length, useCache, lifespan);
}

HRESULT KDXMProviderImpl::GetResourceURI(const wchar_t* type, wchar_t* buffer, DWORD bufferChars,
                                         DWORD* length, ULONG lifespan)
{
    return Guarded(length, [&] { return ResourceUri(type, buffer, bufferChars, length, lifespan); });
}

HRESULT KDXMProviderImpl::ResourceUri(const wchar_t* type, wchar_t* buffer, DWORD bufferChars, DWORD* length,
                                      ULONG lifespan)
{
    if (!type) {
        return E_FAIL;
    }
    return XMLProvider::SelectValue(kDiscoveryTree, DiscoveryExpression(type).c_str(), buffer, bufferChars,
                                    length, TRUE, lifespan);
}

// "//*[" selects the same element as "//.[", which some MSXML implementations evaluate wrongly.
std::wstring KDXMProviderImpl::DiscoveryExpression(const wchar_t* type)
{
    return L"//*[dd:ResourceType=\"" + std::wstring(type) + L"\"]/dd:ResourceURI";
}

std::wstring KDXMProviderImpl::ResolvePath(const wchar_t* type)
{
    std::wstring path(kFirstPathChars, L'\0');
    DWORD length = 0;
    HRESULT hr = ResourceUri(type, path.data(), kFirstPathChars, &length, 0);
    if (hr == E_OUTOFMEMORY) {
        path.assign(length, L'\0');
        hr = ResourceUri(type, path.data(), length, &length, 0);
    }
    if (hr != S_OK) {
        return type;
    }
    path.resize(length > 0 ? length - 1 : 0);
    return path;
}

} // namespace Kaltrix
