// The reference-counting interface of the public API. Every interface that the library hands out,
// and every host interface, derives from it.
#pragma once

#include "KaltExport.h"

namespace Kaltrix {

// The order of the operations is part of the binary interface.
class IDisposable
{
public:
    // Takes one reference; returns the new count.
    virtual long AddRef() = 0;
    // The same operation as AddRef.
    virtual long AddRefAlias() = 0;
    // Gives one reference back; returns the new count. The object deletes itself when the count
    // reaches 0, unless it is kept alive. The caller must not touch the object after its last Dispose.
    virtual long Dispose() = 0;
    // The same operation as Dispose.
    virtual long DisposeAlias() = 0;
};

} // namespace Kaltrix
