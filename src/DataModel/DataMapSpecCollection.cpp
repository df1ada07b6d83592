#include "Kaltrix/DataMapSpecCollection.h"

#include "logging/Logging.h"
#include "src/DataModel/Boundary.h"
#include "src/DataModel/DomRead.h"
#include "src/DataModel/SpecsOwner.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

DataMapSpecCollection::DataMapSpecCollection() = default;

DataMapSpecCollection::~DataMapSpecCollection()
{
    for (DataMapSpec* map : maps_) {
        map->Dispose();
    }
}

DataMapSpecCollection* DataMapSpecCollection::CreateDataMapSpecCollection()
{
    return Boundary::Object([] { return new DataMapSpecCollection(); });
}

DataMapSpecCollection* DataMapSpecCollection::CreateDataMapSpecCollection(IXMLDOMNode* dataMapsElement)
{
    return Boundary::Object([&] { return Read(dataMapsElement); });
}

DataMapSpecCollection* DataMapSpecCollection::Read(IXMLDOMNode* dataMapsElement)
{
    SpecsOwner collection(new DataMapSpecCollection());
    DomRead::ForEachChild(dataMapsElement, [&collection](IXMLDOMNode* child) {
        DataMapSpec* map = DataMapSpec::CreateDataMapSpec(child);
        if (!map) {
            throw std::bad_alloc(); // every node gives a map, unless memory ran out
        }
        collection->Append(map);
    });
    return collection.release();
}

void DataMapSpecCollection::AddDataMapSpec(DataMapSpec* map)
{
    Boundary::Result([&] {
        Append(map);
        return S_OK;
    });
}

void DataMapSpecCollection::Append(DataMapSpec* map)
{
    if (!map) {
        return;
    }
    try {
        maps_.push_back(map);
    } catch (...) {
        map->Dispose(); // the reference was handed over
        throw;
    }
}

int DataMapSpecCollection::GetCount()
{
    return static_cast<int>(maps_.size());
}

DataMapSpec* DataMapSpecCollection::GetDataMapSpec(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= maps_.size()) {
        return nullptr;
    }
    return maps_[static_cast<std::size_t>(index)];
}

void DataMapSpecCollection::Dispose()
{
    delete this;
}

} // namespace Kaltrix
