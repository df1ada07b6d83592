// One value of a data collection's value map, as a cache provider stores it.
#pragma once

#include "KaltExport.h"
#include <oaidl.h>

namespace Kaltrix {

// Owns its VARIANT. Copies copy the value (VariantCopy); a failed copy raises _com_error.
struct KALTDM32_API CacheEntry
{
    CacheEntry();
    CacheEntry(const VARIANT& value, unsigned long long stamp, unsigned long lifespan);
    CacheEntry(const CacheEntry& other);
    CacheEntry& operator=(const CacheEntry& other);
    ~CacheEntry();

    VARIANT value;
    // UTC FILETIME of storing (100 ns ticks since 1601); 0 when lifespan is 0.
    unsigned long long stamp;
    // Validity in units of 1,000,000 FILETIME ticks (0.1 s); 0 never expires.
    unsigned long lifespan;
};

} // namespace Kaltrix
