// One data map of a data-map specification: its protocol and its items, filed by name.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/DataMapTypeEnum.h"
#include "Kaltrix/KlxDataItem.h"
#include "UtilsLib/IDisposable.h"
#include <map>
#include <memory>
#include <msxml.h>
#include <string>

namespace Kaltrix {

// Reference counted through IDisposable alone: every creation function hands out one reference,
// AddRef takes another, Dispose gives one back, and the last Dispose deletes the map with every
// item it holds. Maps are made only by the creation functions, whose objects carry the count.
// Items are filed under their names, which compare case-sensitively; the map owns them.
// Not for use from two threads at once; the cursor belongs to the map, so only one iteration at a
// time can run over it. A creation function that runs out of memory returns NULL with last error 8
// (ERROR_NOT_ENOUGH_MEMORY), and AddDataItemSpec then deletes the item and files nothing; no
// exception leaves an operation but GetProtocolType, whose std::wstring copy can raise
// std::bad_alloc as any copy of one can.
class KALTDM32_API DataMapSpec : public virtual ::IDisposable
{
public:
    // An empty map without protocol.
    static DataMapSpec* CreateDataMapSpec();
    // A map read from an XMLDataMap, OIDDataMap or IPPDataMap element. Any other node, or one that
    // cannot be read, gives an empty map without protocol; unreadable items are left out.
    static DataMapSpec* CreateDataMapSpec(IXMLDOMNode* mapElement);
    // An empty map whose protocol is the word of type ("KDXM", "WS", "ZVKXML", "IPP", "OID"); any
    // other value leaves the protocol empty.
    static DataMapSpec* CreateDataMapSpec(DataMapTypeEnum type);

    DataMapSpec(const DataMapSpec&) = delete;
    DataMapSpec& operator=(const DataMapSpec&) = delete;

    // Files item under name; the map owns it from then on and deletes an earlier, different item of
    // that name. An item may be filed once. With a NULL name or item nothing is filed and the caller
    // keeps the item.
    void AddDataItemSpec(const wchar_t* name, KlxDataItem* item);
    // The item filed under exactly that name, or NULL. The map keeps ownership.
    KlxDataItem* GetDataItemSpec(std::wstring name);
    // The protocol compared without regard to case; DataMapType_None for none or another word.
    DataMapTypeEnum GetDataMapType();
    // The protocol as written; empty when there is none.
    std::wstring GetProtocolType();

    // Moves the cursor to the first item in name order.
    void Begin();
    // The item at the cursor, which then moves on; NULL at the end and before the first Begin.
    KlxDataItem* GetNextDataItemSpec();
    // Deletes the item that GetNextDataItemSpec returned last, the last item of the map included; the
    // cursor stays on the item after it, so the iteration goes on. Nothing happens when no item has
    // been returned since Begin, or it has been removed already.
    void RemoveFromMap();
    // The number of items.
    int SizeOf();

protected:
    DataMapSpec();
    ~DataMapSpec() override;

private:
    // The creation functions and AddDataItemSpec without the boundary.
    static DataMapSpec* New();
    static DataMapSpec* Read(IXMLDOMNode* mapElement);
    void File(const wchar_t* name, KlxDataItem* item);

private:
    using ItemMap = std::map<std::wstring, std::unique_ptr<KlxDataItem>>;

    ItemMap items_;
    ItemMap::iterator cursor_;
    std::wstring protocol_;
    ItemMap::iterator returned_; // the item GetNextDataItemSpec returned last, or the end
};

} // namespace Kaltrix
