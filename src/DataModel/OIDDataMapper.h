// The data collection of an OIDDataMap: answers value keys with SNMP values read through the OID
// provider, converted by the item's rules and kept in the value map.
#pragma once

#include "Kaltrix/DataMapSpec.h"
#include "src/DataModel/OIDProviderImpl.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "src/DataModel/DataCollectionImpl.h"
#include "src/Win32/ComApartment.h"
#include "src/Win32/Variant.h"
#include <string>
#include <vector>

namespace Kaltrix {

class DataItemSpec;
class OIDDataItemSpec;
class NextOIDDataItemSpec;
class OIDGetDataItemsSpec;

// Keys are [prefix ":"] name ["." sequence]: the prefix runs to the first ':', the name from there
// to the next '.', so an item whose name holds a '.' cannot be read. Used by one thread at a time:
// the data map's item cursor is shared state.
class OIDDataMapper : public TarnUtils::CCountedObject<DataCollectionImpl>
{
public:
    // Takes a reference of its own on provider and dataMap; the creator adds the reference it
    // hands out.
    OIDDataMapper(OIDProviderImpl* provider, DataMapSpec* dataMap);

    // The value map first; then by item kind: a GetDataItems item walks its OID template, a
    // NextDataItem item walks with get-next, any other item is one read. flag is not used.
    HRESULT GetValue(const wchar_t* key, VARIANT* value, int flag) override;
    std::wstring GetDataMapName() override;

    // Splits key and finds its item: NULL when there is none or it is no OID item. Sets isNext or
    // isGetItems to 1 for those kinds and leaves them alone otherwise.
    OIDDataItemSpec* GetDataNode(const wchar_t* key, int& isNext, int& isGetItems, std::wstring& prefix,
                                 std::wstring& name, std::wstring& sequence);
    // One item's value under the caller's whole key: one read, or one multi-read of its group.
    HRESULT GetDataItem(const wchar_t* key, OIDDataItemSpec* item, VARIANT* value);
    // Appends the OIDs of the map's OID items whose GroupID equals group (A to Z matching a to z).
    // S_OK when the list is then not empty, E_FAIL when it is, S_FALSE for a map without items.
    HRESULT PopulateOidListForGroupID(const std::wstring& group, std::vector<std::wstring>& list);

    // The sequence walks: store the marker and every element read under its own key, and deliver
    // the element asked for (or, with no sequence, the marker).
    HRESULT GetDataItemsInSequnce(const std::wstring& prefix, const std::wstring& name,
                                  const std::wstring& sequence, OIDGetDataItemsSpec* item, VARIANT* value);
    HRESULT GetNextDataItem(const std::wstring& prefix, const std::wstring& name,
                            const std::wstring& sequence, NextOIDDataItemSpec* item, VARIANT* value);

    // [prefix ":"] name ["." sequence]; sequence may be NULL. S_OK when name and key are not empty.
    static HRESULT ConstructKey(const std::wstring& prefix, const std::wstring& name, const wchar_t* sequence,
                                std::wstring& key);
    // The index in decimal, padded with '0' to three digits.
    static std::wstring GetSequenceString(int index);

protected:
    ~OIDDataMapper() override;

private:
    // GetValue's body, run through the boundary.
    HRESULT FindValue(const wchar_t* key, VARIANT* value, int flag);
    class ElementReader;
    class TemplateReader;
    class NextReader;
    class SequenceWalk;

    // The part of the two walks that follows the choice of their first OID.
    HRESULT Walk(const std::wstring& prefix, const std::wstring& name, const std::wstring& sequence,
                 const OIDDataItemSpec& item, int count, bool untilEnd, ElementReader& reader,
                 VARIANT* value);
    HRESULT GetGroupValue(const wchar_t* key, OIDDataItemSpec* item, VARIANT* value);
    // The raw value through the item's rules, owned.
    static Win32::Variant Convert(const DataItemSpec& item, const VARIANT& raw);
    // Stores a converted value under key unless the item is transient, and hands it to the caller.
    void Deliver(const wchar_t* key, const DataItemSpec& item, Win32::Variant converted, VARIANT* value);

    // Destroyed in reverse: the data map, the mapper's own COM initialisation, then the provider.
    TarnUtils::CDisposableRef<OIDProviderImpl> provider;
    Win32::ComApartment coInit;
    TarnUtils::CDisposableRef<DataMapSpec> dataMap;
};

} // namespace Kaltrix
