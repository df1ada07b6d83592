#include "Kaltrix/ICacheProvider.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

namespace {

// GetProcAddress hands out a generic function pointer; a detour through void* casts it to the export's type.
template <class F> F Export(HMODULE library, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

std::wstring DllBesideProgram()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + L"kaltdm32.dll";
}

TEST(CacheExports, TheLibraryExportsBothCreationFunctionsUnderPlainNames)
{
    HMODULE library = LoadLibraryW(DllBesideProgram().c_str());
    ASSERT_TRUE(library) << GetLastError();
    using RegCreate = Kaltrix::ICacheProvider* (*)(const wchar_t*);
    using PrintDataCreate = Kaltrix::ICacheProvider* (*)(HANDLE);
    auto createReg = Export<RegCreate>(library, "CreateRegCacheProvider");
    auto createPrintData = Export<PrintDataCreate>(library, "CreatePrintDataCacheProvider");
    ASSERT_TRUE(createReg);
    ASSERT_TRUE(createPrintData);

    for (Kaltrix::ICacheProvider* cache :
         {createReg(L"Software\\Kaltdm Tests\\Unused"), createPrintData(INVALID_HANDLE_VALUE)}) {
        ASSERT_TRUE(cache);
        VARIANT value;
        VariantInit(&value);
        EXPECT_EQ(cache->GetDataValue(L"Anything", &value), S_FALSE);
        EXPECT_EQ(cache->AddRef(), 2);
        EXPECT_EQ(cache->Dispose(), 1);
        EXPECT_EQ(cache->Dispose(), 0); // the creation's one reference was the caller's
    }
    FreeLibrary(library);
}

} // namespace
