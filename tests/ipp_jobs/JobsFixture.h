// A print provider on the scripted fake device, with the request and response objects of a host, and
// job replies written out from the wire format (RFC 8010, RFC 8011 section 4.3).
#pragma once

#include "Kaltrix/IPPRequestBase.h"
#include "Kaltrix/IPPResponseBase.h"
#include "tests/ipp_provider/ProviderFixture.h"
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace JobsFixture {

using FakeHost::HttpAnswer;
using FakeHost::HttpExchange;
using IppBytes::Bytes;
using ProviderFixture::Contains;

template <class T> struct DisposeObject
{
    void operator()(T* object) const { object->Dispose(); }
};
using Request = std::unique_ptr<Kaltrix::IPPRequestBase, DisposeObject<Kaltrix::IPPRequestBase>>;
using Response = std::unique_ptr<Kaltrix::IPPResponseBase, DisposeObject<Kaltrix::IPPResponseBase>>;

inline constexpr int kGetPrinterAttributes = 0x000B;

// The operation-id of a request sent whole; 0 for a streamed body.
inline int OperationOf(const HttpExchange& exchange)
{
    if (exchange.streamed || exchange.body.size() < 4) {
        return 0;
    }
    return (static_cast<unsigned char>(exchange.body[2]) << 8) | static_cast<unsigned char>(exchange.body[3]);
}

// A reply with a job group around the values (none for an empty list), with IPP status status.
inline Bytes JobReply(const Bytes& values, std::uint16_t status = 0)
{
    const Bytes operation =
        Bytes(1, IppBytes::kOperation) + IppBytes::Value(IppBytes::kCharset, "attributes-charset", "utf-8");
    const Bytes job = values.empty() ? Bytes() : Bytes(1, IppBytes::kJob) + values;
    return IppBytes::Header(status) + operation + job + Bytes(1, IppBytes::kEnd);
}

// One listed job.
inline Bytes Job(int id, int state, const std::string& reasons)
{
    return IppBytes::Value(IppBytes::kUri, "job-uri", "ipp://127.0.0.1/jobs/" + std::to_string(id)) +
           IppBytes::Int(IppBytes::kInteger, "job-id", id) +
           IppBytes::Int(IppBytes::kEnum, "job-state", state) +
           IppBytes::Value(IppBytes::kKeyword, "job-state-reasons", reasons);
}

inline std::string Text(const char* text)
{
    return text ? text : "<NULL>";
}

// A provider made from "/ipp/print" on a loopback device. Every exchange after its creation is
// answered by the handler of its operation (a streamed body by streamed), else with HTTP 404.
class JobsTest : public ProviderFixture::ProviderTest
{
protected:
    void SetUp() override
    {
        ProviderTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        device.SetHandler([this](const HttpExchange& exchange) { return Route(exchange); });
        provider = Kaltrix::CreateIPPProvider(device.Address(), "/ipp/print");
        ASSERT_NE(provider, nullptr);
        device.ClearExchanges();
        heldByProvider = device.LiveRequests();
        request.reset(CreateIPPRequest());
        response.reset(CreateIPPResponse());
    }

    void TearDown() override
    {
        if (provider) {
            provider->Dispose();
        }
        request.reset();
        response.reset();
        EXPECT_EQ(device.LiveRequests(), 0);
        EXPECT_EQ(device.AddressReferences(), 1);
    }

    void On(int operation, std::function<HttpAnswer(const HttpExchange&)> handler)
    {
        handlers[operation] = std::move(handler);
    }
    void On(int operation, const HttpAnswer& answer)
    {
        On(operation, [answer](const HttpExchange&) { return answer; });
    }

    HttpAnswer Route(const HttpExchange& exchange)
    {
        const int operation = OperationOf(exchange);
        if (operation == kGetPrinterAttributes && !provider) {
            return HttpAnswer::Ok(ProviderFixture::PrinterReply({}));
        }
        const auto handler = handlers.find(operation);
        return handler == handlers.end() ? HttpAnswer::Status(404) : handler->second(exchange);
    }

    // The exchanges of one operation, in order.
    std::vector<HttpExchange> ExchangesOf(int operation) const
    {
        std::vector<HttpExchange> found;
        for (const HttpExchange& exchange : device.Exchanges()) {
            if (OperationOf(exchange) == operation) {
                found.push_back(exchange);
            }
        }
        return found;
    }

    // No host request of a finished operation is kept beyond this: the provider keeps the one of
    // its creation exchange.
    void ExpectRequestsGivenBack(const std::string& name = "") const
    {
        EXPECT_EQ(device.LiveRequests(), heldByProvider) << name;
    }

    Kaltrix::IPPProvider* provider = nullptr;
    long heldByProvider = 0;
    Request request;
    Response response;
    std::map<int, std::function<HttpAnswer(const HttpExchange&)>> handlers;
};

} // namespace JobsFixture
