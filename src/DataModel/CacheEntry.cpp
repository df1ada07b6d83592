#include "Kaltrix/CacheEntry.h"

#include "src/DataModel/ComError.h"
#include <oleauto.h>

// MinGW declares the source of VariantCopy without const; it is only read.
namespace Kaltrix {

CacheEntry::CacheEntry() : stamp(0), lifespan(0)
{
    VariantInit(&value);
}

CacheEntry::CacheEntry(const VARIANT& source, unsigned long long entryStamp, unsigned long entryLifespan)
    : stamp(entryStamp), lifespan(entryLifespan)
{
    VariantInit(&value);
    ComError::ThrowIfFailed(VariantCopy(&value, const_cast<VARIANT*>(&source)));
}

CacheEntry::CacheEntry(const CacheEntry& other) : CacheEntry(other.value, other.stamp, other.lifespan)
{}

// The copy is made before the old value is let go, so a failed copy leaves the entry as it was.
CacheEntry& CacheEntry::operator=(const CacheEntry& other)
{
    if (this != &other) {
        VARIANT copy;
        VariantInit(&copy);
        ComError::ThrowIfFailed(VariantCopy(&copy, const_cast<VARIANT*>(&other.value)));
        VariantClear(&value);
        value = copy;
        stamp = other.stamp;
        lifespan = other.lifespan;
    }
    return *this;
}

CacheEntry::~CacheEntry()
{
    VariantClear(&value);
}

} // namespace Kaltrix
