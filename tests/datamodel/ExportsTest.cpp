// The data-model classes are exported from the library as whole classes.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

namespace {

// Builds a full path beside the test program, so that LoadLibrary does not search other folders:
// C:\t\run.exe gives C:\t\kaltdm32.dll.
std::wstring LibraryPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/")) + L"\\kaltdm32.dll";
}

} // namespace

TEST(DataModelExports, EveryClassExportsItsVirtualTableAndTypeInformation)
{
    HMODULE module = LoadLibraryW(LibraryPath().c_str());
    ASSERT_NE(module, nullptr);
    for (const std::string name : {"KlxDataItem", "DataItemSpec", "XMLDataItemSpec", "OIDDataItemSpec",
                                   "NextOIDDataItemSpec", "OIDGetDataItemsSpec", "IPPDataItemSpec",
                                   "StaticDataItemSpec", "DataMapSpec", "DataMapSpecCollection"}) {
        // Each name follows its length in the Itanium C++ scheme: DataMapSpec has 11 letters and
        // gives N7Kaltrix11DataMapSpecE.
        const std::string mangled = "N7Kaltrix" + std::to_string(name.size()) + name + "E";
        EXPECT_NE(GetProcAddress(module, ("_ZTV" + mangled).c_str()), nullptr) << name;
        EXPECT_NE(GetProcAddress(module, ("_ZTI" + mangled).c_str()), nullptr) << name;
    }
    // A mangled name includes the parameter types, so changing a signature makes the lookup fail.
    // The K in the second name marks a const method.
    EXPECT_NE(GetProcAddress(module, "_ZN7Kaltrix11DataMapSpec17CreateDataMapSpecEP11IXMLDOMNode"), nullptr);
    EXPECT_NE(GetProcAddress(module, "_ZNK7Kaltrix11KlxDataItem12ConvertValueE10tagVARIANT"), nullptr);
    FreeLibrary(module);
}
