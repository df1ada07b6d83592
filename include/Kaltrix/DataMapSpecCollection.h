// The ordered data maps of one data-map specification.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/DataMapSpec.h"
#include <msxml.h>
#include <vector>

namespace Kaltrix {

// Not reference counted: whoever creates a collection ends it with Dispose, which gives back the
// collection's reference on each of its maps. Not for use from two threads at once. No exception
// leaves an operation: a creation function that runs out of memory returns NULL with last error 8
// (ERROR_NOT_ENOUGH_MEMORY), and AddDataMapSpec then gives the map's reference back and adds nothing.
class KALTDM32_API DataMapSpecCollection
{
public:
    // An empty collection.
    static DataMapSpecCollection* CreateDataMapSpecCollection();
    // One map per child node of a DataMaps element, in document order, each read as by
    // DataMapSpec::CreateDataMapSpec; a child that is no map element gives an empty map without
    // protocol. A NULL or unreadable element gives an empty collection.
    static DataMapSpecCollection* CreateDataMapSpecCollection(IXMLDOMNode* dataMapsElement);

    DataMapSpecCollection(const DataMapSpecCollection&) = delete;
    DataMapSpecCollection& operator=(const DataMapSpecCollection&) = delete;

    // Appends map; the collection takes over one reference that the caller held. NULL is ignored.
    void AddDataMapSpec(DataMapSpec* map);
    // The number of maps.
    int GetCount();
    // The map at index, counted from 0; NULL outside 0 to GetCount() - 1. No reference is added.
    DataMapSpec* GetDataMapSpec(int index);
    // Deletes the collection; maps that nobody else holds are deleted with their items.
    void Dispose();

protected:
    DataMapSpecCollection();
    virtual ~DataMapSpecCollection();

private:
    // The creation and AddDataMapSpec without the boundary.
    static DataMapSpecCollection* Read(IXMLDOMNode* dataMapsElement);
    void Append(DataMapSpec* map);

    std::vector<DataMapSpec*> maps_; // one reference held on each
};

} // namespace Kaltrix
