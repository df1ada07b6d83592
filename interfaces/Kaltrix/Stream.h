// A host stream object, declared beside the other host interfaces. The library calls none of its
// operations.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include <windows.h>

namespace Kaltrix {

// Implemented by the host and counted through IDisposable. The order of the operations is part of
// the binary interface.
class KALTDM32_API Stream : public virtual IDisposable
{
public:
    Stream();
    Stream(const Stream& other);
    Stream& operator=(const Stream& other);
    virtual ~Stream();

    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT Reserved11() = 0;
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT Reserved13() = 0;
};

} // namespace Kaltrix
