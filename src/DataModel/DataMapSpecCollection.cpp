#include "Kaltrix/DataMapSpecCollection.h"

#include "logging/Logging.h"
#include "src/DataModel/DomRead.h"
#include <memory>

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
    return new DataMapSpecCollection();
}

DataMapSpecCollection* DataMapSpecCollection::CreateDataMapSpecCollection(IXMLDOMNode* dataMapsElement)
{
    auto disposer = [](DataMapSpecCollection* c) { c->Dispose(); };
    std::unique_ptr<DataMapSpecCollection, decltype(disposer)> collection(CreateDataMapSpecCollection(),
                                                                          disposer);
    DomRead::ForEachChild(dataMapsElement, [&collection](IXMLDOMNode* child) {
        collection->AddDataMapSpec(DataMapSpec::CreateDataMapSpec(child));
    });
    return collection.release();
}

void DataMapSpecCollection::AddDataMapSpec(DataMapSpec* map)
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
