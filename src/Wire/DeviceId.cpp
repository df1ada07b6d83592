#include "src/Wire/DeviceId.h"

namespace Wire {

std::vector<DeviceIdItem> ReadDeviceId(std::wstring_view id)
{
    std::vector<DeviceIdItem> items;
    while (!id.empty()) {
        const std::size_t end = id.find(L';');
        const std::wstring_view piece = id.substr(0, end);
        id.remove_prefix(end == std::wstring_view::npos ? id.size() : end + 1);
        const std::size_t colon = piece.find(L':');
        if (colon != std::wstring_view::npos) {
            items.push_back({piece.substr(0, colon), piece.substr(colon + 1)});
        }
    }
    return items;
}

std::optional<std::wstring_view> FindDeviceIdItem(const std::vector<DeviceIdItem>& items,
                                                  std::wstring_view key)
{
    for (const DeviceIdItem& item : items) {
        if (item.key == key) {
            return item.value;
        }
    }
    return std::nullopt;
}

} // namespace Wire
