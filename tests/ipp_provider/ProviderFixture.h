// A print provider's device: the scripted fake for its HTTP exchanges, and real loopback sockets for
// its reachability probe. The probe's ports move to ports of the test's own, so that the test needs
// no privilege and shares no port with anything else on the machine.
#pragma once

#include "Kaltrix/IPPProvider.h"
#include "src/DataModel/IPPProviderImpl.h"
#include "support/FakeDevice.h"
#include "support/ProbeSockets.h"
#include "tests/ipp_decode/IppBytes.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

#pragma push_macro("SetPort")
#undef SetPort

namespace ProviderFixture {

using IppBytes::Bytes;
using namespace ProbeSockets;

// A Get-Printer-Attributes reply that lists these printer URIs in "printer-uri-supported" (none for
// an empty list), plus further printer attributes.
inline Bytes PrinterReply(const std::vector<std::string>& uris, const Bytes& more = "")
{
    Bytes values = IppBytes::Value(IppBytes::kName, "printer-name", "Office");
    for (std::size_t i = 0; i < uris.size(); ++i) {
        values += IppBytes::Value(IppBytes::kUri, i == 0 ? "printer-uri-supported" : "", uris[i]);
    }
    return IppBytes::Reply(values + more);
}

inline bool Contains(const std::string& body, const Bytes& part)
{
    return body.find(part) != std::string::npos;
}

inline Bytes PrinterUriSent(const std::string& uri)
{
    return IppBytes::Value(IppBytes::kUri, "printer-uri", uri);
}

// The requested-attributes of a Get-Printer-Attributes request: the two that creation always asks
// for, then the caller's.
inline Bytes RequestedAttributes(const std::string& names)
{
    Bytes expected = IppBytes::Value(IppBytes::kKeyword, "requested-attributes", "printer-name") +
                     IppBytes::More(IppBytes::kKeyword, "printer-uri-supported");
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t end = std::min(names.find(',', start), names.size());
        expected += IppBytes::More(IppBytes::kKeyword, names.substr(start, end - start));
        start = end + 1;
    }
    return expected;
}

// A device at a loopback literal whose probe ports listen, answering every exchange with reply.
class ProviderTest : public testing::Test
{
protected:
    explicit ProviderTest(const wchar_t* host = L"127.0.0.1", int family = AF_INET)
        : targets(family, true, true), device(host)
    {}

    void SetUp() override { ASSERT_TRUE(targets.Aim()) << "no loopback port could be bound for the probe"; }

    // Answers every exchange with reply on the IPP and the TLS port.
    void Answer(const Bytes& reply)
    {
        device.SetHandler([reply](const FakeHost::HttpExchange&) { return FakeHost::HttpAnswer::Ok(reply); });
    }

    void SetPortText(const wchar_t* text) { device.Address()->SetPort(text); }

    Kaltrix::IPPProviderImpl* Impl(Kaltrix::IPPProvider* provider)
    {
        return dynamic_cast<Kaltrix::IPPProviderImpl*>(provider);
    }

    // The only exchange made, or an empty record.
    FakeHost::HttpExchange OnlyExchange() const
    {
        const auto exchanges = device.Exchanges();
        EXPECT_EQ(exchanges.size(), 1u);
        return exchanges.empty() ? FakeHost::HttpExchange() : exchanges.front();
    }

    Sockets sockets;
    ProbePortsGuard guard;
    ProbeTargets targets;
    FakeHost::FakeDevice device;
};

// Gives back the caller's one reference when the test ends.
class Held
{
public:
    explicit Held(Kaltrix::IPPProvider* provider) : p_(provider) {}
    ~Held()
    {
        if (p_) {
            p_->Dispose();
        }
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Kaltrix::IPPProvider* operator->() const { return p_; }
    Kaltrix::IPPProvider* Get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    Kaltrix::IPPProvider* p_;
};

} // namespace ProviderFixture

#pragma pop_macro("SetPort")
