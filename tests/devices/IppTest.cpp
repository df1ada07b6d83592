// The IPP print provider, IPP data maps and the certificate provider against ippeveprinter.
// Print jobs belong in a file of their own beside this one (PrintTest.cpp): the printers keep every
// document in $KALT_DEVICE_SPOOL/631 and /443, so a job can be compared byte for byte with what was
// sent.
#include "DeviceSupport.h"
#include <vector>

namespace DeviceTest {
namespace {

// Reads printer attributes directly and through XML data maps, and pins the printer's certificate.
// This Provider overload takes the URI itself, so a test can pair any scheme and port, which the
// Printer table does not allow; the self-signed flags go only to the secure kind. Each test makes
// its own address. The registry test reads through a cached collection, lets it go, and then
// inspects the stored keys with the plain registry API.
Held<Kaltrix::IPPProvider> Provider(KaltHost::NetAddress* address, bool secure, const wchar_t* uri)
{
    return Held<Kaltrix::IPPProvider>(secure ? CreateSecureIPPPrintProvider(address, uri, kSelfSigned)
                                             : CreateIPPPrintProvider(address, uri));
}

TEST(Ipp, ReadsValuesAlternativesAndCollectionPathsOverIppAndIpps)
{
    // An ipps URI without a port goes to 443 here, so 631 is written out to try TLS on the port
    // that also takes plain ipp.
    const struct
    {
        bool secure;
        const wchar_t* uri;
    } printers[] = {
        {false, L"ipp://127.0.0.1/ipp/print"},
        {true, L"ipps://127.0.0.1:631/ipp/print"},
        {true, L"ipps://127.0.0.1/ipp/print"}, // the TLS port
    };
    for (const auto& printer : printers) {
        auto address = Address();
        auto provider = Provider(address.Get(), printer.secure, printer.uri);
        ASSERT_TRUE(provider) << printer.uri;
        // With _OR_ the first name that the printer has wins: printer-info hides the location,
        // while the unknown attribute falls through to Room 101.
        const struct
        {
            const char* name;
            // Media sizes are in hundredths of a millimetre: 21590 is 215.9 mm or 8.5 inches.
            // Indexes start at 0, so [1] is the second entry, 355.6 mm or 14 inches long.
            std::wstring text;
        } cases[] = {
            {"printer-make-and-model", kPrinterModel},
            {"printer-info_OR_printer-location", L"Demo Printer 100"},
            {"no-such-attribute_OR_printer-location", kLocation},
            {"media-col-default[0].media-size.x-dimension", L"21590"},
            {"media-col-database[1].media-size.y-dimension", L"35560"},
        };
        for (const auto& c : cases) {
            const Read read = ReadIpp(provider.Get(), c.name);
            EXPECT_EQ(read.result, S_OK) << printer.uri << " " << c.name;
            EXPECT_EQ(read.text, c.text) << printer.uri << " " << c.name;
        }
    }
}

TEST(Ipp, AnIppMapKeepsItsValuesInTheRegistryCacheUnderThePrinterUuid)
{
    const wchar_t root[] = L"SOFTWARE\\kaltdm32-device-tests";
    // Keys left by an interrupted run could be the ones found below, so the tree goes first.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, root);
    auto address = Address();
    {
        // Declared before the collection, so it is given back after it. Both are gone when the
        // scope ends, and the checks below see only what stayed in the registry.
        Held<Kaltrix::ICacheProvider> cache(CreateRegCacheProvider(root));
        auto collection =
            Collect(address.Get(),
                    L"<DataMaps><IPPDataMap><IPPParams Name=\"p\" ResourceURI=\"/ipp/print\"/>"
                    L"<DataItem Name=\"Model\" Prefix=\"P\" AttributeID=\"printer-make-and-model\" "
                    L"Command=\"\" JobURI=\"\" LifeSpan=\"600\"/></IPPDataMap></DataMaps>",
                    cache.Get());
        ASSERT_TRUE(collection);
        // The key is the item's Prefix and Name joined by a colon; the registry value below has
        // the same name.
        const Read read = ReadValue(collection.Get(), L"P:Model");
        EXPECT_EQ(read.text, kPrinterModel);
    }
    auto provider = Provider(address.Get(), false, L"ipp://127.0.0.1/ipp/print");
    ASSERT_TRUE(provider);
    std::wstring uuid = ReadIpp(provider.Get(), "printer-uuid").text;
    ASSERT_FALSE(uuid.empty());
    HKEY devices = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, root, 0, KEY_READ, &devices), ERROR_SUCCESS);
    wchar_t name[256] = {};
    // Counted in characters, while RegGetValueW below takes its size in bytes.
    DWORD length = 256;
    ASSERT_EQ(RegEnumKeyExW(devices, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    // The attribute starts with "urn:uuid:", so a search accepts a key named with or without that
    // prefix.
    EXPECT_NE(uuid.find(name), std::wstring::npos) << "the device's key is its printer-uuid";
    wchar_t value[256] = {};
    DWORD size = sizeof value;
    EXPECT_EQ(RegGetValueW(devices, (std::wstring(name) + L"\\IPP").c_str(), L"P:Model", RRF_RT_REG_SZ,
                           nullptr, value, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, kPrinterModel);
    // A registry key lives on until its last handle is closed, so this comes before the delete.
    RegCloseKey(devices);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, root);
}

TEST(Ipp, ADataCollectionOnASecureAddressReadsOverIpps)
{
    auto address = Address();
    // Must precede the collection: the map names only a path, so the choice of TLS has to come
    // from the address.
    address->SetSecure(true);
    auto collection = Collect(
        address.Get(), L"<DataMaps><IPPDataMap><IPPParams Name=\"p\" ResourceURI=\"/ipp/print\"/>"
                       L"<DataItem Name=\"Model\" Prefix=\"P\" AttributeID=\"printer-make-and-model\" "
                       L"Command=\"Get-Printer-Attributes\" JobURI=\"\"/>"
                       L"<DataItem Name=\"State\" Prefix=\"P\" AttributeID=\"printer-state\" "
                       L"Command=\"Get-Printer-Attributes\" JobURI=\"\" Transient=\"true\">"
                       L"<Conversion Equals=\"3\" Value=\"Idle\"/></DataItem></IPPDataMap></DataMaps>");
    ASSERT_TRUE(collection);
    EXPECT_EQ(ReadValue(collection.Get(), L"P:Model").text, kPrinterModel);
    // An idle printer reports 3, which the Conversion turns into "Idle". One still processing a
    // job reports 4, which has no conversion, and the check would fail.
    EXPECT_EQ(ReadValue(collection.Get(), L"P:State").text, L"Idle");
    EXPECT_TRUE(address->IsSecure());
}

TEST(Ipp, PinsThePrinterCertificateAndReadsItsUuid)
{
    auto address = Address();
    Held<Kaltrix::DeviceX509CertProvider> certificates(CreateDeviceX509CertProvider(address.Get()));
    ASSERT_TRUE(certificates);
    DWORD length = 0;
    // Without a buffer the call only reports the size; the second call fills a buffer of that
    // size.
    certificates->GetDeviceCertificate(nullptr, &length);
    ASSERT_GT(length, 0u);
    std::vector<BYTE> certificate(length);
    ASSERT_EQ(certificates->GetDeviceCertificate(certificate.data(), &length), S_OK);
    // Starts as the opposite of the expected answer, here and before the second match, so a call
    // that leaves it untouched fails the test.
    BOOL matching = FALSE;
    EXPECT_EQ(certificates->VerifyCertBlobMatching(certificate.data(), length, &matching), S_OK);
    EXPECT_TRUE(matching);
    DWORD warnings[8] = {};
    DWORD count = 0;
    EXPECT_EQ(certificates->CheckForCertificateAllSecurityWarnings(warnings, 8, &count), S_OK);
    EXPECT_GE(count, 1u) << "a certificate that the printer signed itself";

    // Another printer's certificate does not match.
    Held<Kaltrix::DeviceX509CertProvider> again(CreateDeviceX509CertProvider(address.Get()));
    std::vector<BYTE> changed = certificate;
    // Flips all bits of the last byte and keeps the length, so a comparison of sizes or leading
    // bytes alone would be caught.
    changed[changed.size() - 1] ^= 0xFF;
    matching = TRUE;
    again->VerifyCertBlobMatching(changed.data(), length, &matching);
    EXPECT_FALSE(matching);

    auto provider = Provider(address.Get(), false, L"ipp://127.0.0.1/ipp/print");
    ASSERT_TRUE(provider);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(ReadIpp(provider.Get(), "printer-uuid").text.rfind(L"urn:uuid:", 0), 0u);
}

} // namespace
} // namespace DeviceTest
