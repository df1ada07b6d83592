// The library's export table: the host interface classes are there for hosts to derive from, and
// nothing of the library's inner classes or of the C++ runtime is.
#include <gtest/gtest.h>
#include <windows.h>
#include <set>
#include <string>

namespace {

std::wstring LibraryPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/")) + L"\\kaltdm32.dll";
}

std::set<std::string> ExportedNames(HMODULE module)
{
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::set<std::string> names;
    if (entry.VirtualAddress == 0) {
        return names;
    }
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        names.insert(reinterpret_cast<const char*>(base + nameOffsets[i]));
    }
    return names;
}

std::string Mangled(const std::string& className)
{
    return "7Kaltrix" + std::to_string(className.size()) + className;
}

TEST(Exports, HostInterfaceClassesExportTheirSpecialMembersVirtualTablesAndTypeInformation)
{
    HMODULE module = LoadLibraryW(LibraryPath().c_str());
    ASSERT_NE(module, nullptr);
    const auto names = ExportedNames(module);
    FreeLibrary(module);

    for (const char* className : {"Address", "HTTPRequest", "HTTPResponse", "MIBConnection", "Stream",
                                  "Notifier", "TarnNetAddress", "TarnHTTPRequestEx"}) {
        const std::string name = Mangled(className);
        for (const std::string& symbol :
             {"_ZN" + name + "C1Ev", "_ZN" + name + "C2Ev", "_ZN" + name + "C1ERKS0_",
              "_ZN" + name + "aSERKS0_", "_ZN" + name + "D1Ev", "_ZN" + name + "D0Ev", "_ZTVN" + name + "E",
              "_ZTIN" + name + "E"}) {
            EXPECT_EQ(names.count(symbol), 1u) << symbol << " is not exported";
        }
    }
}

TEST(Exports, NothingOfTheLibrarysInnerClassesOrTheRuntimeIsExported)
{
    HMODULE module = LoadLibraryW(LibraryPath().c_str());
    ASSERT_NE(module, nullptr);
    const auto names = ExportedNames(module);
    FreeLibrary(module);
    ASSERT_FALSE(names.empty());
    // The counting interfaces are abstract with nothing out of line, so each side has its own copy.
    const char* const inner[] = {"9TarnUtils", "11TarnLogging", "5Win32",  "11IDisposable",
                                 "_ZNSt",      "_ZSt",          "__cxxabi"};
    for (const auto& name : names) {
        for (const char* part : inner) {
            EXPECT_EQ(name.find(part), std::string::npos) << name;
        }
    }
}

} // namespace
