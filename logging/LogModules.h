// The library's three log modules. The pointers are NULL before their module is constructed, so a
// record written that early is dropped.
#pragma once

namespace TarnLogging {

class CLogModule;

extern CLogModule* g_pKaltrixDM;       // the data model
extern CLogModule* g_pUtils;           // the utility library
extern CLogModule* g_pKaltrixResolver; // the resolver helpers

} // namespace TarnLogging
