// A bounds-checked reader of the basic encoding rules (ITU-T X.690) that SNMP messages use:
//
//   tag  length  contents
//   30   82 01 0C  ...            a SEQUENCE whose length takes two bytes (0x010C)
//   02   01        05             INTEGER 5
//
// Nothing is read past the end of the bytes it is given, and a length that leaves them is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace KaltHost {

class BerReader
{
public:
    BerReader() = default;
    BerReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Reads the next element: its tag and a reader over its contents. False, and the reader stays
    // where it was, when what follows is no whole element (an indefinite or too long length, a
    // multi-byte tag, contents past the end).
    bool Next(std::uint8_t* tag, BerReader* contents);
    // Next, but only an element of the expected tag.
    bool Expect(std::uint8_t tag, BerReader* contents);
    bool AtEnd() const { return at_ == size_; }

    const std::uint8_t* Data() const { return data_ + at_; }
    std::size_t Left() const { return size_ - at_; }

    // The whole contents read as a two's complement integer (INTEGER) of 1 to 8 bytes.
    bool AsSigned(std::int64_t* value) const;
    // The whole contents read as an unsigned integer (Counter32, Gauge32, TimeTicks, Counter64):
    // up to 8 bytes of value, after a leading 0 byte where the top bit is set.
    bool AsUnsigned(std::uint64_t* value) const;
    // The whole contents read as an OBJECT IDENTIFIER, in dotted decimal ("1.3.6.1.2.1.1.1.0").
    bool AsOid(std::wstring* oid) const;

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
};

} // namespace KaltHost
