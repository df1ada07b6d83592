// IPP replies written out from the wire format (RFC 8010, 3.1): every byte the way a printer sends
// it, independent of the library's encoder.
#pragma once

#include "src/DataModel/IPPOperations.h"
#include <windows.h>
#include <oleauto.h>
#include <cstdint>
#include <string>
#include <vector>

namespace IppBytes {

using Bytes = std::string;

// Value tags and delimiters (RFC 8010, 3.5).
enum Tag : std::uint8_t
{
    kOperation = 0x01,
    kJob = 0x02,
    kEnd = 0x03,
    kPrinter = 0x04,
    kUnsupportedValue = 0x10,
    kUnknown = 0x12,
    kNoValue = 0x13,
    kInteger = 0x21,
    kBoolean = 0x22,
    kEnum = 0x23,
    kOctetString = 0x30,
    kDateTime = 0x31,
    kResolution = 0x32,
    kRange = 0x33,
    kBegCollection = 0x34,
    kTextWithLanguage = 0x35,
    kNameWithLanguage = 0x36,
    kEndCollection = 0x37,
    kText = 0x41,
    kName = 0x42,
    kKeyword = 0x44,
    kUri = 0x45,
    kCharset = 0x47,
    kLanguage = 0x48,
    kMember = 0x4A,
};

inline Bytes U16(std::size_t v)
{
    return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

inline Bytes U32(std::uint32_t v)
{
    return U16(v >> 16) + U16(v & 0xFFFF);
}

// version 2.0, status-code, request-id 100.
inline Bytes Header(std::uint16_t status = 0, char major = 2, char minor = 0)
{
    return Bytes{major, minor} + U16(status) + U32(100);
}

// value-tag, name-length, name, value-length, value.
inline Bytes Value(std::uint8_t tag, const std::string& name, const Bytes& value)
{
    return Bytes(1, static_cast<char>(tag)) + U16(name.size()) + name + U16(value.size()) + value;
}

// A further value of the attribute before it (name-length 0).
inline Bytes More(std::uint8_t tag, const Bytes& value)
{
    return Value(tag, "", value);
}

// textWithLanguage or nameWithLanguage (3.9): the language and the text, each after its 2-byte length.
inline Bytes WithLanguage(std::uint8_t tag, const std::string& name, const std::string& language,
                          const std::string& text)
{
    return Value(tag, name, U16(language.size()) + language + U16(text.size()) + text);
}

inline Bytes Int(std::uint8_t tag, const std::string& name, std::int32_t v)
{
    return Value(tag, name, U32(static_cast<std::uint32_t>(v)));
}

inline Bytes Begin(const std::string& name = "")
{
    return Value(kBegCollection, name, "");
}

inline Bytes Member(const std::string& name)
{
    return Value(kMember, "", name);
}

inline Bytes EndCol()
{
    return Value(kEndCollection, "", "");
}

// A printer-attributes group around the values, then the end tag.
inline Bytes Reply(const Bytes& values, std::uint16_t status = 0)
{
    return Header(status) + Bytes(1, kOperation) + Value(kCharset, "attributes-charset", "utf-8") +
           Bytes(1, kPrinter) + values + Bytes(1, kEnd);
}

// media-col-default = { media-size = { x-dimension = 100, y-dimension = 200 }, media-type = stationery }
inline Bytes MediaColDefault()
{
    return Begin("media-col-default") + Member("media-size") + Begin() + Member("x-dimension") +
           Int(kInteger, "", 100) + Member("y-dimension") + Int(kInteger, "", 200) + EndCol() +
           Member("media-type") + Value(kKeyword, "", "stationery") + EndCol();
}

// Texts of a VARIANT, for comparing.
inline std::wstring Text(const VARIANT& v)
{
    return v.vt == VT_BSTR && v.bstrVal ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : L"<not a text>";
}

inline Bytes ArrayBytes(const VARIANT& v)
{
    if (v.vt != (VT_ARRAY | VT_UI1)) {
        return "<not a byte array>";
    }
    LONG upper = -1;
    SafeArrayGetUBound(v.parray, 1, &upper);
    return Bytes(static_cast<const char*>(v.parray->pvData), static_cast<std::size_t>(upper + 1));
}

// The texts stored under a name, in order; byte arrays as "<bytes n>".
inline std::vector<std::wstring> Entries(const Kaltrix::IPPOperations& ops, const std::string& name)
{
    std::vector<std::wstring> texts;
    ops.responseValues.ForEachValue(name, [&](const Kaltrix::IPPResponseValueMap::Value& v) {
        texts.push_back(v.IsText() ? std::wstring(v.Text())
                                   : L"<bytes " + std::to_wstring(v.Bytes().size()) + L">");
    });
    return texts;
}

// The first value of a name as its VARIANT.
inline Bytes FirstBytes(const Kaltrix::IPPOperations& ops, const std::string& name)
{
    const auto first = ops.responseValues.First(name);
    return first ? ArrayBytes(*first->ToVariant().Get()) : "<missing>";
}

inline HRESULT Decode(Kaltrix::IPPOperations& ops, const Bytes& body, VARIANT* value = nullptr)
{
    return ops.ParseIPPContent(body.data(), static_cast<DWORD>(body.size()), value);
}

} // namespace IppBytes
