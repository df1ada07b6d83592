// A data collection: device values read by key, made by the CreateDataCollectionFrom... functions.
#pragma once

#include "Kaltrix/IDisposable.h"
#include <oaidl.h>

namespace Kaltrix {

// Handed out with one reference, which the caller gives back with Dispose. Used by one thread at a
// time. The order of the operations is part of the binary interface.
class DataCollection : public IDisposable
{
public:
    virtual ~DataCollection();
    // The value of a key ("Prefix:Name", or "Name" for an item without prefix). Pass an empty
    // VARIANT; it is overwritten without being cleared. S_OK: the value is the caller's, and may be
    // VT_EMPTY. A value that the device lacks gives S_FALSE from a device XML map (its XPath
    // selects nothing) but S_OK with VT_EMPTY, or what the item's conversion rules make of it, from
    // an IPP map; either map keeps the empty value for the item's lifespan (unless the item is
    // transient) and answers later reads of it with S_OK. A failure HRESULT otherwise.
    virtual HRESULT GetValue(const wchar_t* key, VARIANT* value, int flag) = 0;
    // Forgets every value whose key has the given text before its first ':'. S_OK when one was
    // forgotten, E_FAIL when none.
    virtual HRESULT RemoveValuesWithPrefix(const wchar_t* prefix) = 0;
};

} // namespace Kaltrix
