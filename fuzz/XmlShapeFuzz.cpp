// Measures an XML text for a DTD and its element depth, and checks the bound on the depth. Input
// bytes are taken in pairs as UTF-16 code units.
#include "src/Wire/XmlShape.h"
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::wstring input;
    for (std::size_t at = 0; at + 1 < size; at += 2) {
        input.push_back(static_cast<wchar_t>(data[at] | (data[at + 1] << 8)));
    }
    constexpr std::size_t kLimit = 8;
    const Wire::XmlShape shape = Wire::MeasureXml(input, kLimit);
    const Wire::XmlShape unbounded = Wire::MeasureXml(input, input.size());
    if (shape.depth > kLimit + 1 || shape.depth > unbounded.depth || unbounded.depth > input.size() ||
        (shape.depth <= kLimit && shape.declaresDtd != unbounded.declaresDtd)) {
        std::abort();
    }
    return 0;
}
