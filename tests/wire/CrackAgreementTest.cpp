// The splitter gives ordinary printer URIs the parts that the system's URL cracker gives them, asked
// for scheme, host and path with the query left in the path.
#include "src/Wire/PrinterUri.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

namespace {

std::wstring Cracked(const wchar_t* uri)
{
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = 1;
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    if (!InternetCrackUrlW(uri, 0, 0, &parts)) {
        return L"<none> " + std::to_wstring(GetLastError());
    }
    return std::wstring(parts.lpszScheme, parts.dwSchemeLength) + L"|" +
           std::wstring(parts.lpszHostName, parts.dwHostNameLength) + L"|" + std::to_wstring(parts.nPort) +
           L"|" + std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength);
}

std::wstring Split(const wchar_t* uri)
{
    const std::optional<Wire::UriParts> parts = Wire::SplitUri(uri);
    if (!parts) {
        return L"<none>";
    }
    return std::wstring(parts->scheme) + L"|" + std::wstring(parts->host) + L"|" +
           std::to_wstring(parts->port.value_or(0)) + L"|" + std::wstring(parts->path);
}

TEST(CrackAgreement, OrdinaryPrinterUrisSplitAsTheSystemSplitsThem)
{
    for (const wchar_t* uri :
         {L"ipp://10.0.0.5/ipp/print", L"ipps://10.0.0.5:443/ipp/print", L"ipp://10.0.0.5:631/ipp/print",
          L"ipps://10.0.0.5:8443/ipp/print", L"ipp://printer.example/ipp/print?queue=a", L"ipp://10.0.0.5",
          L"ipp://10.0.0.5/ab", L"ipp://[::1]:631/ipp/print", L"ipp://10.0.0.5/ipp/a:8080",
          L"ipps://[fe80::1]:443/ipp/print", L"ipp://10.0.0.5:0631/ipp/print",
          L"ipp://user:pw@10.0.0.5:631/x", L"ipp://10.0.0.5:/ipp/print", L"ipp://10.0.0.5?queue=a",
          L"IPPS://10.0.0.5/ipp/print"}) {
        EXPECT_EQ(Split(uri), Cracked(uri)) << uri;
    }
}

// The cracker gives http and https their default ports; the splitter gives only a written port.
TEST(CrackAgreement, OnlyTheCrackerAddsDefaultPorts)
{
    EXPECT_EQ(Cracked(L"http://10.0.0.5/x"), L"http|10.0.0.5|80|/x");
    EXPECT_EQ(Cracked(L"https://10.0.0.5/x"), L"https|10.0.0.5|443|/x");
    EXPECT_EQ(Split(L"http://10.0.0.5/x"), L"http|10.0.0.5|0|/x");
    EXPECT_EQ(Split(L"https://10.0.0.5/x"), L"https|10.0.0.5|0|/x");
    EXPECT_EQ(Split(L"https://10.0.0.5:80/x"), Cracked(L"https://10.0.0.5:80/x"));
}

} // namespace
