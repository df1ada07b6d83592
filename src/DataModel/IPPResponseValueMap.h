// The decoded values of one IPP reply, and the caller's copy of them.
#pragma once

#include <windows.h>
#include "src/Win32/Variant.h"
#include <map>
#include <string>

namespace Kaltrix {

// From the 8-bit top-level attribute name (byte-wise order) to its values in arrival order: VT_BSTR
// texts and VT_ARRAY | VT_UI1 raw bytes, with the texts "IPP_Set_Start", "COL<n>" and
// "IPP_Set_End" framing collections and octet strings.
using IPPResponseValueMap = std::multimap<std::string, Win32::Variant>;

// The same shape, owned by the caller of IPPOperations::GetAllAttributes.
using IPPAttributeMap = std::multimap<std::string, Win32::Variant>;

} // namespace Kaltrix
