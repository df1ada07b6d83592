// A data collection of one OIDDataMap over the scripted device.
#pragma once

#include "OidTest.h"
#include "Kaltrix/DataMapSpec.h"
#include "src/DataModel/OIDDataMapper.h"

namespace OidTest {

struct MapRelease
{
    void operator()(Kaltrix::DataMapSpec* m) const { static_cast<::IDisposable*>(m)->Dispose(); }
};
using Map = std::unique_ptr<Kaltrix::DataMapSpec, MapRelease>;

struct CollectionRelease
{
    void operator()(Kaltrix::DataCollection* c) const { c->Dispose(); }
};
using Collection = std::unique_ptr<Kaltrix::DataCollection, CollectionRelease>;

// A data collection of one OIDDataMap read from its element's text, over the device.
class MapperTest : public DeviceTest
{
protected:
    // Makes the collection; the device's call record then starts empty.
    void Open(const std::wstring& mapXml)
    {
        DomTest::Element element(mapXml);
        map_.reset(Kaltrix::DataMapSpec::CreateDataMapSpec(element.get()));
        Provider provider(Kaltrix::OIDProviderImpl::Create(device_.Address()));
        ASSERT_TRUE(provider);
        auto* mapper =
            new Kaltrix::OIDDataMapper(static_cast<Kaltrix::OIDProviderImpl*>(provider.get()), map_.get());
        static_cast<Kaltrix::DataCollection*>(mapper)->AddRef();
        collection_.reset(mapper);
        mapper_ = mapper;
        calls_ = device_.MibCalls().size();
    }
    void TearDown() override
    {
        collection_.reset();
        map_.reset();
        DeviceTest::TearDown();
    }

    // GetValue's result and the value delivered.
    std::pair<HRESULT, std::wstring> Read(const wchar_t* key)
    {
        Win32::Variant v;
        const HRESULT hr = collection_->GetValue(key, v.Get(), 0);
        return {hr, Show(*v.Get())};
    }
    // The SNMP calls made since the collection was opened or since the last call of NewCalls.
    std::vector<std::wstring> NewCalls()
    {
        auto all = Calls(device_);
        std::vector<std::wstring> fresh(all.begin() + static_cast<std::ptrdiff_t>(calls_), all.end());
        calls_ = all.size();
        return fresh;
    }
    // The value map's answer for key, without any SNMP call ("-" when it holds none).
    std::wstring Stored(const wchar_t* key)
    {
        Win32::Variant v;
        const HRESULT hr = mapper_->DataCollectionImpl::GetValue(key, v.Get(), 0);
        return hr == S_OK ? Show(*v.Get()) : L"-";
    }

    Map map_;
    Collection collection_;
    Kaltrix::OIDDataMapper* mapper_ = nullptr;
    std::size_t calls_ = 0;
};

} // namespace OidTest
