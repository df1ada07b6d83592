#include "Kaltrix/DataMapSpec.h"

#include "Kaltrix/IPPDataItemSpec.h"
#include "Kaltrix/NextOIDDataItemSpec.h"
#include "Kaltrix/OIDGetDataItemsSpec.h"
#include "Kaltrix/StaticDataItemSpec.h"
#include "Kaltrix/XMLDataItemSpec.h"
#include "logging/Logging.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "src/DataModel/Boundary.h"
#include "src/DataModel/DomRead.h"
#include "src/DataModel/ItemText.h"
#include <iterator>
#include <type_traits>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

// What the creation functions make: a data map that carries its count and is registered with the
// live objects like every other counted object.
class CountedDataMapSpec final : public DataMapSpec, public TarnUtils::CCountedObject<>
{};

using ItemFactory = KlxDataItem* (*)(IXMLDOMNode*);

// An item element of a map kind: its name, how it is read, and the name it is filed under when
// that is fixed.
struct ItemElement
{
    const wchar_t* element;
    ItemFactory read;
    const wchar_t* fixedName;
};

KlxDataItem* ReadStatic(IXMLDOMNode* n)
{
    return StaticDataItemSpec::CreateStaticDataItemSpec(n);
}

const ItemElement kXmlItems[] = {
    {L"DataItem", [](IXMLDOMNode* n) -> KlxDataItem* { return XMLDataItemSpec::CreateXMLDataItem(n); },
     nullptr},
    {L"StaticDataItem", ReadStatic, nullptr},
};

const ItemElement kOidItems[] = {
    {L"DataItem", [](IXMLDOMNode* n) -> KlxDataItem* { return OIDDataItemSpec::CreateOIDDataItemSpec(n); },
     nullptr},
    {L"NextDataItem",
     [](IXMLDOMNode* n) -> KlxDataItem* { return NextOIDDataItemSpec::CreateNextOidDataItemSpec(n); },
     nullptr},
    {L"GetDataItems",
     [](IXMLDOMNode* n) -> KlxDataItem* { return OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec(n); },
     nullptr},
    {L"StaticDataItem", ReadStatic, nullptr},
};

KlxDataItem* ReadIpp(IXMLDOMNode* n)
{
    return IPPDataItemSpec::CreateIPPDataItemSpec(n);
}

const ItemElement kIppItems[] = {
    {L"DataItem", ReadIpp, nullptr},
    {L"StaticDataItem", ReadStatic, nullptr},
    {L"IPPParams", ReadIpp, L"IPPParams"},
};

// A map element: its name, the protocol it fixes (NULL: read from its Protocol attribute), and its
// item elements in the order they are tested.
struct MapElement
{
    const wchar_t* element;
    const wchar_t* protocol;
    const ItemElement* begin;
    const ItemElement* end;
};

const MapElement kMapElements[] = {
    {L"XMLDataMap", nullptr, std::begin(kXmlItems), std::end(kXmlItems)},
    {L"OIDDataMap", L"OID", std::begin(kOidItems), std::end(kOidItems)},
    {L"IPPDataMap", L"IPP", std::begin(kIppItems), std::end(kIppItems)},
};

const MapElement* MapElementOf(IXMLDOMNode* node)
{
    for (const auto& map : kMapElements) {
        if (DomRead::BaseNameIs(node, map.element)) {
            return &map;
        }
    }
    return nullptr;
}

const ItemElement* ItemElementOf(const MapElement& map, IXMLDOMNode* node)
{
    for (const ItemElement* item = map.begin; item != map.end; ++item) {
        if (DomRead::BaseNameIs(node, item->element)) {
            return item;
        }
    }
    return nullptr;
}

// The protocol words by type, in the order in which GetDataMapType compares them.
const struct
{
    DataMapTypeEnum type;
    const wchar_t* word;
} kProtocols[] = {
    {DataMapType_KDXM, L"KDXM"}, {DataMapType_WS, L"WS"},   {DataMapType_ZVKXML, L"ZVKXML"},
    {DataMapType_OID, L"OID"},   {DataMapType_IPP, L"IPP"},
};

} // namespace

DataMapSpec::DataMapSpec() : cursor_(items_.end()), returned_(items_.end())
{}

DataMapSpec::~DataMapSpec() = default;

DataMapSpec* DataMapSpec::CreateDataMapSpec()
{
    return Boundary::Object([] { return New(); });
}

DataMapSpec* DataMapSpec::New()
{
    DataMapSpec* map = new CountedDataMapSpec();
    map->AddRef();
    return map;
}

DataMapSpec* DataMapSpec::CreateDataMapSpec(DataMapTypeEnum type)
{
    // The caller's value may lie outside the enumeration: it is compared as a number.
    const auto wanted = static_cast<std::underlying_type_t<DataMapTypeEnum>>(type);
    return Boundary::Object([wanted] {
        auto map = TarnUtils::CDisposableRef<DataMapSpec>::Adopt(New());
        for (const auto& protocol : kProtocols) {
            if (static_cast<std::underlying_type_t<DataMapTypeEnum>>(protocol.type) == wanted) {
                map->protocol_ = protocol.word;
            }
        }
        return map.Detach();
    });
}

DataMapSpec* DataMapSpec::CreateDataMapSpec(IXMLDOMNode* mapElement)
{
    return Boundary::Object([mapElement] { return Read(mapElement); });
}

DataMapSpec* DataMapSpec::Read(IXMLDOMNode* mapElement)
{
    // The new map's reference goes back when reading it fails.
    auto guard = TarnUtils::CDisposableRef<DataMapSpec>::Adopt(New());
    DataMapSpec* map = guard.Get();
    const MapElement* kind = MapElementOf(mapElement);
    if (!kind) {
        return guard.Detach();
    }
    if (kind->protocol) {
        map->protocol_ = kind->protocol;
    } else if (auto protocol = DomRead::AttributeText(DomRead::AttributesOf(mapElement).Get(), L"Protocol")) {
        map->protocol_ = *protocol;
    }
    const bool listed = DomRead::ForEachChild(mapElement, [map, kind](IXMLDOMNode* child) {
        const ItemElement* element = ItemElementOf(*kind, child);
        if (!element) {
            return;
        }
        std::unique_ptr<KlxDataItem> item(element->read(child));
        if (!item->GetName()) {
            return; // neither Name nor AttributeID
        }
        const wchar_t* name = element->fixedName ? element->fixedName : item->GetName();
        map->File(name, item.release());
    });
    if (!listed) {
        map->protocol_.clear();
    }
    return guard.Detach();
}

void DataMapSpec::AddDataItemSpec(const wchar_t* name, KlxDataItem* item)
{
    Boundary::Result([&] {
        File(name, item);
        return S_OK;
    });
}

void DataMapSpec::File(const wchar_t* name, KlxDataItem* item)
{
    if (!name || !item) {
        return;
    }
    std::unique_ptr<KlxDataItem> owned(item);
    auto& slot = items_[name];
    if (slot.get() == item) {
        owned.release();
    } else {
        slot = std::move(owned);
    }
}

KlxDataItem* DataMapSpec::GetDataItemSpec(std::wstring name)
{
    const auto found = items_.find(name);
    return found == items_.end() ? nullptr : found->second.get();
}

DataMapTypeEnum DataMapSpec::GetDataMapType()
{
    for (const auto& protocol : kProtocols) {
        if (ItemText::EqualsNoCase(protocol_.c_str(), protocol.word)) {
            return protocol.type;
        }
    }
    return DataMapType_None;
}

std::wstring DataMapSpec::GetProtocolType()
{
    return protocol_;
}

void DataMapSpec::Begin()
{
    cursor_ = items_.begin();
    returned_ = items_.end();
}

KlxDataItem* DataMapSpec::GetNextDataItemSpec()
{
    returned_ = items_.end();
    if (cursor_ == items_.end()) {
        return nullptr;
    }
    returned_ = cursor_++;
    return returned_->second.get();
}

void DataMapSpec::RemoveFromMap()
{
    if (returned_ != items_.end()) {
        items_.erase(std::exchange(returned_, items_.end()));
    }
}

int DataMapSpec::SizeOf()
{
    return static_cast<int>(items_.size());
}

} // namespace Kaltrix
