// Reads a strings file, then queries what it read: every key once, each key and value taken from
// the text, and the first value of each key found again through a map built the caller's way.
#include "src/Wire/StringsFile.h"
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<Wire::StringsEntry> entries = Wire::ReadStringsFile(text);
    std::map<std::string, std::string> map;
    for (const Wire::StringsEntry& entry : entries) {
        if (text.find(entry.key) == text.npos || text.find(entry.value) == text.npos ||
            !map.emplace(entry.key, entry.value).second) {
            std::abort();
        }
    }
    for (const Wire::StringsEntry& entry : entries) {
        if (map.at(entry.key) != entry.value) {
            std::abort();
        }
    }
    return 0;
}
