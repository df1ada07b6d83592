// The printing road of kaltinfo: a file streamed to an IPP printer in pieces.
#pragma once

#include "NetAddress.h"
#include <string>

namespace KaltInfo {

// Prints the file at path on the printer at address with a chunked Print-Job, 1 MiB to a piece,
// and reports the progress on stderr as it goes. Returns an ExitCode.
int PrintFile(KaltHost::NetAddress* address, const std::wstring& path, bool secure);

} // namespace KaltInfo
