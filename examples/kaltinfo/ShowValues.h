// The reading road of kaltinfo: a device's values through a data map.
#pragma once

#include "NetAddress.h"
#include <string>

namespace KaltInfo {

// Reads every value that the map names (the built-in sample map when mapPath is empty) from the
// device at address and writes one line "key  value" for each to stdout. Returns an ExitCode.
int ShowValues(KaltHost::NetAddress* address, const std::wstring& mapPath);

} // namespace KaltInfo
