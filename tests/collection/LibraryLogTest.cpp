// What the library writes to its log while it makes collections, and its report of the collections
// that a host leaks when it unloads the library: read from the log files of a child run of this
// program.
#include "CollectionFixture.h"
#include "support/ChildRun.h"
#include "support/ProductLibrary.h"

#include <thread>

using namespace CollectionTest;
using namespace ChildRun;

namespace {

// Lines that contain second right after a line that contains first.
std::size_t CountFollowing(const std::vector<std::wstring>& lines, const std::wstring& first,
                           const std::wstring& second)
{
    std::size_t count = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        count +=
            lines[i - 1].find(first) != std::wstring::npos && lines[i].find(second) != std::wstring::npos;
    }
    return count;
}

// What the child does. It runs only when the parent test starts it.
TEST(LibraryLogChild, DISABLED_MakeCollectionsAndLeakOne)
{
    HMODULE module = LoadLibraryW(ProductLibrary::Path().c_str());
    ASSERT_TRUE(module);
    const Exports dll = ExportsOf(module);
    TempFile file(L"maps.xml", Utf8(DataMaps({MapElement(L"WS"), MapElement(L"OID")})));
    {
        FakeHost::FakeDevice device(L"192.0.2.30", true);
        ServeWs(device, L"SN:W;");
        ServeOid(device, L"O");
        device.NetAddress()->bWebServicePortAvailable = FALSE;
        Held<Kaltrix::DataCollection> collection;
        EXPECT_EQ(dll.fromFile(device.Address(), file.Path().c_str(), collection.Put(), nullptr), S_OK);
        EXPECT_EQ(ReadValue(collection.Get(), L"Map").text, L"OID");
        collection.Reset();
        device.NetAddress()->bWebServicePortAvailable = TRUE;

        std::thread([&] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            Held<Kaltrix::DataCollection> other;
            EXPECT_EQ(dll.fromFile(device.Address(), file.Path().c_str(), other.Put(), nullptr), S_OK);
            other.Reset();
            CoUninitialize();
        }).join();
    }
    // The leaked collection holds its OID provider and its data map: three objects.
    static FakeHost::FakeDevice leakedDevice;
    ServeOid(leakedDevice, L"L");
    Kaltrix::DataCollection* leaked = nullptr;
    EXPECT_EQ(dll.fromXml(leakedDevice.Address(), DataMaps({MapElement(L"OID")}).c_str(), &leaked, nullptr),
              S_OK);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(LibraryLog, SkipsAndComFailuresAreLoggedAndEachLeakedObjectIsReportedOnce)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring stem =
        std::wstring(folder) + L"kalt-collection-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring dataModelLog = stem + L"-dm.log";
    const std::wstring utilsLog = stem + L"-utils.log";
    DeleteFileW(dataModelLog.c_str());
    DeleteFileW(utilsLog.c_str());
    {
        const std::wstring root = L"Software\\Vendral\\Tarn\\Logging";
        CreatedKey rootKey(HKEY_CURRENT_USER, root);
        CreatedKey exeKey(HKEY_CURRENT_USER, root + L"\\test_collection.exe");
        CreatedKey dataModel(HKEY_CURRENT_USER, root + L"\\test_collection.exe\\KaltrixDM");
        CreatedKey utils(HKEY_CURRENT_USER, root + L"\\test_collection.exe\\Utils");
        dataModel.LogTo(dataModelLog, 0x10 | 0x80 | 0x400); // info, error, entry
        utils.LogTo(utilsLog, 0x80);                        // error
        ASSERT_EQ(RunSelf(L"--gtest_also_run_disabled_tests --gtest_filter=LibraryLogChild.*"), 0u);
    }
    const auto dataModelLines = ReadLines(dataModelLog);
    const auto utilsLines = ReadLines(utilsLog);
    DeleteFileW(dataModelLog.c_str());
    DeleteFileW(utilsLog.c_str());
    ASSERT_FALSE(dataModelLines.empty()) << "the child wrote no log";

    EXPECT_EQ(CountContaining(dataModelLines, L"Skipping the WSPrint DataModel, webservice port not created. "
                                              L"bWebServicePortAvailable = FALSE"),
              1u);
    // The collection's constructor logs its own CoInitialize too: these are the file function's, the
    // first line of its scope.
    const std::wstring fileFunction = L"(->) DataCollectionImpl::CreateFromFile";
    EXPECT_EQ(CountFollowing(dataModelLines, fileFunction, L"(##) CoInitialize returned 80010106"), 1u)
        << "the file function on a thread of the multithreaded apartment";
    EXPECT_EQ(CountFollowing(dataModelLines, fileFunction, L"(##) CoInitialize Passed"), 1u)
        << "the file function on a fresh thread";
    EXPECT_EQ(CountContaining(utilsLines, L"remains in object set with ref count of 1"), 3u)
        << "the leaked collection, its provider and its data map";
    EXPECT_EQ(CountContaining(utilsLines, L"remains in object set"), 3u);
}

} // namespace
