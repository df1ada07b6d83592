// The provider creation functions as a host finds them in the library: by undecorated name.
#include "XmlFixture.h"
#include "Kaltrix/KDXMProvider.h"
#include "Kaltrix/WSProvider.h"

using namespace XmlTest;
using FakeHost::HttpAnswer;

namespace {

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

struct Library
{
    Library() : module(LoadLibraryW((ProgramFolder() + L"\\kaltdm32.dll").c_str())) {}
    ~Library()
    {
        if (module) {
            FreeLibrary(module);
        }
    }
    template <class F> F Find(const char* name) const
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    HMODULE module;
};

using CreateKdxm = Kaltrix::KDXMProvider* (*)(Kaltrix::Address*);
using CreateWs = Kaltrix::WSProvider* (*)(Kaltrix::Address*);

class ExportedFunctionsTest : public DeviceTest
{};

TEST_F(ExportedFunctionsTest, HostsCreateProvidersThroughTheLibrary)
{
    Library library;
    ASSERT_NE(library.module, nullptr) << "kaltdm32.dll not found beside the program";
    auto createKdxm = library.Find<CreateKdxm>("CreateKDXMProvider");
    auto createWs = library.Find<CreateWs>("CreateWSProvider");
    ASSERT_NE(createKdxm, nullptr);
    ASSERT_NE(createWs, nullptr);

    device_.Serve(8080, L"/DevMgmt/DiscoveryTree.xml",
                  HttpAnswer::Ok("<t xmlns:dd=\"urn:d\"><r><dd:ResourceType>kdxm:vendralKdxmProductConfigDyn"
                                 "</dd:ResourceType><dd:ResourceURI>/c.xml</dd:ResourceURI></r></t>"));
    device_.Serve(8080, L"/c.xml", HttpAnswer::Ok("<c><s>S-1</s></c>"));
    device_.Serve(3910, L"/device",
                  HttpAnswer::Ok("<e xmlns:wprt=\"urn:p\"><wprt:DeviceId>MFG:X;</wprt:DeviceId></e>"));

    auto kdxm = TarnUtils::CDisposableRef<Kaltrix::KDXMProvider>::Adopt(createKdxm(device_.Address()));
    ASSERT_TRUE(kdxm);
    EXPECT_EQ(ReadValue(kdxm.Get(), L"kdxm:vendralKdxmProductConfigDyn", L"//s").text, L"S-1");
    auto ws = TarnUtils::CDisposableRef<Kaltrix::WSProvider>::Adopt(createWs(device_.Address()));
    ASSERT_TRUE(ws);
    EXPECT_EQ(ReadValue(ws.Get(), L"urn:a:device:DeviceService", L"//wprt:DeviceId").text, L"MFG:X;");
    EXPECT_EQ(device_.AddressReferences(), 3);
    EXPECT_EQ(createKdxm(nullptr), nullptr);
    EXPECT_EQ(createWs(nullptr), nullptr);
}

} // namespace
