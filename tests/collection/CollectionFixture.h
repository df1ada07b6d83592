// What the collection tests share: the library's exported functions as a host finds them, a scripted
// device with the device-side documents of each protocol, the registry and a spooler printer.
#pragma once

#include <windows.h>

#include "Kaltrix/ClientAPI.h"
#include "Kaltrix/DataCollection.h"
#include "Kaltrix/ICacheProvider.h"
#include "src/Win32/ComApartment.h"
#include "src/Win32/Variant.h"
#include "support/FakeDevice.h"
#include "support/SpoolerPrinter.h"
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace CollectionTest {

// The devices are loopback literals. Before a KDXM map is tried, the library asks the device over IPP,
// and its reachability probe is then refused at once by loopback (should anything listen there, the
// fake answers the IPP exchange with 404), where a device on a remote address would cost the probe's
// connect time-outs.
inline constexpr const wchar_t* kDeviceAddress = L"127.0.0.1";

// The exported functions of kaltdm32.dll beside the program, found by their plain names.
struct Exports
{
    decltype(&CreateDataCollectionFromFile) fromFile = nullptr;
    decltype(&CreateDataCollectionFromXML) fromXml = nullptr;
    decltype(&CreateDataCollectionFromDOM) fromDom = nullptr;
    decltype(&CreateDataCollectionFromDataMapSpecsCollection) fromSpecs = nullptr;
    decltype(&GetValueFromSingleRequest) getSingle = nullptr;
    decltype(&SetValueFromSingleRequest) setSingle = nullptr;
    Kaltrix::ICacheProvider* (*createRegCache)(const wchar_t* keyPath) = nullptr;
    Kaltrix::ICacheProvider* (*createPrintDataCache)(HANDLE printer) = nullptr;
};

// Loads the library on first use and keeps it for the program's life.
const Exports& Dll();
// The exports of a library module that the caller loaded.
Exports ExportsOf(HMODULE module);

// Owns one reference on a library object counted through Kaltrix::IDisposable.
template <class T> class Held
{
public:
    Held() = default;
    explicit Held(T* p) : p_(p) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { Reset(); }
    void Reset()
    {
        if (p_) {
            p_->Dispose();
            p_ = nullptr;
        }
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T** Put()
    {
        Reset();
        return &p_;
    }

private:
    T* p_ = nullptr;
};

// One value read from a collection: the result, and the value as text ("<empty>" for VT_EMPTY,
// decimal for integers).
struct Read
{
    HRESULT result = E_UNEXPECTED;
    std::wstring text;
};
Read ReadValue(Kaltrix::DataCollection* collection, const wchar_t* key);

// --- The device's side, per protocol ---
// The serial number the device reports through the protocol; NULL: it reports none.
void ServeKdxm(FakeHost::FakeDevice& device, const wchar_t* serial, const std::string& model = "K-Model");
void ServeWs(FakeHost::FakeDevice& device, const std::wstring& deviceId,
             const std::string& model = "W-Model");
void ServeZvkxml(FakeHost::FakeDevice& device, const wchar_t* serial, const std::string& model = "Z-Model");
void ServeOid(FakeHost::FakeDevice& device, const wchar_t* serial, const std::wstring& model = L"O-Model");
// What the data maps below read: Model, through the map's protocol.
extern const wchar_t kModelOid[];
extern const wchar_t kSerialOid[];

// Data-map documents: a map element for a protocol word ("KDXM", "WS", "ZVKXML", "OID", "IPP"), with
// an item Model (prefix "P") and the static item Map naming the map, and a DataMaps around maps.
std::wstring MapElement(const std::wstring& protocol);
std::wstring DataMaps(const std::vector<std::wstring>& maps);
// Writes text to a new file in the temporary folder; the file is deleted with the object.
class TempFile
{
public:
    TempFile(const std::wstring& stem, const std::string& text);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::wstring& Path() const { return path_; }
    // The file:/// URL of the path.
    std::string Url() const;

private:
    std::wstring path_;
};
std::string Utf8(const std::wstring& text);

// --- The registry under HKEY_LOCAL_MACHINE ---
// A key path of this test run's own, deleted with everything below it when the object ends.
class RegistryRoot
{
public:
    RegistryRoot();
    ~RegistryRoot();
    RegistryRoot(const RegistryRoot&) = delete;
    RegistryRoot& operator=(const RegistryRoot&) = delete;
    const std::wstring& Path() const { return path_; }
    // The names of the subkeys of path below the root, sorted.
    std::vector<std::wstring> Subkeys(const std::wstring& below = L"") const;
    // A REG_SZ or REG_DWORD value as text, or nothing.
    std::optional<std::wstring> Value(const std::wstring& below, const std::wstring& name) const;
    void SetText(const std::wstring& below, const std::wstring& name, const std::wstring& text) const;

private:
    std::wstring path_;
};

// A printer of the spooler, made for one test and deleted after it.
class TestPrinter : public Spooler::SpoolerPrinter
{
public:
    TestPrinter();
    void SetText(const std::wstring& name, const std::wstring& text) const;
    std::optional<std::wstring> Text(const std::wstring& name) const;
};

// Every test runs in a COM apartment of the test thread and checks that the device got back every
// reference that the library took.
class DeviceTest : public testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(device_.AddressReferences(), 1) << "the library kept a reference on the address";
        EXPECT_EQ(device_.LiveRequests(), 0) << "a request was not released";
        EXPECT_EQ(device_.LiveMibConnections(), 0) << "a MIB connection was not released";
    }

    const Exports& dll_ = Dll();
    Win32::ComApartment com_;
    FakeHost::FakeDevice device_{kDeviceAddress};
};

} // namespace CollectionTest
