// A provider's attribute values: from the reply kept since creation, else asked of the printer.
#include "tests/ipp_provider/ProviderFixture.h"

using namespace ProviderFixture;
using FakeHost::HttpAnswer;
using FakeHost::HttpExchange;

namespace {

// What a live query asked for, read from its requested-attributes.
bool Asks(const HttpExchange& exchange, const std::string& name)
{
    return Contains(exchange.body, RequestedAttributes(name));
}

class Values : public ProviderTest
{
protected:
    // Creation is answered with created; every later exchange by later.
    void Create(const Bytes& created, std::function<HttpAnswer(const HttpExchange&)> later)
    {
        device.SetHandler([created, later](const HttpExchange& exchange) {
            return Asks(exchange, "all") ? HttpAnswer::Ok(created) : later(exchange);
        });
        provider = Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print");
        ASSERT_NE(provider, nullptr);
        device.ClearExchanges();
    }
    void TearDown() override
    {
        if (provider) {
            provider->Dispose();
        }
        EXPECT_EQ(device.LiveRequests(), 0);
    }

    static HttpAnswer Printer(const Bytes& values) { return HttpAnswer::Ok(PrinterReply({}, values)); }

    Kaltrix::IPPProvider* provider = nullptr;
};

const Bytes kInfo = IppBytes::Value(IppBytes::kText, "printer-info", "Hall");

TEST_F(Values, AnAttributeOfTheKeptReplyIsAnsweredWithoutAnExchange)
{
    Create(PrinterReply({}, kInfo), [](const HttpExchange&) { return HttpAnswer::Status(500); });
    for (int cacheOnly : {0, 1}) {
        Win32::Variant value;
        EXPECT_EQ(provider->GetValue("printer-location_OR_printer-info", value.Get(), cacheOnly), S_OK);
        EXPECT_EQ(IppBytes::Text(*value.Get()), L"Hall");
    }
    EXPECT_EQ(device.Exchanges().size(), 1u); // only the live query for printer-location without cacheOnly
}

// The printer that lacks the first alternative answers its query with no value: the next one is asked.
TEST_F(Values, AnEmptyAnswerMovesOnToTheNextAlternative)
{
    Create(PrinterReply({}), [](const HttpExchange&) { return Printer(kInfo); });
    Win32::Variant value;
    EXPECT_EQ(provider->GetValue("printer-location_OR_printer-info", value.Get(), 0), S_OK);
    EXPECT_EQ(IppBytes::Text(*value.Get()), L"Hall");
    const auto exchanges = device.Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_TRUE(Asks(exchanges[0], "printer-location"));
    EXPECT_TRUE(Asks(exchanges[1], "printer-info"));
}

TEST_F(Values, NoAlternativeWithAValueAfterAnAnsweredQueryIsAnEmptySuccess)
{
    Create(PrinterReply({}), [](const HttpExchange&) { return Printer(""); });
    Win32::Variant value;
    EXPECT_EQ(provider->GetValue("printer-location_OR_printer-make", value.Get(), 0), S_OK);
    EXPECT_EQ(value->vt, VT_EMPTY);
    EXPECT_EQ(device.Exchanges().size(), 2u);
}

// A printer may list an attribute with an empty text (a blank location): that is no answer either.
TEST_F(Values, AnEmptyTextMovesOnAndIsTheAnswerWhenNothingElseHasAValue)
{
    const Bytes blankLocation = IppBytes::Value(IppBytes::kText, "printer-location", "");
    Create(PrinterReply({}, blankLocation + kInfo), [](const HttpExchange&) { return Printer(""); });
    for (int cacheOnly : {0, 1}) {
        Win32::Variant value;
        EXPECT_EQ(provider->GetValue("printer-location_OR_printer-info", value.Get(), cacheOnly), S_OK);
        EXPECT_EQ(IppBytes::Text(*value.Get()), L"Hall");
    }
    EXPECT_TRUE(device.Exchanges().empty());

    Win32::Variant value;
    EXPECT_EQ(provider->GetValue("printer-location_OR_printer-make", value.Get(), 0), S_OK);
    ASSERT_EQ(value->vt, VT_BSTR);
    EXPECT_EQ(SysStringLen(value->bstrVal), 0u);
    ASSERT_EQ(device.Exchanges().size(), 1u); // printer-make asked live; the blank location was kept
    EXPECT_TRUE(Asks(device.Exchanges()[0], "printer-make"));
}

TEST_F(Values, EveryAlternativeIsAskedExactlyAndFailedQueriesGiveEFail)
{
    Create(PrinterReply({}), [](const HttpExchange&) { return HttpAnswer::Status(503); });
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = 7;
    EXPECT_EQ(provider->GetValue("a_OR_b_OR_c", &value, 0), E_FAIL);
    EXPECT_EQ(value.vt, VT_I4); // the caller's value is left as it was
    EXPECT_EQ(value.lVal, 7);
    EXPECT_EQ(provider->GetWinErrorCode(), 0x801901F7u);
    const auto exchanges = device.Exchanges();
    ASSERT_EQ(exchanges.size(), 3u);
    EXPECT_TRUE(Asks(exchanges[0], "a"));
    EXPECT_TRUE(Asks(exchanges[1], "b"));
    EXPECT_TRUE(Asks(exchanges[2], "c"));
}

TEST_F(Values, CacheOnlyNeverAsksThePrinter)
{
    Create(PrinterReply({}), [](const HttpExchange&) { return Printer(kInfo); });
    Win32::Variant value;
    EXPECT_EQ(provider->GetValue("printer-info", value.Get(), 1), E_FAIL);
    EXPECT_EQ(provider->GetValue("printer-info_OR_printer-name", value.Get(), 1), S_OK);
    EXPECT_EQ(IppBytes::Text(*value.Get()), L"Office");
    EXPECT_TRUE(device.Exchanges().empty());
}

TEST_F(Values, NullArgumentsGiveEFailWithoutAnExchange)
{
    Create(PrinterReply({}), [](const HttpExchange&) { return Printer(kInfo); });
    Win32::Variant value;
    EXPECT_EQ(provider->GetValue(nullptr, value.Get(), 0), E_FAIL);
    EXPECT_EQ(provider->GetValue("printer-info", nullptr, 0), E_FAIL);
    EXPECT_EQ(provider->GetIPPValue(nullptr, 0, value.Get(), nullptr, "/ipp/print", 0, 0, ""), E_FAIL);
    EXPECT_EQ(provider->GetIPPValue("printer-info", 0, nullptr, nullptr, "/ipp/print", 0, 0, ""), E_FAIL);
    EXPECT_TRUE(device.Exchanges().empty());
}

// The live query asks for the collection and answers through the path; the fresh collections then
// answer later path queries from the kept reply.
TEST_F(Values, TheLastAlternativeMayBeACollectionPath)
{
    Create(PrinterReply({}), [](const HttpExchange&) { return Printer(IppBytes::MediaColDefault()); });
    Win32::Variant value;
    EXPECT_EQ(provider->GetValue("printer-location_OR_media-col-default[0].media-type", value.Get(), 0),
              S_OK);
    EXPECT_EQ(IppBytes::Text(*value.Get()), L"stationery");
    auto exchanges = device.Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_TRUE(Asks(exchanges[1], "media-col-default"));

    device.ClearExchanges();
    Win32::Variant size;
    EXPECT_EQ(provider->GetIPPValue("media-col-default", 0, size.Get(), nullptr, "/ipp/print", 0, 1,
                                    "media-col-default[0].media-size.y-dimension"),
              S_OK);
    EXPECT_EQ(IppBytes::Text(*size.Get()), L"200");
    EXPECT_TRUE(device.Exchanges().empty());
}

TEST_F(Values, APathThatTheKeptReplyResolvesIsAnsweredWithoutAnExchange)
{
    Create(PrinterReply({}, IppBytes::MediaColDefault()),
           [](const HttpExchange&) { return HttpAnswer::Status(500); });
    Win32::Variant value;
    EXPECT_EQ(provider->GetValue("media-col-default[0].media-size.x-dimension", value.Get(), 0), S_OK);
    EXPECT_EQ(IppBytes::Text(*value.Get()), L"100");
    EXPECT_TRUE(device.Exchanges().empty());
}

TEST_F(Values, OnlyALastAlternativeWithANameBeforeItsBracketIsAPath)
{
    Create(PrinterReply({}), [](const HttpExchange&) { return HttpAnswer::Status(500); });
    Win32::Variant value;
    EXPECT_EQ(provider->GetValue("[0].media-type", value.Get(), 0), E_FAIL);
    EXPECT_EQ(provider->GetValue("media-col-default[0].media-type_OR_printer-info", value.Get(), 0), E_FAIL);
    const auto exchanges = device.Exchanges();
    ASSERT_EQ(exchanges.size(), 3u);
    EXPECT_TRUE(Asks(exchanges[0], "[0].media-type"));
    EXPECT_TRUE(Asks(exchanges[1], "media-col-default[0].media-type"));
    EXPECT_TRUE(Asks(exchanges[2], "printer-info"));
}

TEST_F(Values, AJobQueryAsksForTheJobAndKeepsTheErrorCodeOfThePrinter)
{
    const Bytes job = IppBytes::Header() + Bytes(1, IppBytes::kOperation) +
                      IppBytes::Value(IppBytes::kCharset, "attributes-charset", "utf-8") +
                      Bytes(1, IppBytes::kJob) + IppBytes::Int(IppBytes::kEnum, "job-state", 5) +
                      Bytes(1, IppBytes::kEnd);
    Create(PrinterReply({}), [job](const HttpExchange&) { return HttpAnswer::Ok(job); });
    Win32::Variant value;
    EXPECT_EQ(
        provider->GetIPPValue("job-state", 1, value.Get(), "ipp://127.0.0.1/jobs/7", "/ipp/jobs", 0, 0, " "),
        S_OK);
    EXPECT_EQ(IppBytes::Text(*value.Get()), L"5");
    const HttpExchange sent = OnlyExchange();
    EXPECT_EQ(sent.body.substr(2, 2), Bytes({0x00, 0x09}));
    EXPECT_TRUE(Contains(sent.body, IppBytes::Value(IppBytes::kUri, "job-uri", "ipp://127.0.0.1/jobs/7")));
    EXPECT_EQ(sent.path, L"/ipp/jobs");

    provider->SetWinErrorCode(0);
    device.SetHandler([](const HttpExchange&) { return HttpAnswer::Status(503); });
    EXPECT_EQ(
        provider->GetIPPValue("job-state", 1, value.Put(), "ipp://127.0.0.1/jobs/7", "/ipp/jobs", 0, 0, " "),
        E_FAIL);
    EXPECT_EQ(provider->GetWinErrorCode(), 0u);
}

TEST_F(Values, APrinterQueryForAnotherUriSendsThatUri)
{
    Create(PrinterReply({}), [](const HttpExchange&) { return Printer(kInfo); });
    Win32::Variant value;
    EXPECT_EQ(provider->GetIPPValue("printer-info", 0, value.Get(), "ipp://127.0.0.1/ipp/fax", "/ipp/fax", 0,
                                    0, ""),
              S_OK);
    EXPECT_EQ(IppBytes::Text(*value.Get()), L"Hall");
    const HttpExchange sent = OnlyExchange();
    EXPECT_TRUE(Contains(sent.body, PrinterUriSent("ipp://127.0.0.1/ipp/fax")));
    EXPECT_EQ(sent.path, L"/ipp/fax");
}

TEST_F(Values, ASecureLiveQueryTakesTheCreationsCertificateFlagsUnlessGivenItsOwn)
{
    device.Address()->SetSecure(true);
    Create(PrinterReply({}), [](const HttpExchange&) { return Printer(kInfo); });
    Win32::Variant value;
    EXPECT_EQ(provider->GetValue("printer-info", value.Get(), 0), S_OK);
    EXPECT_EQ(provider->GetIPPValue("printer-info", 0, value.Put(), nullptr, "/ipp/print", 0x100, 0, ""),
              S_OK);
    const auto exchanges = device.Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].port, 443);
    EXPECT_EQ(exchanges[0].certIgnoreFlags, 0x803100u);
    EXPECT_EQ(exchanges[1].certIgnoreFlags, 0x100u);
    EXPECT_TRUE(Contains(exchanges[0].body, PrinterUriSent("ipps://127.0.0.1/ipp/print")));
}

} // namespace
