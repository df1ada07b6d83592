// A value cache that keeps a data collection's values between collections of one device.
#pragma once

#include "Kaltrix/CacheEntry.h"
#include "Kaltrix/IDisposable.h"
#include <map>
#include <string>

namespace Kaltrix {

// Made by CreateRegCacheProvider or CreatePrintDataCacheProvider with one reference, or by the
// host. A collection takes a reference of its own. The order of the operations is part of the
// binary interface.
class ICacheProvider : public IDisposable
{
public:
    virtual ~ICacheProvider() = default;
    // A stored value; S_OK when found (written over *value without clearing it), else S_FALSE.
    virtual HRESULT GetDataValue(const wchar_t* name, VARIANT* value) = 0;
    // Stores one value with its UTC FILETIME stamp. S_OK when stored; S_FALSE when there is nothing
    // to store it in or nothing to store; the store's failure (a Win32 error as an HRESULT) when the
    // write failed.
    virtual HRESULT SetDataValue(const wchar_t* name, VARIANT* value, unsigned long long stamp) = 0;
    // Stores every unexpired entry of a collection's value map. A failed entry does not stop the
    // others; the result is then the first failure, else as for SetDataValue.
    virtual HRESULT SetDataValues(std::map<std::wstring, CacheEntry>* values) = 0;
};

} // namespace Kaltrix
