// Creating a print provider: the request that creation sends, the printer URI it keeps, the URI rules
// of the URI functions and the errors of each.
#include "tests/ipp_provider/ProviderFixture.h"
#include <cstring>
#include <functional>

#pragma push_macro("SetPort")
#undef SetPort

using namespace ProviderFixture;
using Kaltrix::IPPProviderImpl;

namespace {

using Creation = ProviderTest;

// Creation runs twice, with a port on the address and without one. The port text shows up in the
// printer URI only when it is not empty, while the request goes to port 631 both times.
TEST_F(Creation, SendsGetPrinterAttributesForTheAddressAndKeepsTheReply)
{
    struct Case
    {
        const wchar_t* portText;
        const char* printerUri;
    };
    for (const Case& c :
         {Case{L"631", "ipp://127.0.0.1:631/ipp/print"}, Case{L"", "ipp://127.0.0.1/ipp/print"}}) {
        SCOPED_TRACE(c.printerUri);
        // The device keeps its exchanges from one round to the next, so without this the second
        // round would still see the first round's request.
        device.ClearExchanges();
        SetPortText(c.portText);
        Answer(PrinterReply({}, IppBytes::Value(IppBytes::kText, "printer-info", "Second floor")));
        Held provider(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"));
        ASSERT_TRUE(provider);
        const FakeHost::HttpExchange sent = OnlyExchange();
        EXPECT_EQ(sent.port, 631);
        EXPECT_EQ(sent.verb, L"POST");
        EXPECT_EQ(sent.path, L"/ipp/print");
        // operation Get-Printer-Attributes, request-id 100
        EXPECT_EQ(sent.body.substr(0, 8), Bytes({0x02, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x64}));
        EXPECT_TRUE(Contains(sent.body, PrinterUriSent(c.printerUri)));
        // CreateIPPProvider has no parameter for a language or for attributes, so "en" here and
        // "all" below are what creation fills in itself.
        EXPECT_TRUE(
            Contains(sent.body, IppBytes::Value(IppBytes::kLanguage, "attributes-natural-language", "en")));
        EXPECT_TRUE(Contains(sent.body, RequestedAttributes("all")));
        // No printer-uri-supported: the URI the request went to.
        EXPECT_EQ(Impl(provider.Get())->PrinterUri(),
                  std::wstring(c.printerUri, c.printerUri + strlen(c.printerUri)));
        // The resource stays the path that the caller gave. It is not replaced by the full URI
        // built from it.
        EXPECT_EQ(Impl(provider.Get())->ResourceUri(), L"/ipp/print");
        EXPECT_FALSE(Impl(provider.Get())->IsSecure());

        Win32::Variant value;
        EXPECT_EQ(provider->GetValue("printer-info", value.Get(), 1), S_OK);
        EXPECT_EQ(IppBytes::Text(*value.Get()), L"Second floor");
    }
}

// The two extra arguments take the place of the defaults: "de" is sent where the plain creation
// sends "en", and the caller's list where it sends "all".
TEST_F(Creation, CreateIPPProvider2AsksForTheCallersAttributesInTheCallersLanguage)
{
    Answer(PrinterReply({}));
    Held provider(
        Kaltrix::CreateIPPProvider2(device.Address(), "/ipp/print", "de", "printer-uuid,media-ready"));
    ASSERT_TRUE(provider);
    const FakeHost::HttpExchange sent = OnlyExchange();
    EXPECT_TRUE(
        Contains(sent.body, IppBytes::Value(IppBytes::kLanguage, "attributes-natural-language", "de")));
    EXPECT_TRUE(Contains(sent.body, RequestedAttributes("printer-uuid,media-ready")));
}

TEST_F(Creation, AResourceThatIsAWholeUriIsSentAsItIs)
{
    Answer(PrinterReply({}));
    Held provider(Kaltrix::CreateIPPProvider(device.Address(), "ipp://10.0.0.5/ipp/print"));
    ASSERT_TRUE(provider);
    const FakeHost::HttpExchange sent = OnlyExchange();
    EXPECT_TRUE(Contains(sent.body, PrinterUriSent("ipp://10.0.0.5/ipp/print")));
    // The HTTP request path is the whole URI here too. The URI functions differ: they send only
    // the part from the path on.
    EXPECT_EQ(sent.path, L"ipp://10.0.0.5/ipp/print");
    EXPECT_EQ(Impl(provider.Get())->ResourceUri(), L"ipp://10.0.0.5/ipp/print");
}

// The printer's own list decides, but a secure provider never takes a URI that is not "ipps": with
// none in the list it keeps the URI it built, whose scheme is "ipps".
TEST_F(Creation, ChoosesFromThePrintersOwnUris)
{
    struct Case
    {
        // The URIs the printer lists in its reply, in its order. The order counts only between
        // URIs that suit equally well.
        std::vector<std::string> supported;
        bool secure;
        const wchar_t* portText;
        const wchar_t* chosen;
        // The address's port text after creation, which can differ from portText because a chosen
        // URI can change it.
        const wchar_t* portAfter;
    };
    // The scheme is matched first, then the port. In the fifth row both URIs are "ipps" and the
    // address has 631, so the second one wins over the 8443 listed first. In the sixth row neither
    // URI names 443, so the first is taken. A single "ipps" URI is accepted by a plain provider as
    // well, as the seventh row shows.
    const Case cases[] = {
        {{"ipp://p/ipp/print", "ipps://p:443/ipp/print"}, false, L"631", L"ipp://p/ipp/print", L"631"},
        {{"ipps://p:443/ipp/print", "ipp://p/ipp/print"}, false, L"631", L"ipp://p/ipp/print", L"631"},
        {{"ipp://p/ipp/print", "ipps://p:443/ipp/print"}, true, L"443", L"ipps://p:443/ipp/print", L"443"},
        {{"ipp://p/ipp/print", "ipps://p:443/ipp/print"}, true, L"631", L"ipps://p:443/ipp/print", L"443"},
        {{"ipps://p:8443/a", "ipps://p:631/b"}, true, L"631", L"ipps://p:631/b", L"631"},
        {{"ipps://p/ipp/print", "ipps://p:8443/b"}, true, L"443", L"ipps://p/ipp/print", L"631"},
        {{"ipps://p/ipp/print"}, false, L"631", L"ipps://p/ipp/print", L"631"},
        // Several URIs and none of the scheme asked for: the built URI.
        {{"ipps://p/a", "ipps://p/b"}, false, L"631", L"ipp://127.0.0.1:631/ipp/print", L"631"},
        {{"ipp://p/a", "http://p/b"}, true, L"631", L"ipps://127.0.0.1:631/ipp/print", L"631"},
        // A secure provider is never given a plain URI, even the printer's only one.
        {{"ipp://p/ipp/print"}, true, L"631", L"ipps://127.0.0.1:631/ipp/print", L"631"},
        {{"ipp://p/ipp/print"}, true, L"", L"ipps://127.0.0.1/ipp/print", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.chosen)) + (c.secure ? " secure" : " plain"));
        // The address is shared by all rounds and creation may rewrite its port, so each round
        // sets both the port and the secure flag anew.
        SetPortText(c.portText);
        device.Address()->SetSecure(c.secure);
        Answer(PrinterReply(c.supported));
        Held provider(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"));
        ASSERT_TRUE(provider);
        EXPECT_EQ(Impl(provider.Get())->PrinterUri(), c.chosen);
        // Whether the provider is secure follows from the chosen URI and not from the address: in
        // the seventh row a plain address ends with a secure provider.
        EXPECT_EQ(Impl(provider.Get())->IsSecure(), std::wstring(c.chosen).starts_with(L"ipps"));
        // A chosen "ipps" URI passes its port to the address: 631 becomes 443 in the fourth row,
        // and an "ipps" URI without a port turns 443 into 631 in the sixth. When the built URI is
        // kept the port text stays as it was, even when it is empty, as in the last row.
        EXPECT_EQ(std::wstring(device.Address()->GetPort()), c.portAfter);
    }
}

TEST_F(Creation, ASecureCreationUsesItsCertificateFlagsAndAPlainOneNone)
{
    Answer(PrinterReply({}));
    {
        // The block lets go of the plain provider before the same address is switched to secure.
        Held plain(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"));
        ASSERT_TRUE(plain);
        EXPECT_EQ(Impl(plain.Get())->CertFlags(), 0u);
    }
    device.Address()->SetSecure(true);
    SetPortText(L"");
    device.ClearExchanges();
    Held secure(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"));
    ASSERT_TRUE(secure);
    EXPECT_EQ(Impl(secure.Get())->CertFlags(), 0x803100u);
    const FakeHost::HttpExchange sent = OnlyExchange();
    // With an empty port text a secure request goes to 443, and the printer URI names no port.
    // This is a different default from the 631 that the address gets from a chosen "ipps" URI
    // without a port.
    EXPECT_EQ(sent.port, 443);
    // The same flags must reach the exchange that creation sends, not just the provider it
    // returns, since that first request is already secure.
    EXPECT_EQ(sent.certIgnoreFlags, 0x803100u);
    EXPECT_TRUE(Contains(sent.body, PrinterUriSent("ipps://127.0.0.1/ipp/print")));
}

// Creation hands over one reference to the provider, and the provider holds one on the address.
// AddRef and Dispose return the new count, so the sequence here is 2, 1, 0.
TEST_F(Creation, AProviderHoldsOneReferenceAndGivesBackItsAddress)
{
    Answer(PrinterReply({}));
    const long before = device.AddressReferences();
    Kaltrix::IPPProvider* provider = Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print");
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(device.AddressReferences(), before + 1);
    EXPECT_EQ(provider->AddRef(), 2);
    EXPECT_EQ(provider->Dispose(), 1);
    // One reference is left at this point, so the provider can still be called. These are its
    // values before any authentication or error has been recorded.
    EXPECT_EQ(provider->GetExpectedAuthScheme(), 0);
    wchar_t buffer[8] = L"kept";
    // 99 is a marker: when there is no error text to give, the call returns 0 and must leave the
    // caller's length alone.
    DWORD length = 99;
    EXPECT_EQ(provider->GetAuthSchemeError(buffer, 8, &length), 0);
    EXPECT_EQ(length, 99u);
    EXPECT_EQ(provider->GetWinErrorCode(), 0u);
    DWORD timeouts[3] = {};
    Impl(provider)->GetWinHttpTimeOuts(&timeouts[0], &timeouts[1], &timeouts[2]);
    EXPECT_EQ(std::vector<DWORD>(timeouts, timeouts + 3), std::vector<DWORD>({30000, 30000, 30000}));
    // This drops the last reference. The provider must not be used after it, and both its address
    // reference and its kept request have to be gone.
    EXPECT_EQ(provider->Dispose(), 0);
    EXPECT_EQ(device.AddressReferences(), before);
    EXPECT_EQ(device.LiveRequests(), 0);
}

// The kept reply's host request belongs to the address that made it, so it goes first.
TEST_F(Creation, AProviderHoldingTheLastReferenceGivesBackItsRequestsBeforeTheAddress)
{
    Answer(PrinterReply({}));
    Kaltrix::IPPProvider* provider = Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print");
    ASSERT_NE(provider, nullptr);
    ASSERT_EQ(device.LiveRequests(), 1) << "the creation exchange's request stays with its reply";
    // The device drops its own reference, so that the provider's is the last one. The next check
    // proves that the provider really keeps the address alive.
    device.GiveUpAddress();
    ASSERT_FALSE(device.AddressGone());
    EXPECT_EQ(provider->Dispose(), 0);
    EXPECT_TRUE(device.AddressGone());
    EXPECT_EQ(device.LiveRequests(), 0);
    // Counts alone would not show a wrong order, as both end at zero either way. This one tells
    // whether the address went while a request was still out.
    EXPECT_EQ(device.RequestsReleasedAfterAddress(), 0) << "a request outlived its address";
}

// The documented last error of a reply that cannot be read.
constexpr DWORD kUnreadableReply = 0x2000000A;

// The exchange's own last error survives the release of what creation made; a reply that cannot be
// read, and an exchange that failed without an error of the host's, give reasons of their own.
TEST_F(Creation, AFailedExchangeGivesNullWithItsErrorAndLeavesNothingBehind)
{
    struct Case
    {
        const char* what;
        FakeHost::HttpAnswer answer;
        // The last error expected from CreateIPPProvider: an HTTP status is passed on as a number,
        // a transport error as it is, and a failure that set none becomes ERROR_GEN_FAILURE.
        DWORD lastError;
    };
    FakeHost::HttpAnswer version3 = FakeHost::HttpAnswer::Ok(PrinterReply({}));
    // The first byte of an IPP message is its major version, so the reply is well formed except
    // that it claims to be 3.0.
    version3.body[0] = 0x03;
    FakeHost::HttpAnswer noResponse = FakeHost::HttpAnswer::Ok(PrinterReply({}));
    noResponse.noResponse = true;
    // The rows go from failures of the exchange to replies that arrive but cannot be read. In the
    // last one the language claims 9 bytes. After that length field 10 bytes remain ("en", a
    // two-byte length and "Office"), so 1 would be left, too few for the length of the name.
    const Case cases[] = {
        {"HTTP 503", FakeHost::HttpAnswer::Status(503), 503},
        {"HTTP 404", FakeHost::HttpAnswer::Status(404), 404},
        {"transport error", FakeHost::HttpAnswer::TransportFailure(12029), 12029},
        {"transport failure without error", FakeHost::HttpAnswer::TransportFailure(0), ERROR_GEN_FAILURE},
        {"no response object", noResponse, ERROR_GEN_FAILURE},
        {"IPP/3.0", version3, kUnreadableReply},
        {"a web page", FakeHost::HttpAnswer::Ok("<html><body>Printer</body></html>"), kUnreadableReply},
        {"a cut reply", FakeHost::HttpAnswer::Ok(PrinterReply({"ipp://p/ipp/print"}).substr(0, 20)),
         kUnreadableReply},
        {"a language that lies about its length",
         FakeHost::HttpAnswer::Ok(
             IppBytes::Reply(IppBytes::Value(IppBytes::kNameWithLanguage, "printer-name",
                                             IppBytes::U16(9) + "en" + IppBytes::U16(6) + "Office"))),
         kUnreadableReply},
    };
    const long references = device.AddressReferences();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FakeHost::HttpAnswer answer = c.answer;
        // The handler stays set after the round ends, so it captures its own copy of the answer
        // instead of a reference to a local.
        device.SetHandler([answer](const FakeHost::HttpExchange&) { return answer; });
        SetLastError(0);
        EXPECT_EQ(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"), nullptr);
        EXPECT_EQ(GetLastError(), c.lastError);
        // A start value that no row expects, so the call must write its own last error; a leftover
        // from the call above cannot pass for it.
        SetLastError(0x0BADF00D);
        EXPECT_EQ(Kaltrix::CreateIPPPrintProvider(device.Address(), L"ipp://10.0.0.5/ipp/print"), nullptr);
        // The URI function goes through the same exchange but turns 404 into its own "not found"
        // reason. The other rows' errors come through unchanged.
        EXPECT_EQ(GetLastError(), c.lastError == 404 ? IPPProviderImpl::kPrinterUriNotFound : c.lastError);
        EXPECT_EQ(device.LiveRequests(), 0);
        EXPECT_EQ(device.AddressReferences(), references);
    }
    // Here the address fails to make a request at all and leaves the last error at 0, so creation
    // has to supply ERROR_GEN_FAILURE itself.
    device.SetCreateRequestResult(E_FAIL, false);
    SetLastError(0);
    EXPECT_EQ(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_GEN_FAILURE));
}

// A printer that labels its reply 1.1, as some label printers do, is read as one that says 2.0.
TEST_F(Creation, AReplyLabelledIpp11GivesAProviderThatReadsIt)
{
    IppBytes::Bytes reply =
        PrinterReply({"ipp://10.0.0.5/ipp/print"}, IppBytes::Value(IppBytes::kText, "printer-info", "Hall"));
    // Overwrites the two version bytes at the start and leaves the rest of the reply as it was, so
    // only the label differs.
    reply.replace(0, 2, "\x01\x01");
    Answer(reply);
    Held provider(Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print"));
    ASSERT_TRUE(provider);
    EXPECT_EQ(Impl(provider.Get())->PrinterUri(), L"ipp://10.0.0.5/ipp/print");
    Win32::Variant value;
    ASSERT_EQ(provider->GetValue("printer-info", value.Get(), 1), S_OK);
    EXPECT_EQ(IppBytes::Text(*value.Get()), L"Hall");
    // The explicit length is needed: the second byte is 0, and a string built from the bare
    // literal would end after the first.
    EXPECT_EQ(OnlyExchange().body.substr(0, 2), std::string("\x02\x00", 2)) << "requests stay 2.0";
}

TEST_F(Creation, NullOrEmptyArgumentsGiveNullWithoutAnExchange)
{
    // A good reply is ready, so a bad argument that slipped through would produce a provider and
    // fail the test.
    Answer(PrinterReply({}));
    // The calls are wrapped so that each one runs after the last error has been cleared. Every one
    // has exactly one null or empty argument.
    const std::function<Kaltrix::IPPProvider*()> calls[] = {
        [] { return Kaltrix::CreateIPPProvider(nullptr, "/ipp/print"); },
        [this] { return Kaltrix::CreateIPPProvider(device.Address(), nullptr); },
        [this] { return Kaltrix::CreateIPPProvider2(device.Address(), "/ipp/print", nullptr, "all"); },
        [this] { return Kaltrix::CreateIPPProvider2(device.Address(), "/ipp/print", "en", ""); },
        [this] { return Kaltrix::CreateIPPProvider2(device.Address(), "/ipp/print", "", "all"); },
        [this] { return Kaltrix::CreateIPPProvider(device.Address(), ""); },
    };
    for (const auto& call : calls) {
        SetLastError(0);
        EXPECT_EQ(call(), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // Only null is tried here. An empty URI is refused with a different reason, which the
    // ValidateURI test below covers.
    for (auto create : {&Kaltrix::CreateIPPPrintProvider, &Kaltrix::CreateIPPFaxProvider}) {
        SetLastError(0);
        EXPECT_EQ(create(nullptr, L"ipp://10.0.0.5/ipp/print"), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        SetLastError(0);
        EXPECT_EQ(create(device.Address(), nullptr), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(device.RequestsMade(), 0);
}

// ---- The URI functions.

TEST_F(Creation, AUriOfTheWrongSchemeIsRefusedBeforeAnythingIsAsked)
{
    struct Case
    {
        bool secure;
        const wchar_t* uri;
    };
    // The comparison is exact, so "IPP" in capitals is refused. "ippx" counts as plain "ipp" by
    // its prefix, which is why a secure function must refuse it.
    const Case cases[] = {
        {false, L"ipps://10.0.0.5/ipp/print"}, {false, L"http://10.0.0.5/ipp/print"},
        {false, L"IPP://10.0.0.5/ipp/print"},  {true, L"ipp://10.0.0.5/ipp/print"},
        {true, L"https://10.0.0.5/ipp/print"}, {true, L"ippx://10.0.0.5/ipp/print"},
    };
    // A marker that no URI here contains. It has to survive, because the scheme is checked before
    // the address's port is touched.
    SetPortText(L"9999");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.uri)));
        for (int fax = 0; fax < 2; ++fax) {
            SetLastError(0);
            // The secure functions take certificate flags as a third argument, so their type
            // differs from the plain ones. The outer choice is therefore between two calls and the
            // inner one between two functions of the same type.
            Kaltrix::IPPProvider* provider =
                c.secure ? (fax ? Kaltrix::CreateSecureIPPFaxProvider
                                : Kaltrix::CreateSecureIPPPrintProvider)(device.Address(), c.uri, 0x803100)
                         : (fax ? Kaltrix::CreateIPPFaxProvider
                                : Kaltrix::CreateIPPPrintProvider)(device.Address(), c.uri);
            EXPECT_EQ(provider, nullptr);
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        }
    }
    EXPECT_EQ(device.RequestsMade(), 0);
    EXPECT_EQ(std::wstring(device.Address()->GetPort()), L"9999");
}

TEST_F(Creation, ASecureUriGivesItsPortToTheAddressAndAsksForThePrinterInfo)
{
    Answer(PrinterReply({}));
    Held provider(
        Kaltrix::CreateSecureIPPPrintProvider(device.Address(), L"ipps://10.0.0.5:8443/ipp/print", 0x3100));
    ASSERT_TRUE(provider);
    // The port is written to the address before the request is built, which is how 8443 gets into
    // the printer URI checked below.
    EXPECT_EQ(std::wstring(device.Address()->GetPort()), L"8443");
    const FakeHost::HttpExchange sent = OnlyExchange();
    EXPECT_EQ(sent.port, 443);
    EXPECT_EQ(sent.path, L"/ipp/print");
    // The caller's flags replace the 0x803100 that a secure CreateIPPProvider uses by itself.
    EXPECT_EQ(sent.certIgnoreFlags, 0x3100u);
    // The URI functions ask for this one attribute instead of "all".
    EXPECT_TRUE(Contains(sent.body, RequestedAttributes("printer-info")));
    EXPECT_TRUE(
        Contains(sent.body, IppBytes::Value(IppBytes::kLanguage, "attributes-natural-language", "en")));
    // The device is the address's: the URI's host is not used.
    EXPECT_TRUE(Contains(sent.body, PrinterUriSent("ipps://127.0.0.1:8443/ipp/print")));
    EXPECT_TRUE(Impl(provider.Get())->IsSecure());
    EXPECT_EQ(Impl(provider.Get())->CertFlags(), 0x3100u);
}

// Only the authority has a port: a ":" in the path is part of the path, and a bracketed IPv6 host
// without a port has none.
TEST_F(Creation, APortIsOnlyEverTheAuthoritysOwn)
{
    struct Case
    {
        const wchar_t* uri;
        const wchar_t* port;
        const wchar_t* path;
    };
    // The first two rows differ only in the authority, so the ":8080" in the path must not be
    // taken for a port in either. In the fourth row only the colon after the closing bracket
    // starts the port. A query stays attached to the path.
    const Case cases[] = {
        {L"ipp://10.0.0.5/ipp:8080/print", L"", L"/ipp:8080/print"},
        {L"ipp://10.0.0.5:631/ipp:8080/print", L"631", L"/ipp:8080/print"},
        {L"ipp://[::1]/ipp/print", L"", L"/ipp/print"},
        {L"ipp://[fe80::1:2]:631/ipp/print", L"631", L"/ipp/print"},
        {L"ipp://10.0.0.5/ipp/print?queue=a:b", L"", L"/ipp/print?queue=a:b"},
    };
    Answer(PrinterReply({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.uri)));
        device.ClearExchanges();
        // Text that is no port at all: a URI without a port must replace it with an empty text,
        // not leave the old one standing.
        SetPortText(L"unchanged");
        Held provider(Kaltrix::CreateIPPPrintProvider(device.Address(), c.uri));
        ASSERT_TRUE(provider);
        EXPECT_EQ(std::wstring(device.Address()->GetPort()), c.port);
        EXPECT_EQ(OnlyExchange().path, c.path);
        EXPECT_EQ(Impl(provider.Get())->ResourceUri(), c.path);
    }
}

TEST_F(Creation, AUriThatFailsItsCheckGivesItsReasonAndKeepsThePortItSet)
{
    struct Case
    {
        const wchar_t* uri;
        DWORD lastError;
        const wchar_t* portAfter;
    };
    // All of these pass the scheme check, so the address's port is already replaced when they
    // fail: by the URI's port if it could be read, else by an empty text. The first four can be
    // split but have a bad path or none. The rest cannot be split: an open bracket, a port above
    // 65535, a single slash, and a scheme with nothing after it.
    const Case cases[] = {
        {L"ipp://10.0.0.5/ab", IPPProviderImpl::kInvalidPrinterUri, L""},
        {L"ipp://10.0.0.5:631/ab", IPPProviderImpl::kInvalidPrinterUri, L"631"},
        {L"ipp://10.0.0.5", IPPProviderImpl::kPrinterUriNoPath, L""},
        {L"ipp://10.0.0.5:443", IPPProviderImpl::kPrinterUriNoPath, L"443"},
        {L"ipp://[::1/ipp/print", ERROR_INVALID_PARAMETER, L""},
        {L"ipp://10.0.0.5:99999/ipp/print", ERROR_INVALID_PARAMETER, L""},
        {L"ipp:/10.0.0.5/ipp/print", ERROR_INVALID_PARAMETER, L""},
        {L"ipp", ERROR_INVALID_PARAMETER, L""},
    };
    Answer(PrinterReply({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.uri)));
        SetPortText(L"unchanged");
        SetLastError(0);
        EXPECT_EQ(Kaltrix::CreateIPPPrintProvider(device.Address(), c.uri), nullptr);
        EXPECT_EQ(GetLastError(), c.lastError);
        EXPECT_EQ(std::wstring(device.Address()->GetPort()), c.portAfter);
    }
    // Every one of these URIs is turned down locally, although a good reply was waiting.
    EXPECT_EQ(device.RequestsMade(), 0);
}

TEST(ValidateUri, AnEmptyOrNullUriIsRefused)
{
    wchar_t* path = nullptr;
    wchar_t* whole = nullptr;
    SetLastError(0);
    // An empty URI is an invalid printer URI, while a null pointer is an invalid parameter.
    // Callers can tell the two apart by the last error.
    EXPECT_FALSE(IPPProviderImpl::ValidateURI(L"", &path, &whole));
    EXPECT_EQ(GetLastError(), IPPProviderImpl::kInvalidPrinterUri);
    SetLastError(0);
    EXPECT_FALSE(IPPProviderImpl::ValidateURI(nullptr, &path, &whole));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A refusal leaves both output pointers as they were, so the caller has nothing to free.
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(whole, nullptr);
}

TEST_F(Creation, APrinterThatDoesNotKnowThePathIsNotFoundAndOtherStatusesStay)
{
    struct Case
    {
        int status;
        DWORD lastError;
    };
    // 400, 404 and 405 are all taken to mean that the printer does not know the path. 401 and 500
    // say nothing about the path, so they stay as they are.
    for (const Case& c :
         {Case{400, IPPProviderImpl::kPrinterUriNotFound}, Case{404, IPPProviderImpl::kPrinterUriNotFound},
          Case{405, IPPProviderImpl::kPrinterUriNotFound}, Case{401, 401}, Case{500, 500}}) {
        SCOPED_TRACE(c.status);
        // The cases live only as long as the loop, but the device keeps the handler beyond it, so
        // the status is copied and captured by value.
        const int status = c.status;
        device.SetHandler(
            [status](const FakeHost::HttpExchange&) { return FakeHost::HttpAnswer::Status(status); });
        SetLastError(0);
        EXPECT_EQ(Kaltrix::CreateIPPPrintProvider(device.Address(), L"ipp://10.0.0.5/ipp/print"), nullptr);
        EXPECT_EQ(GetLastError(), c.lastError == 404 ? IPPProviderImpl::kPrinterUriNotFound : c.lastError);
        EXPECT_EQ(device.LiveRequests(), 0);
    }
}

TEST(SchemeType, IsReadFromThePrefixAloneAndCaseSensitively)
{
    struct Case
    {
        const wchar_t* uri;
        int type;
    };
    for (const Case& c :
         {Case{L"http://x", 0}, Case{L"https://x", 1}, Case{L"ipp://x", 2}, Case{L"ipps://x", 3},
          Case{L"ippx://x", 2}, Case{L"IPP://x", 4}, Case{L"", 4}, Case{nullptr, 4}}) {
        // A std::wstring must not be built from a null pointer, so the message puts a text in its
        // place.
        EXPECT_EQ(IPPProviderImpl::GetSchemeType(c.uri), c.type)
            << testing::PrintToString(std::wstring(c.uri ? c.uri : L"(null)"));
    }
}

} // namespace

#pragma pop_macro("SetPort")
