#include "src/Wire/HttpChunk.h"

#include <iterator>

namespace Wire::Http {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::uint8_t kCrLf[] = {'\r', '\n'};

std::size_t HexDigitCount(std::uint32_t value)
{
    std::size_t digits = 1;
    while (value >>= 4) {
        ++digits;
    }
    return digits;
}

} // namespace

std::vector<std::uint8_t> Chunk(const std::uint8_t* data, std::uint32_t size)
{
    std::vector<std::uint8_t> chunk;
    chunk.reserve(HexDigitCount(size) + sizeof kCrLf + size + sizeof kCrLf);
    FrameChunk(chunk, data, size);
    return chunk;
}

std::size_t ChunkSizeLine(std::uint32_t size, std::uint8_t* out)
{
    const std::size_t digits = HexDigitCount(size);
    for (std::size_t i = 0; i < digits; ++i) {
        out[i] = static_cast<std::uint8_t>(kHexDigits[(size >> ((digits - 1 - i) * 4)) & 0xF]);
    }
    ChunkEnd(out + digits);
    return digits + sizeof kCrLf;
}

void ChunkEnd(std::uint8_t* out)
{
    out[0] = kCrLf[0];
    out[1] = kCrLf[1];
}

void FrameChunk(std::vector<std::uint8_t>& chunk, const std::uint8_t* data, std::uint32_t size)
{
    const std::size_t digits = HexDigitCount(size);
    chunk.clear();
    chunk.reserve(digits + sizeof kCrLf + size + sizeof kCrLf);
    for (std::size_t shift = digits * 4; shift > 0; shift -= 4) {
        chunk.push_back(static_cast<std::uint8_t>(kHexDigits[(size >> (shift - 4)) & 0xF]));
    }
    chunk.insert(chunk.end(), std::begin(kCrLf), std::end(kCrLf));
    if (size > 0) {
        chunk.insert(chunk.end(), data, data + size);
    }
    chunk.insert(chunk.end(), std::begin(kCrLf), std::end(kCrLf));
}

} // namespace Wire::Http
