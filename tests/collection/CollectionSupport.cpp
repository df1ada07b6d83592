/*
 * Builds the inputs the collection tests hand to the library and reads back what it produced. The
 * library's exports are looked up once and shared by the tests as a table of function pointers.
 * The Serve functions load a fake device with replies, and MapElement writes data maps whose
 * queries match those replies, so a path, element or OID changed on one side must change on the
 * other. Temporary files, registry keys and printer data give the library real storage; the file
 * and registry classes clear theirs up when they are destroyed, so they must outlive the use under
 * test.
 */
#include "CollectionFixture.h"
#include "support/ProductLibrary.h"

#include <winspool.h>
#include <algorithm>

namespace CollectionTest {

using FakeHost::HttpAnswer;

// ServeOid stores answers under these two OIDs and the OID map of MapElement asks for the first,
// so both sides take it from here.
const wchar_t kModelOid[] = L"1.3.6.1.2.1.25.3.2.1.3.1";
const wchar_t kSerialOid[] = L"1.3.6.1.2.1.43.5.1.1.17.1";

namespace {

// GetProcAddress hands out a generic function pointer; a detour through void* casts it.
template <class F> void Find(HMODULE module, const char* name, F* slot)
{
    *slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

// Find deduces each function type from the field it fills; nothing checks that the export really
// has that signature. An export that is absent leaves a null pointer, which Dll() tests for.
Exports ExportsOf(HMODULE module)
{
    Exports e;
    Find(module, "CreateDataCollectionFromFile", &e.fromFile);
    Find(module, "CreateDataCollectionFromXML", &e.fromXml);
    Find(module, "CreateDataCollectionFromDOM", &e.fromDom);
    Find(module, "CreateDataCollectionFromDataMapSpecsCollection", &e.fromSpecs);
    Find(module, "GetValueFromSingleRequest", &e.getSingle);
    Find(module, "SetValueFromSingleRequest", &e.setSingle);
    Find(module, "CreateRegCacheProvider", &e.createRegCache);
    Find(module, "CreatePrintDataCacheProvider", &e.createPrintDataCache);
    return e;
}

// The static is filled on the first call, once even if threads race for it, and the module is
// never freed, so the pointers hold until the process ends. A load failure is reported in the test
// that happens to call first; later calls just return the same table.
const Exports& Dll()
{
    static const Exports exports = [] {
        HMODULE module = LoadLibraryW(ProductLibrary::Path().c_str());
        // EXPECT and not ASSERT, because a fatal assertion returns void and this lambda must
        // return an Exports.
        EXPECT_TRUE(module) << "kaltdm32.dll not found beside the program: " << GetLastError();
        Exports e = module ? ExportsOf(module) : Exports{};
        EXPECT_TRUE(e.fromFile && e.fromXml && e.fromDom && e.fromSpecs && e.getSingle && e.setSingle &&
                    e.createRegCache && e.createPrintDataCache)
            << "an export is missing";
        return e;
    }();
    return exports;
}

// Turns a value into text so that tests compare strings. An empty variant becomes "<empty>", which
// keeps it apart from an empty string, and an unforeseen type shows its number: VT_BOOL, which is
// 11, gives "<type 11>".
Read ReadValue(Kaltrix::DataCollection* collection, const wchar_t* key)
{
    Read read;
    Win32::Variant value;
    read.result = collection->GetValue(key, value.Get(), 0);
    // Compared with S_OK and not through SUCCEEDED, so S_FALSE also returns early with the text
    // left as Read starts it.
    if (read.result != S_OK) {
        return read;
    }
    if (value->vt == VT_EMPTY) {
        read.text = L"<empty>";
    } else if (value->vt == VT_BSTR) {
        // By COM convention a null BSTR is a string of length zero.
        read.text = value->bstrVal ? value->bstrVal : L"";
    } else if (value->vt == VT_I4 || value->vt == VT_INT) {
        read.text = std::to_wstring(value->lVal);
    } else {
        read.text = L"<type " + std::to_wstring(value->vt) + L">";
    }
    return read;
}

std::string Utf8(const std::wstring& text)
{
    std::string out;
    // The first call measures and the second converts. Passing the length explicitly keeps the
    // terminator out of the result; for an empty text the call returns 0 and the string stays
    // empty.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    out.resize(size);
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

// Two replies are needed: the map names a resource type, and the discovery tree ties that type to
// the path that holds the values. A null serial leaves its element out altogether instead of
// sending an empty one.
void ServeKdxm(FakeHost::FakeDevice& device, const wchar_t* serial, const std::string& model)
{
    device.Serve(
        8080, L"/DevMgmt/DiscoveryTree.xml",
        HttpAnswer::Ok("<t xmlns:dd=\"urn:d\"><r><dd:ResourceType>kdxm:vendralKdxmProductConfigDyn"
                       "</dd:ResourceType><dd:ResourceURI>/ProductConfigDyn.xml</dd:ResourceURI></r></t>"));
    const std::string serialElement = serial ? "<dd:SerialNumber>" + Utf8(serial) + "</dd:SerialNumber>" : "";
    device.Serve(
        8080, L"/ProductConfigDyn.xml",
        HttpAnswer::Ok("<c xmlns:dd=\"urn:d\">" + serialElement + "<dd:Model>" + model + "</dd:Model></c>"));
}

// The serial has no element of its own here; it travels inside the device id, as in "SN:W1;".
void ServeWs(FakeHost::FakeDevice& device, const std::wstring& deviceId, const std::string& model)
{
    device.Serve(3910, L"/device",
                 HttpAnswer::Ok("<e xmlns:wprt=\"urn:p\"><wprt:DeviceId>" + Utf8(deviceId) +
                                "</wprt:DeviceId><wprt:Model>" + model + "</wprt:Model></e>"));
}

// The path is the same text that MapElement puts into the URI of a ZVKXML item.
void ServeZvkxml(FakeHost::FakeDevice& device, const wchar_t* serial, const std::string& model)
{
    const std::string serialElement =
        serial ? "<ProductSerialNumber>" + Utf8(serial) + "</ProductSerialNumber>" : "";
    device.Serve(80, L"/vendral/device/product_information.xml",
                 HttpAnswer::Ok("<p>" + serialElement + "<Model>" + model + "</Model></p>"));
}

void ServeOid(FakeHost::FakeDevice& device, const wchar_t* serial, const std::wstring& model)
{
    device.SetOidText(kModelOid, model);
    // With a null serial the OID is never set, so the device has no text for it.
    if (serial) {
        device.SetOidText(kSerialOid, serial);
    }
}

// Each map carries a static item "Map" whose value is the protocol itself. With several maps in
// one document, reading "Map" therefore tells which one the library chose, while "P:Model" tells
// what the device answered.
std::wstring MapElement(const std::wstring& protocol)
{
    const std::wstring staticItem = L"<StaticDataItem Name=\"Map\">" + protocol + L"</StaticDataItem>";
    if (protocol == L"OID") {
        return L"<OIDDataMap><DataItem Name=\"Model\" Prefix=\"P\" OID=\"" + std::wstring(kModelOid) +
               L"\" LifeSpan=\"600\"/>" + staticItem + L"</OIDDataMap>";
    }
    if (protocol == L"IPP") {
        return L"<IPPDataMap><DataItem Name=\"Model\" Prefix=\"P\"/>" + staticItem + L"</IPPDataMap>";
    }
    // The KDXM query is the default: a protocol other than those tested for here keeps it, with
    // its own name in the Protocol attribute.
    std::wstring uri = L"kdxm:vendralKdxmProductConfigDyn";
    std::wstring xpath = L"//dd:Model";
    if (protocol == L"WS") {
        uri = L"urn:vendral:imaging:con:service:device:DeviceService";
        xpath = L"//wprt:Model";
    } else if (protocol == L"ZVKXML") {
        uri = L"/vendral/device/product_information.xml";
        xpath = L"//Model";
    }
    return L"<XMLDataMap Protocol=\"" + protocol + L"\"><DataItem Name=\"Model\" Prefix=\"P\" URI=\"" + uri +
           L"\" XPath=\"" + xpath + L"\" LifeSpan=\"600\"/>" + staticItem + L"</XMLDataMap>";
}

// The maps keep the order of the vector; an empty vector gives a DataMaps element without
// children.
std::wstring DataMaps(const std::vector<std::wstring>& maps)
{
    std::wstring text = L"<DataMaps>";
    for (const auto& map : maps) {
        text += map;
    }
    return text + L"</DataMaps>";
}

TempFile::TempFile(const std::wstring& stem, const std::string& text)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    static int made = 0;
    // The process id separates parallel runs and the counter separates files of one run that share
    // a stem, as in "kalt-collection-1234-1-maps.xml". GetTempPathW ends the folder with a
    // backslash, so none is added.
    path_ = std::wstring(folder) + L"kalt-collection-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++made) + L"-" + stem;
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // Opened without sharing, so the file must be closed before the library can read it.
    CloseHandle(file);
}

TempFile::~TempFile()
{
    DeleteFileW(path_.c_str());
}

std::string TempFile::Url() const
{
    std::string url = "file:///" + Utf8(path_);
    std::replace(url.begin(), url.end(), '\\', '/');
    return url;
}

// --- Registry ---

RegistryRoot::RegistryRoot()
{
    static int made = 0;
    path_ = L"Software\\Kaltdm Tests\\Collection " + std::to_wstring(GetCurrentProcessId()) + L"." +
            std::to_wstring(++made);
    // Clears what an earlier process with the same id may have left. The key is not created here;
    // that is left to SetText or to the code under test.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
}

RegistryRoot::~RegistryRoot()
{
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, path_.c_str());
}

namespace {

std::wstring Below(const std::wstring& root, const std::wstring& below)
{
    // An empty path means the root itself, without a trailing backslash.
    return below.empty() ? root : root + L"\\" + below;
}

} // namespace

// A key that cannot be opened gives an empty list, the same as a key without subkeys. The names
// are sorted so that comparisons do not depend on the order of enumeration.
std::vector<std::wstring> RegistryRoot::Subkeys(const std::wstring& below) const
{
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Below(path_, below).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return names;
    }
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // In and out: the call reads it as the buffer size and overwrites it with the length of
        // the name, so it must be reset on each turn.
        DWORD chars = 256;
        if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, chars);
    }
    RegCloseKey(key);
    std::sort(names.begin(), names.end());
    return names;
}

// A DWORD comes back in decimal and other types are read as text. A missing key, a missing name
// and data too large for the buffer all give nullopt.
std::optional<std::wstring> RegistryRoot::Value(const std::wstring& below, const std::wstring& name) const
{
    BYTE data[1024] = {};
    // One zeroed character is held back, so data of a type stored without a terminator still ends
    // within the buffer.
    DWORD size = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, Below(path_, below).c_str(), name.c_str(), RRF_RT_ANY, &type, data,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    if (type == REG_DWORD) {
        return std::to_wstring(*reinterpret_cast<DWORD*>(data));
    }
    return std::wstring(reinterpret_cast<wchar_t*>(data));
}

void RegistryRoot::SetText(const std::wstring& below, const std::wstring& name,
                           const std::wstring& text) const
{
    HKEY key = nullptr;
    // A fatal assertion leaves the function here, before the null key could be used.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, Below(path_, below).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and counts the terminator: "abc" is stored as 8 bytes.
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// --- Spooler ---

TestPrinter::TestPrinter() : SpoolerPrinter(L"Kaltdm Collection Test")
{}

void TestPrinter::SetText(const std::wstring& name, const std::wstring& text) const
{
    // The spooler call takes a non-const pointer, hence the cast, and returns its error code
    // directly instead of through GetLastError.
    EXPECT_EQ(SetPrinterDataExW(Handle(), Spooler::kDataKey, name.c_str(), REG_SZ,
                                reinterpret_cast<BYTE*>(const_cast<wchar_t*>(text.c_str())),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              static_cast<DWORD>(ERROR_SUCCESS));
}

std::optional<std::wstring> TestPrinter::Text(const std::wstring& name) const
{
    // As in RegistryRoot::Value, the last character of the zeroed buffer is withheld from the call
    // and ends the text.
    BYTE data[1024] = {};
    DWORD size = 0;
    DWORD type = 0;
    if (GetPrinterDataExW(Handle(), Spooler::kDataKey, name.c_str(), &type, data,
                          sizeof(data) - sizeof(wchar_t), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(reinterpret_cast<wchar_t*>(data));
}

} // namespace CollectionTest
