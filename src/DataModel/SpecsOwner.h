// Owns a data-map collection, which ends with its Dispose (and releases its maps).
#pragma once

#include "Kaltrix/DataMapSpecCollection.h"
#include <memory>
#include <new>

namespace Kaltrix {

struct SpecsDisposer
{
    void operator()(DataMapSpecCollection* specs) const { specs->Dispose(); }
};

using SpecsOwner = std::unique_ptr<DataMapSpecCollection, SpecsDisposer>;

// The maps of a DataMaps element, for the library's own reading: the creation function gives NULL
// only when memory ran out, which is raised again.
inline SpecsOwner ReadSpecs(IXMLDOMNode* dataMaps)
{
    SpecsOwner specs(DataMapSpecCollection::CreateDataMapSpecCollection(dataMaps));
    if (!specs) {
        throw std::bad_alloc();
    }
    return specs;
}

} // namespace Kaltrix
