// The KDXM provider: resource types resolved through the device's discovery tree on port 8080.
#include "XmlFixture.h"
#include "Kaltrix/KDXMProvider.h"

using namespace XmlTest;
using FakeHost::HttpAnswer;

namespace {

const wchar_t kTree[] = L"/DevMgmt/DiscoveryTree.xml";
// Spelled a second time, in narrow characters, in kConfigResource; the two must stay equal or the
// lookups by type find nothing.
const wchar_t kConfigType[] = L"kdxm:vendralKdxmProductConfigDyn";

// Binds the prefixes dt and dd that Resource uses, so the text from Resource is namespace-correct
// only inside this element.
std::string Tree(const std::string& resources)
{
    return "<dt:DiscoveryTree xmlns:dt=\"urn:test:tree\" xmlns:dd=\"urn:test:dd\">" + resources +
           "</dt:DiscoveryTree>";
}

std::string Resource(const std::string& type, const std::string& uri)
{
    return "<dt:Resource><dd:ResourceURI>" + uri + "</dd:ResourceURI><dd:ResourceType>" + type +
           "</dd:ResourceType></dt:Resource>";
}

// The entry a probe looks for. A tree without it gives no provider, so the tests that need one
// include it even when they read something else.
const std::string kConfigResource =
    Resource("kdxm:vendralKdxmProductConfigDyn", "/DevMgmt/ProductConfigDyn.xml");

class KDXMProviderTest : public DeviceTest
{
protected:
    // The tree is served first because CreateKDXMProvider fetches it during the call. The check is
    // not fatal: after a failed probe the caller gets an empty reference.
    TarnUtils::CDisposableRef<Kaltrix::KDXMProvider> Create(const std::string& tree)
    {
        device_.Serve(8080, kTree, HttpAnswer::Ok(tree));
        auto provider =
            TarnUtils::CDisposableRef<Kaltrix::KDXMProvider>::Adopt(CreateKDXMProvider(device_.Address()));
        EXPECT_TRUE(provider);
        return provider;
    }
};

TEST_F(KDXMProviderTest, ADeviceWithoutTheProductConfigurationGivesNoProvider)
{
    struct Case
    {
        const char* name;
        HttpAnswer tree;
    };
    const Case cases[] = {
        {"other types only", HttpAnswer::Ok(Tree(Resource("kdxm:Other", "/DevMgmt/Other.xml")))},
        {"not XML", HttpAnswer::Ok("<html>")},
        {"404", HttpAnswer::Status(404)},
        {"no answer", HttpAnswer::TransportFailure(12029)},
    };
    for (const Case& c : cases) {
        // Serving the same port and path again replaces the previous answer, so each case meets
        // its own tree.
        device_.Serve(8080, kTree, c.tree);
        EXPECT_EQ(CreateKDXMProvider(device_.Address()), nullptr) << c.name;
        // The one reference left is the fixture's own; a failed probe must give back whatever it
        // took on the address.
        EXPECT_EQ(device_.AddressReferences(), 1) << c.name;
    }
    EXPECT_EQ(CreateKDXMProvider(nullptr), nullptr);
}

TEST_F(KDXMProviderTest, TypesResolveThroughTheTreeFetchedOnce)
{
    // The wanted entry stands second, so a lookup that took the first resource would fetch
    // /DevMgmt/Other.xml and fail.
    auto provider = Create(Tree(Resource("kdxm:Other", "/DevMgmt/Other.xml") + kConfigResource));
    EXPECT_EQ(provider->GetPort(), 8080);
    device_.Serve(8080, L"/DevMgmt/ProductConfigDyn.xml",
                  HttpAnswer::Ok("<c><serial>S1</serial><m>M</m></c>"));

    EXPECT_EQ(ReadValue(provider.Get(), kConfigType, L"//serial", TRUE, 5).text, L"S1");
    wchar_t buffer[8] = {};
    DWORD length = 0;
    // FALSE bypasses the kept document, hence the second fetch of ProductConfigDyn.xml in the list
    // below; the tree is still not fetched again.
    EXPECT_EQ(provider->GetValue(kConfigType, L"//m", buffer, 8, &length, FALSE, 5), S_OK);
    EXPECT_STREQ(buffer, L"M");
    EXPECT_EQ(
        Paths(device_.Exchanges()),
        L"8080/DevMgmt/DiscoveryTree.xml 8080/DevMgmt/ProductConfigDyn.xml 8080/DevMgmt/ProductConfigDyn.xml")
        << "the tree is read from the probe's document whatever the caller's cache settings";
}

TEST_F(KDXMProviderTest, PathsAreFetchedAsTheyStandAndUnknownTypesAsPaths)
{
    auto provider = Create(Tree(kConfigResource));
    device_.Serve(8080, L"/Direct.xml", HttpAnswer::Ok("<d>direct</d>"));
    // This path has no leading slash. Port and path are joined as they are, which gives
    // 8080kdxm:Unlisted in the list below.
    device_.Serve(8080, L"kdxm:Unlisted", HttpAnswer::Ok("<u>as path</u>"));
    EXPECT_EQ(ReadValue(provider.Get(), L"/Direct.xml", L"/d").text, L"direct");
    EXPECT_EQ(ReadValue(provider.Get(), L"kdxm:Unlisted", L"/u").text, L"as path");
    EXPECT_EQ(Paths(device_.Exchanges()),
              L"8080/DevMgmt/DiscoveryTree.xml 8080/Direct.xml 8080kdxm:Unlisted");
    EXPECT_EQ(ReadValue(provider.Get(), nullptr, L"/d").result, E_FAIL);
    EXPECT_EQ(ReadValue(provider.Get(), L"/Direct.xml", nullptr).result, E_FAIL);
}

TEST_F(KDXMProviderTest, AResourcePathLongerThanTheFirstBufferIsResolvedWhole)
{
    // 9 + 300 + 4 = 313 characters, or 314 with the terminator. Only the whole path is served, so
    // a shortened one would not find the document.
    const std::string longPath = "/DevMgmt/" + std::string(300, 'p') + ".xml";
    auto provider = Create(Tree(kConfigResource + Resource("kdxm:Long", longPath)));
    device_.Serve(8080, std::wstring(longPath.begin(), longPath.end()), HttpAnswer::Ok("<l>long</l>"));
    EXPECT_EQ(ReadValue(provider.Get(), L"kdxm:Long", L"/l").text, L"long");
}

TEST_F(KDXMProviderTest, ResourceUriUsesTheBufferProtocol)
{
    auto provider = Create(Tree(kConfigResource));
    DWORD length = 0;
    // With no buffer the call fails but still reports the size: 29 characters and the terminator
    // make 30.
    EXPECT_EQ(provider->GetResourceURI(kConfigType, nullptr, 0, &length, 0), E_OUTOFMEMORY);
    EXPECT_EQ(length, 30u);
    // Filled with a visible character, so the comparison below holds only if the call writes the
    // terminator too.
    std::wstring buffer(length, L'#');
    EXPECT_EQ(provider->GetResourceURI(kConfigType, buffer.data(), length, &length, 0), S_OK);
    EXPECT_STREQ(buffer.c_str(), L"/DevMgmt/ProductConfigDyn.xml");
    // An unlisted type is S_FALSE here, whereas GetValue goes on to use it as a path.
    EXPECT_EQ(provider->GetResourceURI(L"kdxm:Unlisted", buffer.data(), length, &length, 0), S_FALSE);
    // The single exchange is the probe's fetch of the tree; resolving a type does not fetch the
    // resource it names.
    EXPECT_EQ(device_.Exchanges().size(), 1u);
}

} // namespace
