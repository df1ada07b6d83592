#include "src/DataModel/RegCacheProvider.h"

#include "Kaltrix/CacheProviders.h"
#include "logging/Logging.h"
#include "src/DataModel/Boundary.h"
#include <algorithm>
#include <vector>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

class KeySink final : public CacheStore::Sink
{
public:
    explicit KeySink(HKEY key) : key_(key) {}
    LONG Set(const std::wstring& name, DWORD type, const void* data, DWORD size) override
    {
        return RegSetValueExW(key_, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    }
    LONG Remove(const std::wstring& name) override { return RegDeleteValueW(key_, name.c_str()); }

private:
    HKEY key_;
};

// The device key opened for writing, and made with its parents when missing.
LONG CreateDeviceKey(const std::wstring& deviceKey, Win32::RegKey& key)
{
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, deviceKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           key.Put(), nullptr);
}

} // namespace

RegCacheProvider* RegCacheProvider::Create(const wchar_t* keyPath)
{
    auto* provider = new RegCacheProvider(keyPath);
    provider->AddRef();
    return provider;
}

RegCacheProvider::RegCacheProvider(const wchar_t* keyPath)
{
    TARN_SCOPE(L"Kaltrix::RegCacheProvider::RegCacheProvider");
    if (keyPath && *keyPath) {
        keyPath_ = keyPath;
    }
}

const wchar_t* RegCacheProvider::GetKeyPath() const
{
    return keyPath_ ? keyPath_->c_str() : nullptr;
}

std::wstring RegCacheProvider::DeviceKeyPath(const std::wstring& serialNumber,
                                             const std::wstring& protocol) const
{
    if (!keyPath_ || serialNumber.empty()) {
        return {};
    }
    // The whole serial names one key: a backslash would start a subkey, and a NUL would end the path.
    std::wstring serialKey = serialNumber;
    std::replace(serialKey.begin(), serialKey.end(), L'\\', L'_');
    std::replace(serialKey.begin(), serialKey.end(), L'\0', L'_');
    return *keyPath_ + L'\\' + serialKey + L'\\' + protocol;
}

HRESULT RegCacheProvider::GetDataValue(const wchar_t* name, VARIANT* value)
{
    return Boundary::Result([&] { return FindValue(name, value); });
}

HRESULT RegCacheProvider::FindValue(const wchar_t* name, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::RegCacheProvider::GetDataValue");
    return CacheStore::Find(dictionary_, name, value);
}

HRESULT RegCacheProvider::SetDataValue(const wchar_t* name, VARIANT* value, unsigned long long stamp)
{
    return Boundary::Result([&] { return StoreValue(name, value, stamp); });
}

HRESULT RegCacheProvider::StoreValue(const wchar_t* name, VARIANT* value, unsigned long long stamp)
{
    TARN_SCOPE(L"Kaltrix::RegCacheProvider::SetDataValue");
    const std::wstring deviceKey = DeviceKeyPath(serialNumber_, protocol_);
    if (!name || !value || deviceKey.empty()) {
        return S_FALSE;
    }
    Win32::RegKey key;
    if (const LONG error = CreateDeviceKey(deviceKey, key); error != ERROR_SUCCESS) {
        TARN_LOG(TarnLogging::LogType::Info, L"RegCreateKeyEx failed with error code =%ld", error);
        return S_FALSE;
    }
    return RegistryWrite(key.Get(), name, *value, stamp);
}

HRESULT RegCacheProvider::SetDataValues(ValueMap* values)
{
    return Boundary::Result([&] { return StoreValues(values); });
}

HRESULT RegCacheProvider::StoreValues(ValueMap* values)
{
    TARN_SCOPE(L"Kaltrix::RegCacheProvider::SetDataValues");
    const auto tied = collectionKeys_.find(values);
    if (!values || tied == collectionKeys_.end()) {
        return S_FALSE;
    }
    const std::wstring deviceKey = std::move(tied->second);
    collectionKeys_.erase(tied);
    Win32::RegKey key;
    if (const LONG error = CreateDeviceKey(deviceKey, key); error != ERROR_SUCCESS) {
        TARN_LOG(TarnLogging::LogType::Info, L"RegCreateKeyEx failed with error code =%ld", error);
        return S_FALSE;
    }
    return CacheStore::ForEachUnexpired(
        *values, [&](const std::wstring& name, const VARIANT& value, unsigned long long stamp) {
            return RegistryWrite(key.Get(), name, value, stamp);
        });
}

HRESULT RegCacheProvider::PopulateFromRegistry(DataMapSpec* dataMap, ValueMap* values,
                                               const std::wstring& serialNumber, const std::wstring& protocol)
{
    TARN_SCOPE(L"Kaltrix::RegCacheProvider::PopulateFromRegistry");
    // Everything is read and copied before the provider changes, so running out of memory leaves it
    // tied to the device it had.
    std::wstring serial = serialNumber;
    std::wstring kind = protocol;
    CacheStore::Dictionary dictionary;
    const std::wstring deviceKey = DeviceKeyPath(serial, kind);
    HRESULT result = S_FALSE;
    if (values && !deviceKey.empty()) {
        Win32::RegKey key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, deviceKey.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS) {
            ReadDictionary(key.Get(), dictionary);
            result = CacheStore::Fill(dictionary, dataMap, values);
        }
        std::wstring tie = deviceKey;
        collectionKeys_.insert_or_assign(values, std::move(tie));
    } else if (values) {
        collectionKeys_.erase(values);
    }
    serialNumber_.swap(serial);
    protocol_.swap(kind);
    dictionary_.swap(dictionary);
    return result;
}

void RegCacheProvider::ReadDictionary(HKEY key, CacheStore::Dictionary& dictionary)
{
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    std::vector<wchar_t> name(longestName + 1);
    std::vector<BYTE> data(longestData + 1);
    for (DWORD index = 0; index < count; ++index) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        // A value that changed since the key was measured, or cannot be read, is skipped.
        if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size) ==
            ERROR_SUCCESS) {
            CacheStore::Add(dictionary, std::wstring(name.data(), nameLength), type, data.data(), size);
        }
    }
}

HRESULT RegCacheProvider::FillDataMapSpec(DataMapSpec* dataMap, ValueMap* values)
{
    TARN_SCOPE(L"Kaltrix::RegCacheProvider::FillDataMapSpec");
    return CacheStore::Fill(dictionary_, dataMap, values);
}

HRESULT RegCacheProvider::RegistryWrite(HKEY key, const std::wstring& name, const VARIANT& value,
                                        unsigned long long stamp)
{
    TARN_SCOPE(L"Kaltrix::RegCacheProvider::RegistryWrite");
    if (name.empty() || !key) {
        return S_FALSE;
    }
    KeySink sink(key);
    const LONG error = CacheStore::Write(sink, name, value, stamp);
    if (error != ERROR_SUCCESS) {
        TARN_LOG(TarnLogging::LogType::Info, L"Registry writing failed with the error = %d ", error);
    }
    return HRESULT_FROM_WIN32(static_cast<unsigned long>(error));
}

} // namespace Kaltrix

KALTDM32_EXTERN_C Kaltrix::ICacheProvider* CreateRegCacheProvider(const wchar_t* keyPath)
{
    return Kaltrix::Boundary::Object([&] { return Kaltrix::RegCacheProvider::Create(keyPath); });
}
