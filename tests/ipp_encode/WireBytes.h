// Expected request bytes, spelled out in the fields of RFC 8010 section 3.1: tag, name-length, name,
// value-length, value, with lengths and numbers big-endian.
#pragma once

#include "Kaltrix/IPPRequestBase.h"
#include "src/DataModel/IPPOperations.h"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace WireBytes {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes Short(std::size_t value)
{
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

inline Bytes Int(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
            static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}

// One value with its name; an empty name is an additional value or a member's value.
inline Bytes Value(std::uint8_t tag, std::string_view name, std::string_view value)
{
    return Bytes{tag} + Short(name.size()) + Text(name) + Short(value.size()) + Text(value);
}

inline Bytes Integer(std::uint8_t tag, std::string_view name, std::int32_t value)
{
    return Bytes{tag} + Short(name.size()) + Text(name) + Short(4) + Int(value);
}

inline Bytes True(std::string_view name)
{
    return Bytes{0x22} + Short(name.size()) + Text(name) + Bytes{0x00, 0x01, 0x01};
}

inline Bytes BeginCollection(std::string_view name)
{
    return Value(0x34, name, "");
}

inline Bytes Member(std::string_view member)
{
    return Value(0x4A, "", member);
}

inline Bytes EndCollection()
{
    return Value(0x37, "", "");
}

inline const Bytes kJobAttributesTag{0x02};
inline const Bytes kEndTag{0x03};

inline constexpr const char* kPrinterUri = "ipp://10.0.0.7:631/print"; // 24 bytes

// The header that every request of an operations object made by Operations() starts with.
inline Bytes Header(std::uint16_t operationId, bool withPrinterUri = true)
{
    Bytes header = Bytes{0x02, 0x00} + Short(operationId) + Bytes{0x00, 0x00, 0x00, 0x64, 0x01} +
                   Value(0x47, "attributes-charset", "utf-8") +
                   Value(0x48, "attributes-natural-language", "en");
    return withPrinterUri ? header + Value(0x45, "printer-uri", kPrinterUri) : header;
}

// Reaches the fields that the exchange and the decoder set, and its exchange request.
class TestOperations : public Kaltrix::IPPOperations
{
public:
    TestOperations() : IPPOperations(nullptr) { SetScheme(L"ipp://10.0.0.7:631/print"); }
    void UseExchangeRequest(Kaltrix::HTTPRequest* request)
    {
        exchangeRequest = TarnUtils::CDisposableRef<Kaltrix::HTTPRequest>::Share(request);
    }
    bool IsJobOperation() const { return jobOperations; }
    void SetEmptyAttributeName() { attributeName = std::string(); }
};

struct Assembled
{
    HRESULT result;
    int length;
    Bytes bytes; // up to the length
};

// Assembles into a buffer of exactly the size the sender allocates, with nothing of it left over.
inline Assembled Assemble(Kaltrix::IPPOperations& operations, int operation, Kaltrix::IPPRequestBase* request,
                          int startLength = -7)
{
    Bytes buffer(Kaltrix::IPPOperations::RequestBufferSize(0), 0xEE);
    int length = startLength;
    const HRESULT result =
        operations.FormIPPRequestBasedOnOperation(buffer.data(), operation, &length, request);
    const auto end = length > 0 ? buffer.begin() + length : buffer.begin();
    return {result, length, Bytes(buffer.begin(), end)};
}

struct DisposeRequest
{
    void operator()(Kaltrix::IPPRequestBase* request) const { request->Dispose(); }
};
using RequestPtr = std::unique_ptr<Kaltrix::IPPRequestBase, DisposeRequest>;

inline RequestPtr NewRequest()
{
    return RequestPtr(CreateIPPRequest());
}

inline Kaltrix::IPPAttributeRecord Record(int group, int valueTag, const char* name)
{
    Kaltrix::IPPAttributeRecord record{};
    record.group = group;
    record.valueTag = valueTag;
    std::string(name).copy(record.name, sizeof record.name);
    return record;
}

inline Kaltrix::IPPAttributeRecord TextRecord(int group, int valueTag, const char* name, const char* text)
{
    Kaltrix::IPPAttributeRecord record = Record(group, valueTag, name);
    std::string(text).copy(record.value.text, sizeof record.value.text);
    return record;
}

inline Kaltrix::IPPAttributeRecord IntegerRecord(int group, int valueTag, const char* name, int value)
{
    Kaltrix::IPPAttributeRecord record = Record(group, valueTag, name);
    record.value.integer = value;
    return record;
}

} // namespace WireBytes
