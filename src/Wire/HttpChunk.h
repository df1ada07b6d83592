// HTTP/1.1 chunked transfer coding (RFC 9112 section 7.1), the framing of streamed request bodies:
//
//   +------------------------+------+------------+------+
//   | chunk-size (hex, 1..8) | CRLF | chunk-data | CRLF |
//   +------------------------+------+------------+------+
//
// The size is written in upper-case hexadecimal digits without leading zeros. A chunk of size 0 is
// the last chunk; with the CRLF that ends its empty trailer it is the five bytes "0" CR LF CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Wire::Http {

// One chunk of size bytes of data (the last chunk for size 0), in one allocation of exactly its
// length. data may be NULL when size is 0.
std::vector<std::uint8_t> Chunk(const std::uint8_t* data, std::uint32_t size);
// The chunk-size line of a chunk of size bytes (its digits and CRLF), written at out; its length,
// at most kChunkSizeLineMax. With ChunkEnd behind the data, a chunk is framed where its data lie.
inline constexpr std::size_t kChunkSizeLineMax = 10;
std::size_t ChunkSizeLine(std::uint32_t size, std::uint8_t* out);
// The CRLF that ends a chunk's data, written at out.
inline constexpr std::size_t kChunkEndSize = 2;
void ChunkEnd(std::uint8_t* out);
// The same chunk written over the contents of into, whose allocation is used again when it is large
// enough: a stream of equal pieces then allocates once.
void FrameChunk(std::vector<std::uint8_t>& into, const std::uint8_t* data, std::uint32_t size);

} // namespace Wire::Http
