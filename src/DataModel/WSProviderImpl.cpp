#include "src/DataModel/WSProviderImpl.h"
#include "Kaltrix/Address.h"
#include "Kaltrix/HTTPRequest.h"
#include "logging/Logging.h"
#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/Wire/WsEnvelope.h"
#include <memory>
#include <rpc.h>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

const wchar_t kDeviceService[] = L"urn:vendral:imaging:con:service:device:DeviceService";

struct RpcStringFree
{
    void operator()(RPC_CSTR text) const { RpcStringFreeA(&text); }
};

// A new UUID as 36 lower-case characters in 8-4-4-4-12 groups.
bool NewUuidText(std::string* text)
{
    UUID uuid;
    RPC_CSTR raw = nullptr;
    const RPC_STATUS made = UuidCreate(&uuid);
    if ((made != RPC_S_OK && made != RPC_S_UUID_LOCAL_ONLY) || UuidToStringA(&uuid, &raw) != RPC_S_OK ||
        !raw) {
        return false;
    }
    std::unique_ptr<unsigned char, RpcStringFree> owned(raw);
    text->assign(reinterpret_cast<const char*>(owned.get()));
    return true;
}

} // namespace

WSProvider* WSProviderImpl::Create(Address* address)
{
    TARN_SCOPE(L"Kaltrix::WSProviderImpl::Create");
    auto provider = TarnUtils::CDisposableRef<WSProviderImpl>::Share(new WSProviderImpl(address));
    DWORD length = 0;
    // Kept with lifespan 0, so the probe's answer serves every later value of the DeviceService.
    const HRESULT probe =
        provider->SelectValue(kDeviceService, L"//wprt:DeviceId", nullptr, 2048, &length, TRUE, 0);
    // A node found answers the missing buffer with its length; memory running out, with length 0.
    return Boundary::Raised(probe, length) == E_OUTOFMEMORY ? provider.Detach() : nullptr;
}

WSProviderImpl::WSProviderImpl(Address* address) : XMLProviderObject(address, kPort)
{
    TARN_SCOPE(L"Kaltrix::WSProviderImpl::WSProviderImpl");
}

WSProviderImpl::~WSProviderImpl()
{
    TARN_SCOPE(L"Kaltrix::WSProviderImpl::~WSProviderImpl");
}

int WSProviderImpl::GetPort()
{
    return kPort;
}

HRESULT WSProviderImpl::GetResourcePath(const wchar_t* urn, wchar_t* buffer, DWORD bufferChars, DWORD* length)
{
    return Guarded(length, [&] { return ResourcePath(urn, buffer, bufferChars, length); });
}

HRESULT WSProviderImpl::ResourcePath(const wchar_t* urn, wchar_t* buffer, DWORD bufferChars, DWORD* length)
{
    DWORD ignored = 0;
    DWORD& needed = length ? *length : ignored;
    needed = 0;
    std::wstring path;
    if (FAILED(BuildServicePath(urn, &path))) {
        return E_FAIL;
    }
    needed = static_cast<DWORD>(path.size() + 1);
    if (!buffer || needed > bufferChars) {
        return E_OUTOFMEMORY;
    }
    path.copy(buffer, path.size());
    buffer[path.size()] = L'\0';
    return S_OK;
}

HRESULT WSProviderImpl::BuildServicePath(const wchar_t* urn, std::wstring* path)
{
    if (!urn || !path) {
        return E_FAIL;
    }
    std::wstring text(urn);
    const size_t last = text.rfind(L':');
    if (last == std::wstring::npos) {
        return E_FAIL;
    }
    text.resize(last);
    const size_t previous = text.rfind(L':');
    if (previous == std::wstring::npos) {
        return E_FAIL;
    }
    *path = L"/" + text.substr(previous + 1);
    return S_OK;
}

HRESULT WSProviderImpl::BuildWSTransferGetEnvelope(const wchar_t* resourceUri, const wchar_t* path,
                                                   std::string* body)
{
    std::string messageId;
    if (!resourceUri || !path || !body || !address_ || !NewUuidText(&messageId)) {
        return E_FAIL;
    }
    *body = Wire::WsEnvelope::TransferGet(TarnUtils::WideToUtf8(resourceUri), AddressUtf8(),
                                          TarnUtils::WideToUtf8(path), messageId);
    return S_OK;
}

HRESULT WSProviderImpl::BuildGetPrinterElementsRequest(const wchar_t* urn, const wchar_t* servicePath,
                                                       std::string* body)
{
    std::string messageId;
    std::string fromId;
    if (!body || !address_ || !NewUuidText(&messageId) || !NewUuidText(&fromId)) {
        return E_FAIL;
    }
    const std::string address = AddressUtf8();
    if (address.size() > Wire::WsEnvelope::kMaxAddressBytes) {
        return E_FAIL;
    }
    *body = Wire::WsEnvelope::GetPrinterElements(address, messageId, fromId);
    return S_OK;
}

HRESULT WSProviderImpl::GetContent(const wchar_t* urn, std::string* body)
{
    TARN_SCOPE(L"Kaltrix::WSProviderImpl::GetContent");
    std::wstring servicePath;
    if (!address_ || !body || FAILED(BuildServicePath(urn, &servicePath))) {
        return E_FAIL;
    }
    TarnUtils::CDisposableRef<HTTPRequest> request;
    if (const HRESULT created = CreateRequest(false, &request); FAILED(created)) {
        return created;
    }
    request->SetVerb(L"POST");
    request->SetPath(servicePath.c_str());
    request->SetUserName(userName_.empty() ? L"guest" : userName_.c_str());
    if (!password_.empty()) {
        request->SetPassword(password_.c_str());
    }
    std::string envelope;
    if (FAILED(BuildGetPrinterElementsRequest(urn, servicePath.c_str(), &envelope))) {
        TARN_LOG(TarnLogging::LogType::Error, L"no request could be built for %s", urn);
        return E_FAIL;
    }
    // The envelope outlives the exchange: the host reads it when the response is fetched.
    request->SetBody(reinterpret_cast<const BYTE*>(envelope.data()), static_cast<DWORD>(envelope.size()));
    request->SetContentType(L"application/soap+xml");
    return Exchange(request.Get(), body);
}

std::string WSProviderImpl::AddressUtf8()
{
    const wchar_t* address = address_->GetAddress();
    return TarnUtils::WideToUtf8(address ? address : L"");
}

} // namespace Kaltrix
