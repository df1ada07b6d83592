#include "BerReader.h"

namespace KaltHost {

bool BerReader::Next(std::uint8_t* tag, BerReader* contents)
{
    std::size_t at = at_;
    if (size_ - at < 2 || (data_[at] & 0x1F) == 0x1F) {
        return false; // no room for tag and length, or a tag number above 30, which SNMP never uses
    }
    const std::uint8_t foundTag = data_[at++];
    std::size_t length = data_[at++];
    if (length & 0x80) {
        const std::size_t bytes = length & 0x7F;
        if (bytes == 0 || bytes > 4 || size_ - at < bytes) {
            return false; // indefinite, absurdly long, or cut off
        }
        length = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            length = (length << 8) | data_[at++];
        }
    }
    if (size_ - at < length) {
        return false;
    }
    *tag = foundTag;
    *contents = BerReader(data_ + at, length);
    at_ = at + length;
    return true;
}

bool BerReader::Expect(std::uint8_t tag, BerReader* contents)
{
    BerReader copy = *this;
    std::uint8_t found = 0;
    if (!copy.Next(&found, contents) || found != tag) {
        return false;
    }
    *this = copy;
    return true;
}

bool BerReader::AsSigned(std::int64_t* value) const
{
    if (size_ == 0 || size_ > 8) {
        return false;
    }
    std::uint64_t bits = (data_[0] & 0x80) ? ~std::uint64_t{0} : 0;
    for (std::size_t i = 0; i < size_; ++i) {
        bits = (bits << 8) | data_[i];
    }
    *value = static_cast<std::int64_t>(bits);
    return true;
}

bool BerReader::AsUnsigned(std::uint64_t* value) const
{
    std::size_t skip = size_ > 1 && data_[0] == 0 ? 1 : 0;
    if (size_ == 0 || size_ - skip > 8 || (skip == 0 && (data_[0] & 0x80))) {
        return false;
    }
    std::uint64_t bits = 0;
    for (std::size_t i = skip; i < size_; ++i) {
        bits = (bits << 8) | data_[i];
    }
    *value = bits;
    return true;
}

// The first byte holds the first two arcs (40 * first + second); each later arc is written in base
// 128, high digits first, with the top bit set on all bytes but the last (X.690, section 8.19).
bool BerReader::AsOid(std::wstring* oid) const
{
    if (size_ == 0) {
        return false;
    }
    std::wstring text;
    std::uint64_t arc = 0;
    bool first = true;
    for (std::size_t i = 0; i < size_; ++i) {
        arc = (arc << 7) | (data_[i] & 0x7F);
        if (arc > 0xFFFFFFFFu) {
            return false;
        }
        if (data_[i] & 0x80) {
            if (i + 1 == size_) {
                return false; // the last arc is cut off
            }
            continue;
        }
        if (first) {
            const std::uint64_t top = arc < 80 ? arc / 40 : 2;
            text = std::to_wstring(top) + L"." + std::to_wstring(arc - 40 * top);
            first = false;
        } else {
            text += L"." + std::to_wstring(arc);
        }
        arc = 0;
    }
    *oid = std::move(text);
    return true;
}

} // namespace KaltHost
