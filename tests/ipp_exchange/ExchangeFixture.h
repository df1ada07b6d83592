// An operations object on the scripted fake device, and the expected bytes of its requests, written
// from the wire format (RFC 8010 for IPP, RFC 9112 section 7.1 for chunks).
#pragma once

#include "tests/ipp_encode/WireBytes.h"
#include "support/FakeDevice.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace ExchangeFixture {

using WireBytes::Bytes;
using WireBytes::operator+;

inline constexpr std::uint8_t kInteger = 0x21, kName = 0x42, kKeyword = 0x44, kUri = 0x45;
inline constexpr const wchar_t* kResourcePath = L"/ipp/print";

// The bytes as the fake recorded them.
inline Bytes BytesOf(const std::string& recorded)
{
    return Bytes(recorded.begin(), recorded.end());
}

inline std::string TextOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// One chunk, spelled out: the size in upper-case hex, CR LF, the data, CR LF.
inline Bytes Chunk(const char* hexSize, const Bytes& data)
{
    return WireBytes::Text(hexSize) + Bytes{'\r', '\n'} + data + Bytes{'\r', '\n'};
}

inline const Bytes kLastChunk{'0', '\r', '\n', '\r', '\n'};

// A Print-Job of a request object whose only value is its job name "Report".
inline Bytes PrintJobOfReport()
{
    return WireBytes::Header(0x0002) + WireBytes::Value(kName, "job-name", "Report") +
           WireBytes::kJobAttributesTag + WireBytes::Integer(kInteger, "copies", 1) + WireBytes::kEndTag;
}

// A Send-Document of a request object whose only value is its job-id 42.
inline Bytes SendDocumentOfJob42()
{
    return WireBytes::Header(0x0006) + WireBytes::Integer(kInteger, "job-id", 42) + WireBytes::kEndTag;
}

inline Bytes Filled(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    }
    return bytes;
}

// A reply that the decoder accepts: IPP/2.0, successful-ok, request-id 100, no attributes.
inline std::string OkReply()
{
    return std::string{0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x01, 0x03};
}

class Exchange : public testing::Test
{
protected:
    void SetUp() override
    {
        operations = std::make_unique<Kaltrix::IPPOperations>(device.Address());
        operations->SetScheme(L"ipp://10.0.0.7:631/print");
        operations->SetResourceURI("/ipp/print");
        request = WireBytes::NewRequest();
    }

    void SetPortText(const wchar_t* text) { (device.Address()->SetPort)(text); }

    void StoreDocument(const Bytes& bytes)
    {
        operations->SetPrinterFileBufferContent(bytes.data(), static_cast<DWORD>(bytes.size()));
    }

    // The one exchange that the device answered.
    FakeHost::HttpExchange Answered() const
    {
        const auto exchanges = device.Exchanges();
        EXPECT_EQ(exchanges.size(), 1u);
        return exchanges.empty() ? FakeHost::HttpExchange() : exchanges.back();
    }

    // What the operation's description says of a Bearer challenge, the description freed.
    struct Challenge
    {
        int scheme;
        int error;
        std::wstring description;
    };
    Challenge ChallengeKept() const
    {
        wchar_t* description = nullptr;
        Challenge kept{operations->GetExpectedAuthScheme(), operations->GetAuthSchemeError(&description), {}};
        if (description) {
            kept.description = description;
            delete[] description;
        }
        return kept;
    }

    FakeHost::FakeDevice device;
    std::unique_ptr<Kaltrix::IPPOperations> operations;
    WireBytes::RequestPtr request;
};

} // namespace ExchangeFixture
