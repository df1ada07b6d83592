#include "src/DataModel/PrintDataCacheProvider.h"

#include "Kaltrix/CacheProviders.h"
#include "logging/Logging.h"
#include "src/DataModel/Boundary.h"
#include <winspool.h>
#include <vector>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

constexpr wchar_t kDataKey[] = L"UBidiData";

class PrinterDataSink final : public CacheStore::Sink
{
public:
    explicit PrinterDataSink(HANDLE printer) : printer_(printer) {}
    LONG Set(const std::wstring& name, DWORD type, const void* data, DWORD size) override
    {
        return static_cast<LONG>(SetPrinterDataExW(printer_, kDataKey, name.c_str(), type,
                                                   static_cast<BYTE*>(const_cast<void*>(data)), size));
    }
    LONG Remove(const std::wstring& name) override
    {
        return static_cast<LONG>(DeletePrinterDataExW(printer_, kDataKey, name.c_str()));
    }

private:
    HANDLE printer_;
};

} // namespace

PrintDataCacheProvider* PrintDataCacheProvider::Create(HANDLE printer)
{
    auto* provider = new PrintDataCacheProvider(printer);
    provider->AddRef();
    return provider;
}

PrintDataCacheProvider::PrintDataCacheProvider(HANDLE printer) : printer_(printer)
{
    TARN_SCOPE(L"Kaltrix::PrintDataCacheProvider::PrintDataCacheProvider");
    InitializeDictionary();
}

void PrintDataCacheProvider::InitializeDictionary()
{
    TARN_SCOPE(L"Kaltrix::PrintDataCacheProvider::InitializeDictionary");
    dictionary_.clear();
    if (printer_ == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD needed = 0;
    DWORD count = 0;
    if (EnumPrinterDataExW(printer_, kDataKey, nullptr, 0, &needed, &count) != ERROR_MORE_DATA ||
        needed == 0) {
        return;
    }
    std::vector<BYTE> buffer(needed);
    if (EnumPrinterDataExW(printer_, kDataKey, buffer.data(), needed, &needed, &count) != ERROR_SUCCESS) {
        return;
    }
    const auto* entries = reinterpret_cast<const PRINTER_ENUM_VALUESW*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        const PRINTER_ENUM_VALUESW& entry = entries[i];
        if (entry.pValueName && (entry.pData || entry.cbData == 0)) {
            CacheStore::Add(dictionary_, entry.pValueName, entry.dwType, entry.pData, entry.cbData);
        }
    }
}

HRESULT PrintDataCacheProvider::GetDataValue(const wchar_t* name, VARIANT* value)
{
    return Boundary::Result([&] { return FindValue(name, value); });
}

HRESULT PrintDataCacheProvider::FindValue(const wchar_t* name, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::PrintDataCacheProvider::GetDataValue");
    return CacheStore::Find(dictionary_, name, value);
}

HRESULT PrintDataCacheProvider::SetDataValue(const wchar_t* name, VARIANT* value, unsigned long long stamp)
{
    return Boundary::Result([&] { return StoreValue(name, value, stamp); });
}

HRESULT PrintDataCacheProvider::StoreValue(const wchar_t* name, VARIANT* value, unsigned long long stamp)
{
    if (!name || !value || value->vt == VT_NULL) {
        return S_FALSE;
    }
    return RegistryWrite(*value, stamp, name);
}

HRESULT PrintDataCacheProvider::SetDataValues(ValueMap* values)
{
    return Boundary::Result([&] { return StoreValues(values); });
}

HRESULT PrintDataCacheProvider::StoreValues(ValueMap* values)
{
    TARN_SCOPE(L"Kaltrix::PrintDataCacheProvider::SetDataValues");
    if (!values) {
        return S_FALSE;
    }
    if (printer_ == INVALID_HANDLE_VALUE) {
        return S_FALSE;
    }
    return CacheStore::ForEachUnexpired(
        *values, [this](const std::wstring& name, const VARIANT& value, unsigned long long stamp) {
            return RegistryWrite(value, stamp, name);
        });
}

HRESULT PrintDataCacheProvider::PopulateFromRegistry(DataMapSpec* dataMap, ValueMap* values)
{
    TARN_SCOPE(L"Kaltrix::PrintDataCacheProvider::PopulateFromRegistry");
    if (!dataMap || dictionary_.empty()) {
        return S_FALSE;
    }
    return FillDataMapSpec(dataMap, values);
}

HRESULT PrintDataCacheProvider::FillDataMapSpec(DataMapSpec* dataMap, ValueMap* values)
{
    TARN_SCOPE(L"Kaltrix::PrintDataCacheProvider::FillDataMapSpec");
    return CacheStore::Fill(dictionary_, dataMap, values);
}

HRESULT PrintDataCacheProvider::RegistryWrite(const VARIANT& value, unsigned long long stamp,
                                              const std::wstring& name)
{
    TARN_SCOPE(L"Kaltrix::PrintDataCacheProvider::RegistryWrite");
    if (name.empty() || printer_ == INVALID_HANDLE_VALUE) {
        return S_FALSE;
    }
    PrinterDataSink sink(printer_);
    const LONG error = CacheStore::Write(sink, name, value, stamp);
    if (error != ERROR_SUCCESS) {
        TARN_LOG(TarnLogging::LogType::Info, L"Printer Registry writing failed with the error = %d ", error);
    }
    return HRESULT_FROM_WIN32(static_cast<unsigned long>(error));
}

} // namespace Kaltrix

KALTDM32_EXTERN_C Kaltrix::ICacheProvider* CreatePrintDataCacheProvider(HANDLE printer)
{
    return Kaltrix::Boundary::Object([&] { return Kaltrix::PrintDataCacheProvider::Create(printer); });
}
