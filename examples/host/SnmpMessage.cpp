#include "SnmpMessage.h"
#include <cwchar>

namespace KaltHost::Snmp {

namespace {

constexpr std::int64_t kVersion2c = 1;
constexpr std::uint8_t kSequence = 0x30;

std::string Element(std::uint8_t tag, const std::string& contents)
{
    std::string out(1, static_cast<char>(tag));
    const std::size_t length = contents.size();
    if (length < 0x80) {
        out += static_cast<char>(length);
    } else {
        std::string bytes;
        for (std::size_t rest = length; rest > 0; rest >>= 8) {
            bytes.insert(bytes.begin(), static_cast<char>(rest & 0xFF));
        }
        out += static_cast<char>(0x80 | bytes.size());
        out += bytes;
    }
    return out + contents;
}

// Base 128, high digits first, the top bit set on all bytes but the last.
void AppendArc(std::string& out, std::uint32_t arc)
{
    std::string digits(1, static_cast<char>(arc & 0x7F));
    for (arc >>= 7; arc > 0; arc >>= 7) {
        digits.insert(digits.begin(), static_cast<char>(0x80 | (arc & 0x7F)));
    }
    out += digits;
}

std::optional<std::string> EncodeOid(const std::wstring& oid)
{
    std::vector<std::uint32_t> arcs;
    const wchar_t* at = oid.c_str();
    while (*at) {
        if (*at < L'0' || *at > L'9') {
            return std::nullopt;
        }
        wchar_t* end = nullptr;
        const unsigned long long arc = std::wcstoull(at, &end, 10);
        if (arc > 0xFFFFFFFFu || (*end != L'.' && *end != L'\0') || (*end == L'.' && end[1] == L'\0')) {
            return std::nullopt;
        }
        arcs.push_back(static_cast<std::uint32_t>(arc));
        at = *end ? end + 1 : end;
    }
    if (arcs.size() < 2 || arcs[0] > 2 || (arcs[0] < 2 && arcs[1] >= 40) || arcs[1] > 0xFFFFFFFFu - 80) {
        return std::nullopt;
    }
    std::string contents;
    AppendArc(contents, arcs[0] * 40 + arcs[1]);
    for (std::size_t i = 2; i < arcs.size(); ++i) {
        AppendArc(contents, arcs[i]);
    }
    return Element(ObjectId, contents);
}

bool ReadInteger(BerReader& reader, std::int64_t* value)
{
    BerReader contents;
    return reader.Expect(Integer, &contents) && contents.AsSigned(value);
}

bool ReadBinding(BerReader& list, Binding* binding)
{
    BerReader pair;
    BerReader name;
    BerReader value;
    if (!list.Expect(kSequence, &pair) || !pair.Expect(ObjectId, &name) || !name.AsOid(&binding->oid) ||
        !pair.Next(&binding->tag, &value) || !pair.AtEnd()) {
        return false;
    }
    binding->value.assign(value.Data(), value.Data() + value.Left());
    return true;
}

} // namespace

std::string EncodeInteger(std::int64_t value)
{
    std::string bytes;
    // The fewest bytes whose top bit still gives the sign.
    for (;;) {
        bytes.insert(bytes.begin(), static_cast<char>(value & 0xFF));
        const std::int64_t rest = value >> 8;
        const bool signFits = ((value & 0x80) != 0) == (rest < 0);
        if ((rest == 0 || rest == -1) && signFits) {
            break;
        }
        value = rest;
    }
    return Element(Integer, bytes);
}

std::string EncodeOctetString(const std::string& bytes)
{
    return Element(OctetString, bytes);
}

std::optional<std::string> EncodeRequest(PduType type, const std::string& community, std::int32_t requestId,
                                         const std::vector<std::pair<std::wstring, std::string>>& bindings)
{
    std::string list;
    for (const auto& [oid, value] : bindings) {
        const auto name = EncodeOid(oid);
        if (!name) {
            return std::nullopt;
        }
        list += Element(kSequence, *name + value);
    }
    const std::string pdu =
        EncodeInteger(requestId) + EncodeInteger(0) + EncodeInteger(0) + Element(kSequence, list);
    return Element(kSequence, EncodeInteger(kVersion2c) + EncodeOctetString(community) +
                                  Element(static_cast<std::uint8_t>(type), pdu));
}

std::optional<Response> DecodeResponse(const std::uint8_t* data, std::size_t size)
{
    BerReader whole(data, size);
    BerReader message;
    BerReader community;
    BerReader pdu;
    BerReader list;
    std::int64_t version = -1;
    std::int64_t id = 0;
    Response response;
    if (!whole.Expect(kSequence, &message) || !ReadInteger(message, &version) || version != kVersion2c ||
        !message.Expect(OctetString, &community) ||
        !message.Expect(static_cast<std::uint8_t>(PduType::Response), &pdu) || !ReadInteger(pdu, &id) ||
        id < INT32_MIN || id > INT32_MAX || !ReadInteger(pdu, &response.errorStatus) ||
        !ReadInteger(pdu, &response.errorIndex) || !pdu.Expect(kSequence, &list)) {
        return std::nullopt;
    }
    response.requestId = static_cast<std::int32_t>(id);
    while (!list.AtEnd()) {
        Binding binding;
        if (!ReadBinding(list, &binding)) {
            return std::nullopt;
        }
        response.bindings.push_back(std::move(binding));
    }
    return response;
}

} // namespace KaltHost::Snmp
