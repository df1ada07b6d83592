// What the cache tests share: a minimal data mapper, owners for counted objects, the clock, and
// direct access to the stores (the registry and a real spooler printer) to see the stored bytes.
#pragma once

#include "Kaltrix/DataItemSpec.h"
#include "Kaltrix/DataMapSpec.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "src/DataModel/DataCollectionImpl.h"
#include "support/SpoolerPrinter.h"
#include <windows.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CacheTest {

// The smallest concrete mapper: a value map and nothing to fetch.
class TestCollection : public TarnUtils::CCountedObject<Kaltrix::DataCollectionImpl>
{
public:
    std::wstring GetDataMapName() override { return L"Test map"; }
    Kaltrix::ValueMap& Values() { return values_; }
    HRESULT ComResult() const { return com_.Result(); }
    Kaltrix::ICacheProvider* Cache() const { return cache_; }
};

// Gives back one reference when it goes.
struct Disposer
{
    template <class T> void operator()(T* object) const { object->Dispose(); }
};
template <class T> using Ref = std::unique_ptr<T, Disposer>;

// A new collection, holding the one reference of its creation.
Ref<TestCollection> NewCollection();
// An empty map with fetched items, each given as (prefix or NULL, name, lifespan).
struct ItemDef
{
    const wchar_t* prefix;
    const wchar_t* name;
    unsigned long lifespan;
};
Ref<Kaltrix::DataMapSpec> MapWith(std::initializer_list<ItemDef> items);

constexpr unsigned long long kSecond = 10000000ULL;
// The current UTC time as a FILETIME.
unsigned long long Now();

Kaltrix::CacheEntry TextEntry(const wchar_t* text, unsigned long long stamp, unsigned long lifespan);
Kaltrix::CacheEntry NumberEntry(long number, unsigned long long stamp, unsigned long lifespan);
std::wstring TextOf(const VARIANT& value);

// One stored value as the store holds it.
struct Stored
{
    DWORD type;
    std::vector<BYTE> bytes;
};
std::vector<BYTE> TextBytes(const std::wstring& text, bool terminated = true);
std::vector<BYTE> DwordBytes(DWORD number);

// The registry under HKEY_LOCAL_MACHINE.
void RegSet(const std::wstring& path, const std::wstring& name, DWORD type, const std::vector<BYTE>& bytes);
std::optional<Stored> RegGet(const std::wstring& path, const std::wstring& name);
bool RegKeyExists(const std::wstring& path);
void RegDeleteTree(const std::wstring& path);

// A printer of the spooler, made for one test and deleted after it.
class TestPrinter : public Spooler::SpoolerPrinter
{
public:
    TestPrinter();
    void Set(const std::wstring& name, DWORD type, const std::vector<BYTE>& bytes) const;
    std::optional<Stored> Get(const std::wstring& name) const;
};

} // namespace CacheTest
