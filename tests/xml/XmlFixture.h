// What the device XML tests share: a scripted device, COM on the test thread, and reading a value
// through the buffer protocol of the providers.
#pragma once

#include <windows.h>

#include "Kaltrix/IXMLProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "src/Win32/ComApartment.h"
#include "support/FakeDevice.h"
#include <gtest/gtest.h>
#include <string>

namespace XmlTest {

// One read through the buffer protocol.
struct Read
{
    HRESULT result = E_UNEXPECTED;
    DWORD length = 0xFFFF;
    std::wstring text;
};

// Asks once without a buffer for the length, then with exactly that many characters.
inline Read ReadValue(Kaltrix::IXMLProvider* provider, const wchar_t* resource, const wchar_t* xpath,
                      BOOL useCache = TRUE, ULONG lifespan = 0)
{
    Read read;
    read.result = provider->GetValue(resource, xpath, nullptr, 0, &read.length, useCache, lifespan);
    if (read.result != E_OUTOFMEMORY) {
        return read;
    }
    std::wstring buffer(read.length, L'#');
    read.result =
        provider->GetValue(resource, xpath, buffer.data(), read.length, &read.length, useCache, lifespan);
    if (read.result == S_OK) {
        read.text.assign(buffer.c_str());
    }
    return read;
}

inline std::wstring Paths(const std::vector<FakeHost::HttpExchange>& exchanges)
{
    std::wstring paths;
    for (const auto& exchange : exchanges) {
        paths += (paths.empty() ? L"" : L" ") + std::to_wstring(exchange.port) + exchange.path;
    }
    return paths;
}

// Every test runs in a COM apartment of the test thread and checks that the device got back
// every reference that the library took.
class DeviceTest : public testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(device_.AddressReferences(), 1) << "the library kept a reference on the address";
        EXPECT_EQ(device_.LiveRequests(), 0) << "a request was not released";
    }

    Win32::ComApartment com_;
    FakeHost::FakeDevice device_;
};

} // namespace XmlTest
