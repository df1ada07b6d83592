// The scripted device that the OID tests read, and how they show what it saw.
#pragma once

#include "datamodel/Dom.h"
#include "kaltdm32.h"
#include "src/Win32/VariantArray.h"
#include "support/FakeDevice.h"
#include <memory>
#include <string>
#include <vector>

namespace OidTest {

inline constexpr wchar_t kProbeOid[] = L"1.3.6.1.2.1.25.3.2.1.3.1";

struct ProviderRelease
{
    void operator()(Kaltrix::OIDProvider* p) const { p->Dispose(); }
};
using Provider = std::unique_ptr<Kaltrix::OIDProvider, ProviderRelease>;

// The text of a VARIANT as a test compares it: "I4:7", "BSTR:x", "EMPTY", or the type number.
inline std::wstring Show(const VARIANT& v)
{
    if (v.vt == VT_EMPTY) {
        return L"EMPTY";
    }
    if (v.vt == VT_I4) {
        return L"I4:" + std::to_wstring(v.lVal);
    }
    if (v.vt == VT_BSTR) {
        return L"BSTR:" + std::wstring(v.bstrVal ? v.bstrVal : L"", v.bstrVal ? SysStringLen(v.bstrVal) : 0);
    }
    return L"VT:" + std::to_wstring(v.vt);
}

// The device's SNMP calls as "op oid" lines ("multi a,b" for a multi-get).
inline std::vector<std::wstring> Calls(const FakeHost::FakeDevice& device)
{
    std::vector<std::wstring> out;
    for (const auto& call : device.MibCalls()) {
        std::wstring line = call.op + L" " + call.oid;
        for (std::size_t i = 0; i < call.oids.size(); ++i) {
            line += (i ? L"," : L"") + call.oids[i];
        }
        out.push_back(line);
    }
    return out;
}

// A device that speaks SNMP, and every reference the library took on it given back at the end.
class DeviceTest : public DomTest::ComTest
{
protected:
    DeviceTest() { device_.SetOidText(kProbeOid, L"Printer"); }
    void TearDown() override
    {
        EXPECT_EQ(device_.LiveMibConnections(), 0) << "a MIB connection was not given back";
        EXPECT_EQ(device_.AddressReferences(), 1) << "an address reference was not given back";
    }

    FakeHost::FakeDevice device_;
};

} // namespace OidTest
