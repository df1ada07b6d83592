/*
 * Builds the collections, maps and entries the cache tests start from, and reads and writes the
 * registry and the spooler directly, so that a test can compare stored bytes without going through
 * the cache under test. Both stores are written by way of Padded, but with the size of the
 * unpadded bytes. Both are read in two calls, the first for the size and the second for the data,
 * and a missing value comes back as nullopt rather than as a test failure.
 */
#include "CacheTestSupport.h"

#include <gtest/gtest.h>
#include <winspool.h>
#include <cstring>

namespace CacheTest {

Ref<TestCollection> NewCollection()
{
    auto* collection = new TestCollection;
    // AddRef comes before the Ref takes over, so that the Dispose in Disposer has a reference to
    // give back.
    collection->AddRef();
    return Ref<TestCollection>(collection);
}

Ref<Kaltrix::DataMapSpec> MapWith(std::initializer_list<ItemDef> items)
{
    Ref<Kaltrix::DataMapSpec> map(Kaltrix::DataMapSpec::CreateDataMapSpec());
    for (const ItemDef& item : items) {
        map->AddDataItemSpec(
            item.name, new Kaltrix::DataItemSpec(item.name, false, item.prefix, item.lifespan, nullptr));
    }
    return map;
}

// Read as the library reads it, to the millisecond, so that no stamp of the library lies before it.
unsigned long long Now()
{
    SYSTEMTIME system;
    GetSystemTime(&system);
    FILETIME now;
    SystemTimeToFileTime(&system, &now);
    // FILETIME counts steps of 100 ns: a second is 10,000,000 of them, as in kSecond. The high
    // half is widened before the shift, which would otherwise lose it.
    return (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

Kaltrix::CacheEntry TextEntry(const wchar_t* text, unsigned long long stamp, unsigned long lifespan)
{
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    Kaltrix::CacheEntry entry(v, stamp, lifespan);
    // The string was allocated here, so it is freed here once the entry is built.
    VariantClear(&v);
    return entry;
}

Kaltrix::CacheEntry NumberEntry(long number, unsigned long long stamp, unsigned long lifespan)
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = number;
    return Kaltrix::CacheEntry(v, stamp, lifespan);
}

std::wstring TextOf(const VARIANT& value)
{
    // SysStringLen keeps zeros inside the text; a null BSTR is reported as not text, not as an
    // empty one.
    return value.vt == VT_BSTR && value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal))
                                                : std::wstring(L"<not text>");
}

std::vector<BYTE> TextBytes(const std::wstring& text, bool terminated)
{
    std::vector<BYTE> bytes((text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    // For L"abc" this copies 8 bytes with the terminator and 6 without; c_str() has the 0 right
    // behind the text, so the longer copy stays in range.
    std::memcpy(bytes.data(), text.c_str(), bytes.size());
    return bytes;
}

std::vector<BYTE> DwordBytes(DWORD number)
{
    // Lowest byte first, as a REG_DWORD lies in memory: 5 gives 05 00 00 00.
    return {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
            static_cast<BYTE>(number >> 24)};
}

namespace {

// The system completes a REG_SZ that lacks its 0 when the character after its end is 0, so the
// bytes are handed over with a character of their own behind them.
std::vector<BYTE> Padded(const std::vector<BYTE>& bytes)
{
    std::vector<BYTE> padded(bytes);
    padded.push_back('X');
    padded.push_back(0);
    padded.push_back(0);
    padded.push_back(0);
    return padded;
}

} // namespace

void RegSet(const std::wstring& path, const std::wstring& name, DWORD type, const std::vector<BYTE>& bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const std::vector<BYTE> padded = Padded(bytes);
    // The size is that of bytes, so the padding can be seen behind the end but is not counted as
    // data.
    EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type, padded.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

std::optional<Stored> RegGet(const std::wstring& path, const std::wstring& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    Stored stored{};
    DWORD size = 0;
    std::optional<Stored> result;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &stored.type, nullptr, &size) == ERROR_SUCCESS) {
        stored.bytes.resize(size);
        if (RegQueryValueExW(key, name.c_str(), nullptr, &stored.type, stored.bytes.data(), &size) ==
            ERROR_SUCCESS) {
            stored.bytes.resize(size);
            result = stored;
        }
    }
    RegCloseKey(key);
    return result;
}

bool RegKeyExists(const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

void RegDeleteTree(const std::wstring& path)
{
    // A missing key counts as deleted: the fixture also calls this before a test has made one.
    const LONG error = RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
    EXPECT_TRUE(error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND) << error;
}

TestPrinter::TestPrinter() : SpoolerPrinter(L"Kaltdm Cache Test")
{}

void TestPrinter::Set(const std::wstring& name, DWORD type, const std::vector<BYTE>& bytes) const
{
    std::vector<BYTE> padded = Padded(bytes);
    EXPECT_EQ(SetPrinterDataExW(Handle(), Spooler::kDataKey, name.c_str(), type, padded.data(),
                                static_cast<DWORD>(bytes.size())),
              static_cast<DWORD>(ERROR_SUCCESS));
}

std::optional<Stored> TestPrinter::Get(const std::wstring& name) const
{
    Stored stored{};
    DWORD size = 0;
    // Asked with no buffer, the spooler answers ERROR_MORE_DATA for a value that has data; any
    // other answer counts as no value.
    if (GetPrinterDataExW(Handle(), Spooler::kDataKey, name.c_str(), &stored.type, nullptr, 0, &size) !=
        ERROR_MORE_DATA) {
        return std::nullopt;
    }
    stored.bytes.resize(size);
    if (GetPrinterDataExW(Handle(), Spooler::kDataKey, name.c_str(), &stored.type, stored.bytes.data(), size,
                          &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    stored.bytes.resize(size);
    return stored;
}

} // namespace CacheTest
