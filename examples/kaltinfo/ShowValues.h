// The reading road of kaltinfo: a device's values through a data map.
#pragma once

#include "NetAddress.h"
#include <string>

namespace KaltInfo {

// Reads every value that the map names (the built-in sample map when mapPath is empty) from the
// device at address and writes one line "key  value" for each to stdout. A protocol ("ipp" or
// "snmp"; empty for any) keeps the map's data maps of that protocol alone. Returns an ExitCode.
int ShowValues(KaltHost::NetAddress* address, const std::wstring& mapPath, const std::wstring& protocol);

} // namespace KaltInfo
