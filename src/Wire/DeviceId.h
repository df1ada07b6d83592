// An IEEE 1284 device ID, as a printer reports it in "printer-device-id":
//
//   MFG:Example;CMD:PCL,PDF;MDL:X1;
//
//   item   key ":" value ";"      the key runs to the item's first ":", the value to the next ";"
//
// The last item may lack its ";". Nothing is trimmed, and a piece between two ";" that has no ":"
// is no item.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace Wire {

struct DeviceIdItem
{
    std::wstring_view key;
    std::wstring_view value;
};

// The items in the order written, views into id.
std::vector<DeviceIdItem> ReadDeviceId(std::wstring_view id);

// The value of the first item whose key is key exactly, case included ("cmd" is not "CMD"). An
// item with an empty value is found and gives an empty view; a key that no item has gives none.
std::optional<std::wstring_view> FindDeviceIdItem(const std::vector<DeviceIdItem>& items,
                                                  std::wstring_view key);

} // namespace Wire
