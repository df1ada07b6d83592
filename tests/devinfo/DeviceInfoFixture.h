// A printer for the device-information functions: its Get-Printer-Attributes reply on the IPP port
// at "/ipp/print", further files that a test serves, and real loopback sockets for the probe. At the
// end of every test the functions have given back every request and every reference they took.
#pragma once

#include "Kaltrix/DeviceInformation.h"
#include "tests/ipp_provider/ProviderFixture.h"
#include <string>

namespace DeviceInfoFixture {

using FakeHost::HttpAnswer;
using FakeHost::HttpExchange;
using IppBytes::Bytes;

inline Bytes Text(const std::string& name, const Bytes& value)
{
    return IppBytes::Value(IppBytes::kText, name, value);
}

// A range, which the reply's value map holds as bytes.
inline Bytes Range(const std::string& name)
{
    return IppBytes::Value(IppBytes::kRange, name, IppBytes::U32(1) + IppBytes::U32(5));
}

inline Bytes Resolution(const std::string& name)
{
    return IppBytes::Value(IppBytes::kResolution, name, IppBytes::U32(600) + IppBytes::U32(600) + "\x03");
}

class DeviceInfoTest : public ProviderFixture::ProviderTest
{
protected:
    // The printer's attributes, beside its printer-name; every query of the printer gets this reply.
    void Printer(const Bytes& values)
    {
        device.Serve(631, L"/ipp/print", HttpAnswer::Ok(ProviderFixture::PrinterReply({}, values)));
    }

    void TearDown() override
    {
        EXPECT_EQ(device.LiveRequests(), 0);
        EXPECT_EQ(device.AddressReferences(), 1);
    }

    // The exchanges that were no IPP query: the GETs of files.
    std::vector<HttpExchange> Gets() const
    {
        std::vector<HttpExchange> gets;
        for (const HttpExchange& exchange : device.Exchanges()) {
            if (exchange.verb == L"GET") {
                gets.push_back(exchange);
            }
        }
        return gets;
    }
};

} // namespace DeviceInfoFixture
