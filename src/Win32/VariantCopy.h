// VariantCopy from a const source: the platform header declares the source without const, though
// the copy never changes it.
#pragma once

#include <windows.h>
#include <oleauto.h>

namespace Win32 {

inline HRESULT CopyVariant(VARIANT* out, const VARIANT* source)
{
    return VariantCopy(out, const_cast<VARIANT*>(source));
}

} // namespace Win32
