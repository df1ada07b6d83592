/*
 * Looks up the two creation functions in the loaded library by their plain names, creates one
 * cache with each and takes it through its reference count down to zero.
 */
#include "Kaltrix/ICacheProvider.h"
#include "support/ProductLibrary.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(CacheExports, TheLibraryExportsBothCreationFunctionsUnderPlainNames)
{
    ProductLibrary::Loaded library;
    ASSERT_TRUE(library) << GetLastError();
    using RegCreate = Kaltrix::ICacheProvider* (*)(const wchar_t*);
    using PrintDataCreate = Kaltrix::ICacheProvider* (*)(HANDLE);
    auto createReg = library.Find<RegCreate>("CreateRegCacheProvider");
    auto createPrintData = library.Find<PrintDataCreate>("CreatePrintDataCacheProvider");
    ASSERT_TRUE(createReg);
    ASSERT_TRUE(createPrintData);

    for (Kaltrix::ICacheProvider* cache :
         {createReg(L"Software\\Kaltdm Tests\\Unused"), createPrintData(INVALID_HANDLE_VALUE)}) {
        ASSERT_TRUE(cache);
        VARIANT value;
        VariantInit(&value);
        // Neither cache has been given a device or a printer to load from, so no name is found.
        EXPECT_EQ(cache->GetDataValue(L"Anything", &value), S_FALSE);
        // Answering 2 shows that creation left exactly one reference.
        EXPECT_EQ(cache->AddRef(), 2);
        EXPECT_EQ(cache->Dispose(), 1);
        EXPECT_EQ(cache->Dispose(), 0); // the creation's one reference was the caller's
    }
}

} // namespace
