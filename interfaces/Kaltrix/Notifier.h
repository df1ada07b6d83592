// A host notification object, declared beside the other host interfaces. The library calls none
// of its operations.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
#include <windows.h>

namespace Kaltrix {

// Implemented by the host and counted through IDisposable. The order of the operations is part of
// the binary interface.
class KALTDM32_API Notifier : public virtual IDisposable
{
public:
    Notifier();
    Notifier(const Notifier& other);
    Notifier& operator=(const Notifier& other);
    virtual ~Notifier();

    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
};

} // namespace Kaltrix
