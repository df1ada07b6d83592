// The device-information functions as a host reaches them in kaltdm32.dll: by their plain names.
#include "Kaltrix/DeviceInformation.h"
#include "support/ProductLibrary.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Without an address nothing reaches a device, so no network is touched.
TEST(Exports, EachFunctionIsExportedByItsPlainName)
{
    ProductLibrary::Loaded library;
    ASSERT_TRUE(library) << GetLastError();
    auto find = [&library](const char* name) { return library.Find<void*>(name); };
    for (const char* name :
         {"DisposeStringBuffer", "DisposeStringCollection", "DisposeMediaTypesList",
          "DisposeMediaTypesString", "DisposePrinterStringsUri", "DisposeDeviceIDStringItem",
          "DisposeSStringBuffer", "GetDeviceLocaleStringsCollection", "GetMediaTypesList"}) {
        EXPECT_TRUE(find(name)) << name;
    }
    using TwoTexts = HRESULT (*)(Kaltrix::Address*, const wchar_t*, wchar_t**, wchar_t**);
    using Named = HRESULT (*)(Kaltrix::Address*, const wchar_t*, wchar_t**);
    using Unnamed = HRESULT (*)(Kaltrix::Address*, wchar_t**);
    auto* locale = reinterpret_cast<TwoTexts>(find("GetDeviceLocaleStrings"));
    ASSERT_TRUE(locale);
    wchar_t* out = nullptr;
    wchar_t* language = nullptr;
    SetLastError(0);
    EXPECT_EQ(locale(nullptr, L"fr", &out, &language), E_FAIL);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    for (const char* name :
         {"GetPrinterStringsUri", "GetDeviceIDStringItem", "GetIPPPrinterAttributeValue"}) {
        auto* named = reinterpret_cast<Named>(find(name));
        ASSERT_TRUE(named) << name;
        EXPECT_EQ(named(nullptr, L"x", &out), E_FAIL) << name;
    }
    auto* media = reinterpret_cast<Unnamed>(find("GetMediaTypesString"));
    ASSERT_TRUE(media);
    EXPECT_EQ(media(nullptr, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
}

} // namespace
