// Drives the IPP attribute writer with attributes made of fuzzer bytes, at any position, in a
// buffer of exactly the request area's size. Every write must stay in the buffer, leave a refused
// attribute unwritten, and read back as the tag, name and value it was given (RFC 8010 3.1.4).
#include "src/Wire/IppWriter.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Wire::Ipp;

// Takes bytes from the front of the input.
struct Input
{
    const std::uint8_t* data;
    std::size_t size;

    // An exhausted input yields 0 and leaves the pointer alone, so callers may read on without
    // checking the size.
    std::uint8_t Byte() { return size ? (--size, *data++) : 0; }
    std::uint16_t Short() { return static_cast<std::uint16_t>(Byte() << 8 | Byte()); }
    std::int32_t Int()
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Short()) << 16 | Short());
    }
    std::string_view Text(std::size_t length)
    {
        // A request longer than the rest is cut to it: 2100 asked with 10 left gives 10 bytes. The
        // result is a view into the input, not a copy.
        length = length < size ? length : size;
        std::string_view text(reinterpret_cast<const char*>(data), length);
        data += length;
        size -= length;
        return text;
    }
};

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool Same(const std::uint8_t* at, std::string_view text)
{
    // An empty view may hold a null pointer, as the default one for later list pieces does, and
    // memcmp must not be given one.
    return text.empty() || std::memcmp(at, text.data(), text.size()) == 0;
}

// Reads one value back at at: its tag, name and value bytes.
struct ReadBack
{
    // A reference, so bytes written after construction are seen.
    const std::vector<std::uint8_t>& buffer;
    int at;

    std::uint16_t Short(int offset) const
    {
        return static_cast<std::uint16_t>(buffer[at + offset] << 8 | buffer[at + offset + 1]);
    }
    // Walks one byte of tag, two of name length, the name, two of value length and the value, then
    // leaves at behind them. With at 10, a name of 3 and a value of 2 bytes, valueAt is 16 and at
    // becomes 20.
    void Expect(Tag tag, std::string_view name, std::string_view value)
    {
        Require(buffer[at] == ToByte(tag));
        Require(Short(1) == name.size());
        Require(Same(&buffer[at + 3], name));
        const int valueAt = at + 3 + static_cast<int>(name.size());
        Require(Short(valueAt - at) == value.size());
        Require(Same(&buffer[valueAt + 2], value));
        at = valueAt + 2 + static_cast<int>(value.size());
    }
};

// Big-endian, so 258 gives 0, 0, 1, 2. The view points into out, which must outlive it; two values
// in use together need two buffers.
std::string_view Be32(std::int32_t value, char (&out)[4])
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>(bits >> (24 - 8 * i));
    }
    return std::string_view(out, 4);
}

void WriteOne(Input& in, std::vector<std::uint8_t>& buffer, int& position)
{
    const int before = position;
    // A full copy, so that a refused write can be shown to have changed no byte anywhere, not just
    // at position.
    const std::vector<std::uint8_t> snapshot = buffer;
    const std::uint8_t kind = in.Byte() % 8;
    // Any byte value can come up here, including ones without a named Tag.
    const Tag tag = static_cast<Tag>(in.Byte());
    // A quarter of the selector values force an empty name, which keeps the NoName result within
    // easy reach.
    const std::string_view name = in.Text(in.Byte() % 4 == 0 ? 0 : in.Short() % 2100);
    const std::string_view value = in.Text(in.Short() % 2100);
    const std::int32_t a = in.Int();
    const std::int32_t b = in.Int();
    AttributeWriter writer(buffer.data(), position);
    ReadBack back{buffer, before};
    char first[4], second[4];
    WriteResult result = WriteResult::Written;
    switch (kind) {
    case 0:
        if ((result = writer.Text(tag, name, value, NameRule::Required)) == WriteResult::Written) {
            back.Expect(tag, name, value);
        }
        break;
    case 1:
        if ((result = writer.Text(tag, name, value, NameRule::MayBeEmpty)) == WriteResult::Written) {
            back.Expect(tag, name, value);
        }
        break;
    case 2:
        if ((result = writer.Integer(tag, name, a)) == WriteResult::Written) {
            back.Expect(tag, name, Be32(a, first));
        }
        break;
    case 3:
        if ((result = writer.Range(name, a, b)) == WriteResult::Written) {
            const std::string expected = std::string(Be32(a, first)) + std::string(Be32(b, second));
            back.Expect(Tag::RangeOfInteger, name, expected);
        }
        break;
    case 4:
        if ((result = writer.Resolution(name, a, b, static_cast<std::uint8_t>(tag))) ==
            WriteResult::Written) {
            // Nine bytes: two big-endian integers and the units byte, for which the tag byte is
            // reused.
            const std::string expected =
                std::string(Be32(a, first)) + std::string(Be32(b, second)) + static_cast<char>(tag);
            back.Expect(Tag::Resolution, name, expected);
        }
        break;
    case 5:
        if ((result = writer.TextList(tag, name, value)) == WriteResult::Written) {
            std::string_view rest = value;
            // One value is expected per comma-separated piece, and just the first carries the
            // name. "a,,b" must read back as "a", an empty value and "b"; an empty text as a
            // single empty value.
            for (bool firstPiece = true;; firstPiece = false) {
                const auto comma = rest.find(',');
                back.Expect(tag, firstPiece ? name : std::string_view(), rest.substr(0, comma));
                if (comma == std::string_view::npos) {
                    break;
                }
                rest.remove_prefix(comma + 1);
            }
        }
        break;
    case 6:
        // Raw bytes carry no tag or lengths, so Expect cannot parse them and the content is
        // compared directly.
        result = writer.Bytes(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
        Require(result != WriteResult::Written || Same(&buffer[before], value));
        back.at = position;
        break;
    default:
        if ((result = writer.Delimiter(tag)) == WriteResult::Written) {
            Require(buffer[before] == ToByte(tag));
            back.at = before + 1;
        }
        break;
    }
    if (result == WriteResult::Written) {
        // The writer must have advanced position exactly to where the read-back ended.
        Require(position == back.at);
        // Only a delimiter may reach into the space between kAttributeAreaSize and
        // kRequestAreaSize.
        Require(kind == 7 ? position <= kRequestAreaSize : position <= kAttributeAreaSize);
    } else {
        Require(position == before && buffer == snapshot);
        // NoName is accepted only for an empty name; any other refusal must be NoRoom.
        Require(result == WriteResult::NoRoom || (result == WriteResult::NoName && name.empty()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in{data, size};
    // Sized exactly, so a write past the area leaves the heap block, where AddressSanitizer can
    // report it.
    std::vector<std::uint8_t> buffer(kRequestAreaSize);
    // The start may lie up to 15 bytes past the end, which exercises refusal from a position
    // already outside.
    int position = in.Short() % (kRequestAreaSize + 16);
    if (AttributeWriter(buffer.data(), position).Header(in.Short(), in.Int()) == WriteResult::Written) {
        Require(buffer[position - 1] == ToByte(Tag::OperationAttributes));
    }
    for (int i = 0; i < 64 && in.size > 0; ++i) {
        WriteOne(in, buffer, position);
    }
    return 0;
}
