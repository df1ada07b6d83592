// The text rules of provider creation: scheme types, USB port names, the built printer URI, the
// check of a caller's URI and the choice from "printer-uri-supported".
#include "src/Wire/PrinterUriRules.h"
#include <gtest/gtest.h>

namespace {

using Wire::SchemeType;

TEST(SchemeTypeOf, TestsPrefixesCaseSensitivelyLongerFirst)
{
    const struct
    {
        const wchar_t* uri;
        SchemeType type;
    } cases[] = {
        {L"ipps://10.0.0.5/ipp/print", SchemeType::Ipps},
        {L"ipp://10.0.0.5/ipp/print", SchemeType::Ipp},
        {L"ippx://10.0.0.5/x", SchemeType::Ipp},
        {L"https://x", SchemeType::Https},
        {L"http://x", SchemeType::Http},
        {L"IPP://x", SchemeType::Other},
        {L"ftp://x", SchemeType::Other},
        {L"ip", SchemeType::Other},
        {L"", SchemeType::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wire::SchemeTypeOf(c.uri), c.type) << c.uri;
    }
    EXPECT_EQ(static_cast<int>(SchemeType::Http), 0);
    EXPECT_EQ(static_cast<int>(SchemeType::Ipps), 3);
}

TEST(IsUsbPortName, IsUsbAndThreeDigitsOtherThan000)
{
    for (const wchar_t* name : {L"USB001", L"USB999", L"USB010"}) {
        EXPECT_TRUE(Wire::IsUsbPortName(name)) << name;
    }
    for (const wchar_t* name : {L"USB000", L"usb001", L"USB0012", L"USB01", L"xUSB001", L"USB00a", L"USB",
                                L"", L"USB\u0661\u0662\u0663", L"10.0.0.5"}) {
        EXPECT_FALSE(Wire::IsUsbPortName(name)) << name;
    }
}

TEST(BuildPrinterUri, JoinsSchemeAuthorityAndResource)
{
    const struct
    {
        const wchar_t* host;
        const wchar_t* port;
        bool secure;
        const char* uri;
    } cases[] = {
        {L"10.0.0.5", L"631", false, "ipp://10.0.0.5:631/ipp/print"},
        {L"10.0.0.5", L"", false, "ipp://10.0.0.5/ipp/print"},
        {L"10.0.0.5", L"443", true, "ipps://10.0.0.5:443/ipp/print"},
        {L"USB001", L"631", false, "ipp://localhost:80/ipp/print"},
        {L"USB000", L"", false, "ipp://USB000/ipp/print"},
        {L"fe80::1", L"631", false, "ipp://fe80::1:631/ipp/print"},
        {L"[fe80::1]", L"631", true, "ipps://[fe80::1]:631/ipp/print"},
        {L"h\u0141", L"", false, "ipp://hA/ipp/print"}, // each character keeps its low 8 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wire::BuildPrinterUri(Wire::PrinterUriAuthority(c.host, c.port), "/ipp/print", c.secure),
                  c.uri)
            << c.host;
    }
    EXPECT_EQ(Wire::BuildPrinterUri("10.0.0.5", "", false), "ipp://10.0.0.5");
}

TEST(CheckPrinterUri, AllowsPorts631And443AndPathsOfFourCharacters)
{
    using Wire::PrinterUriCheck;
    const struct
    {
        const wchar_t* uri;
        PrinterUriCheck check;
    } cases[] = {
        {L"ipp://10.0.0.5/ipp/print", PrinterUriCheck::Ok},
        {L"ipp://10.0.0.5:631/ipp/print", PrinterUriCheck::Ok},
        {L"ipps://10.0.0.5:443/ipp/print", PrinterUriCheck::Ok},
        {L"ipp://10.0.0.5/abc", PrinterUriCheck::Ok},
        {L"ipp://10.0.0.5/ab?", PrinterUriCheck::Ok},
        {L"ipp://[::1]/ipp/print", PrinterUriCheck::Ok}, // no port: the "1" is part of the address
        {L"ipp://10.0.0.5/ipp/a:8080", PrinterUriCheck::Ok},
        {L"ipps://10.0.0.5:8443/ipp/print", PrinterUriCheck::UnknownPort},
        {L"ipp://10.0.0.5:0/ipp/print", PrinterUriCheck::UnknownPort},
        {L"ipp://10.0.0.5:9100", PrinterUriCheck::UnknownPort},
        {L"ipp://10.0.0.5", PrinterUriCheck::NoPath},
        {L"ipp://10.0.0.5:631", PrinterUriCheck::NoPath},
        {L"ipp://10.0.0.5/ab", PrinterUriCheck::ShortPath},
        {L"ipp://10.0.0.5/", PrinterUriCheck::ShortPath},
    };
    for (const auto& c : cases) {
        const std::optional<Wire::UriParts> parts = Wire::SplitUri(c.uri);
        ASSERT_TRUE(parts) << c.uri;
        EXPECT_EQ(Wire::CheckPrinterUri(*parts), c.check) << c.uri;
    }
}

// The choice as "uri|reason|port text|port to set", or "<none>".
std::wstring Choose(std::wstring_view list, bool secure, std::wstring_view addressPort)
{
    const std::optional<Wire::SupportedUriChoice> choice =
        Wire::ChooseSupportedUri(list, secure, addressPort);
    if (!choice) {
        return L"<none>";
    }
    static const wchar_t* const reasons[] = {L"only", L"first-ipp", L"port-matched", L"first-ipps"};
    return choice->uri + L"|" + reasons[static_cast<int>(choice->reason)] + L"|" + choice->portText + L"|" +
           choice->portToSet.value_or(L"-");
}

TEST(ChooseSupportedUri, PicksByTheCreationsSecurityAndTheAddressPort)
{
    const wchar_t* const both = L"ipp://p/ipp/print,ipps://p:443/ipp/print";
    const struct
    {
        const wchar_t* list;
        bool secure;
        const wchar_t* addressPort;
        const wchar_t* choice;
    } cases[] = {
        {both, false, L"631", L"ipp://p/ipp/print|first-ipp||-"},
        {both, true, L"443", L"ipps://p:443/ipp/print|port-matched|443|-"},
        {both, true, L"631", L"ipps://p:443/ipp/print|first-ipps|443|443"},
        {L"ipp://p/a,ipps://p/b,ipps://p:631/c", true, L"631", L"ipps://p:631/c|port-matched|631|-"},
        {L"ipp://p/a,ipps://p/b,ipps://p:8443/c", true, L"", L"ipps://p/b|port-matched||-"},
        {L"ipp://p/a,ipps://p/b,ipps://p:8443/c", true, L"443", L"ipps://p/b|first-ipps||631"},
        {L"ipps://p/a,http://p/b", false, L"631", L"<none>"},
        {L"ipp://p/a,http://p/b", true, L"631", L"<none>"},
        {L"ipps://p/ipp/print", false, L"631", L"ipps://p/ipp/print|only||-"},
        {L"ipps://p:8443/ipp/print", true, L"631", L"ipps://p:8443/ipp/print|only|8443|-"},
        {L"http://p/ipp/print", false, L"631", L"http://p/ipp/print|only||-"},
        {L",,ipp://p/ipp/print,", false, L"631", L"ipp://p/ipp/print|only||-"},
        {L"", false, L"631", L"<none>"},
        {L",,,", true, L"631", L"<none>"},
        // A secure creation never takes a URI that is not "ipps", also when it is the only one.
        {L"ipp://p/ipp/print", true, L"631", L"<none>"},
        {L"ipp://p:631/ipp/print", true, L"631", L"<none>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Choose(c.list, c.secure, c.addressPort), c.choice) << c.list << L" secure " << c.secure;
    }
}

} // namespace
