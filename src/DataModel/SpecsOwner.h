// Owns a data-map collection, which ends with its Dispose (and releases its maps).
#pragma once

#include "Kaltrix/DataMapSpecCollection.h"
#include <memory>

namespace Kaltrix {

struct SpecsDisposer
{
    void operator()(DataMapSpecCollection* specs) const { specs->Dispose(); }
};

using SpecsOwner = std::unique_ptr<DataMapSpecCollection, SpecsDisposer>;

} // namespace Kaltrix
