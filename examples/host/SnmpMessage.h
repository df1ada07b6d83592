// SNMP v2c messages (RFC 3416, RFC 1901):
//
//   Message  ::= SEQUENCE { version INTEGER (1), community OCTET STRING, pdu }
//   pdu      ::= [A0 get | A1 get-next | A2 response | A3 set]
//                SEQUENCE-like { request-id INTEGER, error-status INTEGER, error-index INTEGER,
//                                SEQUENCE OF SEQUENCE { name OBJECT IDENTIFIER, value ANY } }
#pragma once

#include "BerReader.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace KaltHost::Snmp {

enum class PduType : std::uint8_t
{
    Get = 0xA0,
    GetNext = 0xA1,
    Response = 0xA2,
    Set = 0xA3,
};

// The tags of the values that a variable binding can carry.
enum Tag : std::uint8_t
{
    Integer = 0x02,
    OctetString = 0x04,
    Null = 0x05,
    ObjectId = 0x06,
    IpAddress = 0x40,
    Counter32 = 0x41,
    Gauge32 = 0x42,
    TimeTicks = 0x43,
    Opaque = 0x44,
    Counter64 = 0x46,
    NoSuchObject = 0x80,
    NoSuchInstance = 0x81,
    EndOfMibView = 0x82,
};

struct Binding
{
    std::wstring oid;
    std::uint8_t tag = Null;
    std::vector<std::uint8_t> value; // the contents of the value element
};

struct Response
{
    std::int32_t requestId = 0;
    std::int64_t errorStatus = 0;
    std::int64_t errorIndex = 0;
    std::vector<Binding> bindings;
};

// The encoded value elements of a set.
std::string EncodeInteger(std::int64_t value);
std::string EncodeOctetString(const std::string& bytes);

// A request; each binding's value is an encoded element (a NULL one for get and get-next). Empty when
// an OID is not dotted decimal of at least two arcs.
std::optional<std::string> EncodeRequest(PduType type, const std::string& community, std::int32_t requestId,
                                         const std::vector<std::pair<std::wstring, std::string>>& bindings);

// A response message; nullopt when it is not one (malformed, another version or PDU type).
std::optional<Response> DecodeResponse(const std::uint8_t* data, std::size_t size);

} // namespace KaltHost::Snmp
