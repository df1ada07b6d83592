// HTTP/1.1 chunk framing (RFC 9112 section 7.1): the size in upper-case hexadecimal without leading
// zeros, CRLF, the data, CRLF; framing in place writes the same bytes as a framed copy.
#include "src/Wire/HttpChunk.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(HttpChunk, AChunkFramedInPlaceHasTheBytesOfAFramedCopy)
{
    const struct
    {
        std::uint32_t size;
        const char* line;
    } cases[] = {{0, "0\r\n"},   {1, "1\r\n"},       {15, "F\r\n"},
                 {16, "10\r\n"}, {4096, "1000\r\n"}, {0xABCDEF, "ABCDEF\r\n"}};
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> data(c.size, 'x');
        const std::string line = c.line;
        std::vector<std::uint8_t> room(Wire::Http::kChunkSizeLineMax + c.size + Wire::Http::kChunkEndSize, 0);
        const std::size_t lineSize = Wire::Http::ChunkSizeLine(c.size, room.data());
        ASSERT_EQ(std::string(room.begin(), room.begin() + lineSize), line) << c.size;
        std::copy(data.begin(), data.end(), room.begin() + lineSize);
        Wire::Http::ChunkEnd(room.data() + lineSize + c.size);
        room.resize(lineSize + c.size + Wire::Http::kChunkEndSize);
        EXPECT_EQ(room, Wire::Http::Chunk(data.data(), c.size)) << c.size;
    }
    std::uint8_t line[Wire::Http::kChunkSizeLineMax];
    EXPECT_EQ(Wire::Http::ChunkSizeLine(0xFFFFFFFFu, line), Wire::Http::kChunkSizeLineMax);
    EXPECT_EQ(std::string(line, line + sizeof line), "FFFFFFFF\r\n");
}

} // namespace
