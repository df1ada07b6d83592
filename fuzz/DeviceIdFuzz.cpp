// Reads an IEEE 1284 device ID, then looks up each key it read, and the key that the first line of
// the input names. Input bytes are taken in pairs as UTF-16 code units.
#include "src/Wire/DeviceId.h"
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::wstring input;
    for (std::size_t at = 0; at + 1 < size; at += 2) {
        input.push_back(static_cast<wchar_t>(data[at] | (data[at + 1] << 8)));
    }
    const std::size_t line = input.find(L'\n');
    const std::wstring_view key = std::wstring_view(input).substr(0, line);
    const std::wstring_view id =
        line == input.npos ? std::wstring_view() : std::wstring_view(input).substr(line + 1);

    const std::vector<Wire::DeviceIdItem> items = Wire::ReadDeviceId(id);
    for (const Wire::DeviceIdItem& item : items) {
        const std::optional<std::wstring_view> value = Wire::FindDeviceIdItem(items, item.key);
        if (!value || item.key.find(L':') != item.key.npos || item.value.find(L';') != item.value.npos ||
            item.key.data() < id.data() || item.value.data() + item.value.size() > id.data() + id.size()) {
            std::abort();
        }
    }
    const std::optional<std::wstring_view> value = Wire::FindDeviceIdItem(items, key);
    if (value && value->size() > id.size()) {
        std::abort();
    }
    return 0;
}
