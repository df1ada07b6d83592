// What the registry cache and the printer-data cache share: the stored format, the one write path,
// the reading of stored values, and the loading of still-valid values into a collection.
//
// A value under the key K of a collection's value map is stored as
//   K           REG_SZ (text with its terminating 0) for VT_BSTR, REG_DWORD for VT_I4
//   K.Expires   REG_SZ, the decimal UTC FILETIME stamp of the entry ("0": never expires)
// Values of other types are not stored; the partner is written for them all the same.
#pragma once

#include "src/DataModel/DataCollectionImpl.h"
#include "src/Win32/Variant.h"
#include <windows.h>
#include <map>
#include <string>

namespace Kaltrix {

class DataMapSpec;

namespace CacheStore {

// Stored values by name (case-sensitive): VT_BSTR or VT_I4.
using Dictionary = std::map<std::wstring, Win32::Variant>;

constexpr wchar_t kExpiresSuffix[] = L".Expires";

// One store's named values: a registry key, or a printer's data key. Results are Win32 error codes.
class Sink
{
public:
    virtual LONG Set(const std::wstring& name, DWORD type, const void* data, DWORD size) = 0;
    // ERROR_FILE_NOT_FOUND when there is no such value.
    virtual LONG Remove(const std::wstring& name) = 0;

protected:
    ~Sink() = default;
};

// Writes value under name and then its stamp under the partner name. A value of a type that is not
// stored removes an older value of that name instead, so the fresh stamp cannot revive it. Stops at
// the first failure, whose code it returns, so a partner is only ever written beside its own value;
// ERROR_SUCCESS when all went well.
LONG Write(Sink& sink, const std::wstring& name, const VARIANT& value, unsigned long long stamp);

// Calls write (name, value, stamp) -> HRESULT for each entry that has not expired under its own
// lifespan, in key order. A failed entry does not stop the others; the result is the first failure,
// else S_OK.
template <class WriteEntry> HRESULT ForEachUnexpired(const ValueMap& values, WriteEntry write)
{
    HRESULT result = S_OK;
    for (const auto& [name, entry] : values) {
        if (!IsCacheEntryExpired(entry.lifespan, entry.stamp)) {
            const HRESULT written = write(name, entry.value, entry.stamp);
            if (FAILED(written) && SUCCEEDED(result)) {
                result = written;
            }
        }
    }
    return result;
}

// Adds one value read from a store, bounded by its size: REG_SZ text up to its first 0 or its end,
// REG_DWORD from its first four bytes (less is skipped). Other types are skipped. A BSTR that cannot
// be made raises _com_error.
void Add(Dictionary& dictionary, const std::wstring& name, DWORD type, const BYTE* data, DWORD size);

// A copy of the stored value over *value (not cleared first) and S_OK; S_FALSE when there is none.
HRESULT Find(const Dictionary& dictionary, const wchar_t* name, VARIANT* value);

// Copies each stored value that has a text partner and is still valid into values: a stamp of 0
// never expires; another stamp takes the lifespan of the map's fetched item of that key, and a value
// without such an item is left out. S_FALSE when the map has no items and nothing is stored.
HRESULT Fill(const Dictionary& dictionary, DataMapSpec* dataMap, ValueMap* values);

} // namespace CacheStore

} // namespace Kaltrix
