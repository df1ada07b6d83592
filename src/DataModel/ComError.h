// Failures of OLE Automation calls inside operations that return no result code reach the caller as
// the COM error exception.
#pragma once

#include <comdef.h>

namespace Kaltrix::ComError {

[[noreturn]] inline void Raise(HRESULT hr)
{
    throw _com_error(hr);
}

inline void ThrowIfFailed(HRESULT hr)
{
    if (FAILED(hr)) {
        Raise(hr);
    }
}

// Copies from over to, which VariantCopy clears first. A copy that fails may leave to sharing what
// from owns (a record value's data and its information, under Wine), so to is then made empty
// without being cleared, and from keeps all it had.
inline void Copy(VARIANT* to, const VARIANT* from)
{
    // MinGW declares the source of VariantCopy without const; it is only read.
    const HRESULT hr = VariantCopy(to, const_cast<VARIANT*>(from));
    if (FAILED(hr)) {
        VariantInit(to);
        Raise(hr);
    }
}

} // namespace Kaltrix::ComError
