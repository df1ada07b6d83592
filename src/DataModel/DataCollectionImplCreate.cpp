// The choice of a data map: the first map of a data-map specification whose protocol's provider can be made
// for the device and answers its probe becomes the device's data collection.
#include "src/DataModel/DataCollectionImpl.h"

#include "Kaltrix/DataMapSpec.h"
#include "Kaltrix/DataMapSpecCollection.h"
#include "Kaltrix/IPPDataItemSpec.h"
#include "Kaltrix/TarnNetAddress.h"
#include "logging/Logging.h"
#include "src/DataModel/SharedLogSource.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/DeviceOids.h"
#include "src/DataModel/IPPDataMapper.h"
#include "src/DataModel/IPPProviderImpl.h"
#include "src/DataModel/KDXMProviderImpl.h"
#include "src/DataModel/OIDDataMapper.h"
#include "src/DataModel/OIDProviderImpl.h"
#include "src/DataModel/PrintDataCacheProvider.h"
#include "src/DataModel/RegCacheProvider.h"
#include "src/DataModel/WSProviderImpl.h"
#include "src/DataModel/XMLDataMapper.h"
#include "src/DataModel/VariantText.h"
#include "src/DataModel/ZVKXMLProviderImpl.h"
#include "src/Win32/Variant.h"
#include <optional>
#include <string>

DATA_MODEL_SHARED_LOG_FILE(DataCollectionImpl);

namespace Kaltrix {

namespace {

// A collection made over one map, with the device's serial number when it was read.
struct Chosen
{
    TarnUtils::CDisposableRef<DataCollectionImpl> collection;
    std::optional<std::wstring> serial;
};

// A mapper holding its own references on provider and map, and one for its creator.
template <class Mapper, class Provider>
TarnUtils::CDisposableRef<DataCollectionImpl> NewMapper(Provider* provider, DataMapSpec* map)
{
    return TarnUtils::CDisposableRef<DataCollectionImpl>::Share(new Mapper(provider, map));
}

// The WS serial number: what follows the first "SN:" of the device identifier, else its start; at
// most 10 characters.
std::wstring WsSerialOf(const std::wstring& deviceId)
{
    constexpr size_t kSerialChars = 10;
    const size_t mark = deviceId.find(L"SN:");
    return deviceId.substr(mark == std::wstring::npos ? 0 : mark + 3, kSerialChars);
}

std::wstring WholeText(const std::wstring& text)
{
    return text;
}

// How a device XML protocol is probed and where it keeps the device's serial number.
struct XmlProtocol
{
    DataMapTypeEnum type;
    IXMLProvider* (*create)(Address* address);
    const wchar_t* serialResource;
    const wchar_t* serialXPath;
    DWORD serialChars;
    BOOL serialUseCache;
    std::wstring (*serialOf)(const std::wstring& text);
};

const XmlProtocol kXmlProtocols[] = {
    {DataMapType_KDXM, [](Address* a) -> IXMLProvider* { return KDXMProviderImpl::Create(a); },
     L"kdxm:vendralKdxmProductConfigDyn", L"//dd:SerialNumber", 256, FALSE, WholeText},
    {DataMapType_WS, [](Address* a) -> IXMLProvider* { return WSProviderImpl::Create(a); },
     L"urn:vendral:imaging:con:service:device:DeviceService", L"//wprt:DeviceId", 2048, FALSE, WsSerialOf},
    {DataMapType_ZVKXML, [](Address* a) -> IXMLProvider* { return ZVKXMLProviderImpl::Create(a); },
     L"/vendral/device/product_information.xml", L"//ProductSerialNumber", 256, TRUE, WholeText},
};

const XmlProtocol* XmlProtocolOf(DataMapTypeEnum type)
{
    for (const auto& protocol : kXmlProtocols) {
        if (protocol.type == type) {
            return &protocol;
        }
    }
    return nullptr;
}

std::optional<std::wstring> ReadXmlSerial(IXMLProvider& provider, const XmlProtocol& protocol)
{
    std::wstring buffer(protocol.serialChars, L'\0');
    DWORD length = 0;
    const HRESULT read = provider.GetValue(protocol.serialResource, protocol.serialXPath, buffer.data(),
                                           protocol.serialChars, &length, protocol.serialUseCache, 0);
    if (Boundary::Raised(read, length) != S_OK) {
        return std::nullopt;
    }
    return protocol.serialOf(buffer.c_str());
}

// A host that knows the device's web-service port to be closed says so on its network address. The
// line goes through the scope of the collection creation.
bool WebServicePortClosed(Address& address, TarnLogging::CLogFunction& tarnScope_)
{
    const auto* net = dynamic_cast<TarnNetAddress*>(&address);
    if (!net || net->bWebServicePortAvailable != 0) {
        return false;
    }
    TARN_LOG(TarnLogging::LogType::Info,
             L"Skipping the WSPrint DataModel, webservice port not created. bWebServicePortAvailable = %s",
             L"FALSE");
    return true;
}

constexpr const char* kIppPrinterResource = "/ipp/printer";

// An IPP print provider for the resource, holding one reference, or none.
TarnUtils::CDisposableRef<IPPProvider> NewIppProvider(Address& address, const char* resource)
{
    return TarnUtils::CDisposableRef<IPPProvider>::Adopt(
        IPPProviderImpl::Create(&address, resource, false, IPPProviderImpl::kDefaultCertFlags, "en", "all"));
}

// A device that answers the print-contract attribute over IPP is not read through KDXM.
bool IsPrintContractDevice(Address& address)
{
    TARN_SCOPE(L"Kaltrix::DataCollectionImpl::IsPrintContractDevice");
    auto provider = NewIppProvider(address, kIppPrinterResource);
    if (!provider) {
        return false;
    }
    Win32::Variant version;
    return Boundary::Raised(provider->GetValue("vendral-pc-version-major", version.Get(), 0)) == S_OK &&
           version->vt != VT_EMPTY;
}

Chosen ChooseXml(Address& address, DataMapSpec& map, const XmlProtocol& protocol, bool wantSerial,
                 TarnLogging::CLogFunction& scope)
{
    if (protocol.type == DataMapType_KDXM && IsPrintContractDevice(address)) {
        return {};
    }
    if (protocol.type == DataMapType_WS && WebServicePortClosed(address, scope)) {
        return {};
    }
    auto provider = TarnUtils::CDisposableRef<IXMLProvider>::Adopt(protocol.create(&address));
    if (!provider) {
        return {};
    }
    Chosen chosen{NewMapper<XMLDataMapper>(provider.Get(), &map), std::nullopt};
    if (wantSerial) {
        chosen.serial = ReadXmlSerial(*provider.Get(), protocol);
    }
    return chosen;
}

std::optional<std::wstring> ReadOidSerial(OIDProviderImpl& provider)
{
    Win32::Variant serial;
    if (provider.Read(DeviceOids::kSerialNumber, serial.Put()) != S_OK || serial->vt != VT_BSTR) {
        return std::nullopt;
    }
    return VariantText::OfBstr(serial->bstrVal);
}

Chosen ChooseOid(Address& address, DataMapSpec& map, bool wantSerial)
{
    auto provider = TarnUtils::CDisposableRef<OIDProviderImpl>::Adopt(OIDProviderImpl::Create(&address));
    if (!provider) {
        return {};
    }
    Chosen chosen{NewMapper<OIDDataMapper>(provider.Get(), &map), std::nullopt};
    if (wantSerial) {
        chosen.serial = ReadOidSerial(*provider.Get());
    }
    return chosen;
}

// The resource of an IPP map: the ResourceURI of its "IPPParams" item, else the printer's.
std::string IppResourceOf(DataMapSpec& map)
{
    const auto* params = dynamic_cast<IPPDataItemSpec*>(map.GetDataItemSpec(L"IPPParams"));
    if (!params) {
        return kIppPrinterResource;
    }
    const wchar_t* resource = params->GetResourceUri();
    return TarnUtils::WideToUtf8(resource ? resource : L"");
}

Chosen ChooseIpp(Address& address, DataMapSpec& map, bool wantSerial)
{
    const std::string resource = IppResourceOf(map);
    auto provider = NewIppProvider(address, resource.c_str());
    if (!provider) {
        return {};
    }
    Chosen chosen{NewMapper<IPPDataMapper>(provider.Get(), &map), std::nullopt};
    Win32::Variant uuid;
    if (wantSerial && Boundary::Raised(provider->GetValue("printer-uuid", uuid.Get(), 0)) == S_OK &&
        uuid->vt == VT_BSTR) {
        chosen.serial = VariantText::OfBstr(uuid->bstrVal);
    }
    return chosen;
}

Chosen Choose(Address& address, DataMapSpec& map, bool wantSerial, TarnLogging::CLogFunction& scope)
{
    const DataMapTypeEnum type = map.GetDataMapType();
    if (const XmlProtocol* protocol = XmlProtocolOf(type)) {
        return ChooseXml(address, map, *protocol, wantSerial, scope);
    }
    if (type == DataMapType_OID) {
        return ChooseOid(address, map, wantSerial);
    }
    if (type == DataMapType_IPP) {
        return ChooseIpp(address, map, wantSerial);
    }
    return {};
}

// The key of a device's cached values: a printer UUID is keyed by what follows "uuid:".
std::wstring SerialKeyOf(const std::wstring& serial)
{
    const size_t mark = serial.find(L"uuid:");
    return mark == std::wstring::npos ? serial : serial.substr(mark + 5);
}

// Loads the cached values of the device into a new collection's value map. The registry cache ties
// the value map to the key of this device's serial number and protocol, so that nothing of another
// device is read or written for it; without a serial number it is tied to no key.
void PopulateValueFromCache(ICacheProvider* cache, DataMapSpec& map, ValueMap* values,
                            const std::optional<std::wstring>& serial)
{
    TARN_SCOPE(L"Kaltrix::DataCollectionImpl::PopulateValueFromCache");
    if (auto* printData = dynamic_cast<PrintDataCacheProvider*>(cache)) {
        printData->PopulateFromRegistry(&map, values);
    } else if (auto* registry = dynamic_cast<RegCacheProvider*>(cache)) {
        registry->PopulateFromRegistry(&map, values, serial ? SerialKeyOf(*serial) : std::wstring(),
                                       map.GetProtocolType());
    }
}

} // namespace

HRESULT DataCollectionImpl::CreateFromSpecs(Address* address, DataMapSpecCollection* specs,
                                            DataCollection** out, ICacheProvider* cache)
{
    TARN_SCOPE(L"Kaltrix::DataCollectionImpl::CreateFromSpecs");
    if (!address || !specs || !out) {
        return E_FAIL;
    }
    const auto* registry = dynamic_cast<RegCacheProvider*>(cache);
    const bool wantSerial = registry && registry->GetKeyPath();
    for (int i = 0; i < specs->GetCount(); ++i) {
        DataMapSpec* map = specs->GetDataMapSpec(i);
        Chosen chosen = map ? Choose(*address, *map, wantSerial, tarnScope_) : Chosen{};
        if (!chosen.collection) {
            continue;
        }
        DataCollectionImpl& collection = *chosen.collection.Get();
        if (cache) {
            collection.SetCache(cache);
            PopulateValueFromCache(cache, *map, &collection.values_, chosen.serial);
        }
        collection.AddStaticValues(map);
        *out = chosen.collection.Detach();
        return S_OK;
    }
    return E_FAIL;
}

} // namespace Kaltrix
