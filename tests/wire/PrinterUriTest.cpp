// Splitting printer URIs: scheme, host, port and path, and the port taken out of a URI.
#include "src/Wire/PrinterUri.h"
#include <gtest/gtest.h>

namespace {

// The parts as one text, "scheme|host|port text|port|path", or "<none>".
std::wstring Parts(std::wstring_view uri)
{
    const std::optional<Wire::UriParts> parts = Wire::SplitUri(uri);
    if (!parts) {
        return L"<none>";
    }
    const std::wstring port = parts->port ? std::to_wstring(*parts->port) : L"-";
    return std::wstring(parts->scheme) + L"|" + std::wstring(parts->host) + L"|" +
           std::wstring(parts->portText) + L"|" + port + L"|" + std::wstring(parts->path);
}

TEST(SplitUri, GivesSchemeHostPortAndPathWithItsQuery)
{
    const struct
    {
        const wchar_t* uri;
        const wchar_t* parts;
    } cases[] = {
        {L"ipp://10.0.0.5/ipp/print", L"ipp|10.0.0.5||-|/ipp/print"},
        {L"ipps://10.0.0.5:8443/ipp/print", L"ipps|10.0.0.5|8443|8443|/ipp/print"},
        {L"ipp://10.0.0.5:631", L"ipp|10.0.0.5|631|631|"},
        {L"ipp://printer.example:0631/ipp/print", L"ipp|printer.example|0631|631|/ipp/print"},
        {L"ipp://10.0.0.5:/ipp/print", L"ipp|10.0.0.5||-|/ipp/print"},
        {L"ipp://10.0.0.5/ipp/print?queue=a&x=1#top", L"ipp|10.0.0.5||-|/ipp/print?queue=a&x=1#top"},
        {L"ipp://10.0.0.5?queue=a", L"ipp|10.0.0.5||-|?queue=a"},
        {L"IPPS://user:secret@10.0.0.5:443/ipp/print", L"IPPS|10.0.0.5|443|443|/ipp/print"},
        {L"ipp:///ipp/print", L"ipp|||-|/ipp/print"},
        {L"ipp://10.0.0.5:65535/x", L"ipp|10.0.0.5|65535|65535|/x"},
        {L"ipp://10.0.0.5:0/x", L"ipp|10.0.0.5|0|0|/x"},
        // Only the authority has a port: a ":" in the path or the query is none.
        {L"ipp://10.0.0.5/ipp/a:8080", L"ipp|10.0.0.5||-|/ipp/a:8080"},
        {L"ipp://10.0.0.5:631/res/a:8080/x", L"ipp|10.0.0.5|631|631|/res/a:8080/x"},
        {L"ipp://10.0.0.5/print?at=host:99", L"ipp|10.0.0.5||-|/print?at=host:99"},
        // A bracketed IPv6 literal has a port only after its "]".
        {L"ipp://[::1]/ipp/print", L"ipp|[::1]||-|/ipp/print"},
        {L"ipp://[::1]:631/ipp/print", L"ipp|[::1]|631|631|/ipp/print"},
        {L"ipps://[fe80::1%25eth0]:8443/ipp/print", L"ipps|[fe80::1%25eth0]|8443|8443|/ipp/print"},
        {L"ipp://[2001:db8::631]/ipp/print", L"ipp|[2001:db8::631]||-|/ipp/print"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parts(c.uri), c.parts) << c.uri;
    }
}

TEST(SplitUri, RefusesWhatIsNoUri)
{
    for (const wchar_t* uri :
         {L"", L"ipp", L"ipp:", L"ipp:/x", L"ipp:10.0.0.5/x", L"10.0.0.5/ipp/print", L"://10.0.0.5/x",
          L"1pp://10.0.0.5/x", L"i p://10.0.0.5/x", L"ipp://[::1/x", L"ipp://[::1]x/y", L"ipp://[::1]]:631/x",
          L"ipp://10.0.0.5:abc/x", L"ipp://10.0.0.5:65536/x", L"ipp://10.0.0.5:-1/x",
          L"ipp://10.0.0.5:631:632/x", L"ipp://fe80::1/ipp/print", L"ipp://10.0.0.5: 631/x"}) {
        EXPECT_EQ(Parts(uri), L"<none>") << uri;
    }
}

TEST(SplitUri, ReadsTextsOfAnyLengthInOnePiece)
{
    const std::wstring path = L"/" + std::wstring(200000, L'a') + L":" + std::wstring(1000, L'9');
    EXPECT_EQ(Parts(L"ipp://10.0.0.5" + path), L"ipp|10.0.0.5||-|" + path);
    EXPECT_EQ(Parts(L"ipp://10.0.0.5:" + std::wstring(100000, L'0') + L"631/x"),
              L"ipp|10.0.0.5|" + std::wstring(100000, L'0') + L"631|631|/x");
    EXPECT_EQ(Parts(L"ipp://10.0.0.5:" + std::wstring(100000, L'9') + L"/x"), L"<none>");
    EXPECT_EQ(Parts(L"ipp://[" + std::wstring(100000, L':') + L"]/x"),
              L"ipp|[" + std::wstring(100000, L':') + L"]||-|/x");
}

TEST(ExtractPort, TakesTheAuthoritysPortOutAndLeavesThePathAlone)
{
    const struct
    {
        const wchar_t* uri;
        const wchar_t* port; // nullptr: none
        const wchar_t* withoutPort;
    } cases[] = {
        {L"ipps://10.0.0.5:8443/ipp/print", L"8443", L"ipps://10.0.0.5/ipp/print"},
        {L"ipp://10.0.0.5/ipp/print", nullptr, L"ipp://10.0.0.5/ipp/print"},
        {L"ipp://10.0.0.5:631/a:631/b", L"631", L"ipp://10.0.0.5/a:631/b"},
        {L"ipp://10.0.0.5/ipp/a:b", nullptr, L"ipp://10.0.0.5/ipp/a:b"},
        {L"ipp://[::1]/ipp/print", nullptr, L"ipp://[::1]/ipp/print"},
        {L"ipp://[::1]:631/ipp/print", L"631", L"ipp://[::1]/ipp/print"},
        {L"ipp://10.0.0.5:/ipp/print", L"", L"ipp://10.0.0.5/ipp/print"},
        {L"ipp://10.0.0.5:631?x=1", L"631", L"ipp://10.0.0.5?x=1"},
        {L"ipp://10.0.0.5:631", L"631", L"ipp://10.0.0.5"},
        {L"ipp://u:p@10.0.0.5:631/x", L"631", L"ipp://u:p@10.0.0.5/x"},
        {L"not a uri:631/x", nullptr, L"not a uri:631/x"},
        {L"", nullptr, L""},
    };
    for (const auto& c : cases) {
        const Wire::PortSplit split = Wire::ExtractPort(c.uri);
        EXPECT_EQ(split.portText.has_value(), c.port != nullptr) << c.uri;
        if (c.port && split.portText) {
            EXPECT_EQ(*split.portText, c.port) << c.uri;
        }
        EXPECT_EQ(split.withoutPort, c.withoutPort) << c.uri;
    }
}

} // namespace
