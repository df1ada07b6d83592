// The registry cache: values of a data collection kept under HKEY_LOCAL_MACHINE, in one subkey per
// device serial number and protocol below the caller's key path.
#pragma once

#include "Kaltrix/ICacheProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "src/DataModel/CacheStore.h"
#include "src/Win32/RegKey.h"
#include <optional>
#include <string>

namespace Kaltrix {

class DataMapSpec;

// Several collections may share one provider, each with a device key of its own: the key is tied to
// a collection's value map when the collection is created (PopulateFromRegistry) and used by that
// collection alone, until its values are written back (SetDataValues). A collection without a serial
// number is tied to no key: it neither loads nor stores. Used by one thread at a time.
class RegCacheProvider : public TarnUtils::CCountedObject<ICacheProvider>
{
public:
    // With one reference for the caller. A NULL or empty key path gives a provider that stores and
    // loads nothing.
    static RegCacheProvider* Create(const wchar_t* keyPath);

    RegCacheProvider(const RegCacheProvider&) = delete;
    RegCacheProvider& operator=(const RegCacheProvider&) = delete;

    // From the values read by the last PopulateFromRegistry; S_FALSE when there is none.
    HRESULT GetDataValue(const wchar_t* name, VARIANT* value) override;
    // Writes one value under the device key of the most recent PopulateFromRegistry. S_FALSE without
    // a key path or serial number, or when the key cannot be made; S_OK otherwise.
    HRESULT SetDataValue(const wchar_t* name, VARIANT* value, unsigned long long stamp) override;
    // Writes the unexpired entries of a collection's value map under the key tied to it, and unties
    // it. S_FALSE for a map tied to no key (no key path, no serial number, or unknown), or when the
    // key cannot be made.
    HRESULT SetDataValues(ValueMap* values) override;

    // For the collection creation.
    //
    // The key path, or NULL when the provider has none; then no serial number need be read.
    const wchar_t* GetKeyPath() const;
    // Ties a new collection's value map to the key of the device's serial number (as read for this
    // collection, empty when it could not be read) and the data map's protocol word, then reloads the
    // stored values from that key and copies those still valid into values. Call it once for each
    // collection, after the serial number has been read. S_FALSE when nothing could be read.
    HRESULT PopulateFromRegistry(DataMapSpec* dataMap, ValueMap* values, const std::wstring& serialNumber,
                                 const std::wstring& protocol);
    // The serial number and protocol of the most recent PopulateFromRegistry.
    const std::wstring& GetSerialNumber() const { return serialNumber_; }
    const std::wstring& GetProtocol() const { return protocol_; }
    // The subkey under HKEY_LOCAL_MACHINE for a device: key path, serial number (a backslash in it
    // becomes "_", so that it stays one key name) and protocol. Empty without key path or serial number.
    std::wstring DeviceKeyPath(const std::wstring& serialNumber, const std::wstring& protocol) const;

private:
    // The bodies of the three cache operations, run through the boundary.
    HRESULT FindValue(const wchar_t* name, VARIANT* value);
    HRESULT StoreValue(const wchar_t* name, VARIANT* value, unsigned long long stamp);
    HRESULT StoreValues(ValueMap* values);
    explicit RegCacheProvider(const wchar_t* keyPath);
    ~RegCacheProvider() override = default;

    HRESULT FillDataMapSpec(DataMapSpec* dataMap, ValueMap* values);
    void ReadDictionary(HKEY key, CacheStore::Dictionary& dictionary);
    // S_OK when written, S_FALSE when there is nothing to write (no name or no key), else the
    // failure of the write, which is logged.
    HRESULT RegistryWrite(HKEY key, const std::wstring& name, const VARIANT& value, unsigned long long stamp);

    CacheStore::Dictionary dictionary_;
    std::optional<std::wstring> keyPath_;
    std::wstring protocol_;
    std::wstring serialNumber_;
    // The device key of each live collection, by its value map.
    std::map<const ValueMap*, std::wstring> collectionKeys_;
};

} // namespace Kaltrix
