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

} // namespace Kaltrix::ComError
