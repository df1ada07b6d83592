// The utility library's reference-counting interface. Every counted object of the library has
// one; a data map that a host creates is counted through it alone and released with Dispose.
#pragma once

// The order of the operations is part of the binary interface.
class IDisposable
{
public:
    // Only the object's own last Dispose destroys it; callers never delete it.
    virtual ~IDisposable() = default;
    // Gives one reference back; returns the new count. The object deletes itself when the count
    // reaches 0, unless it is kept alive. The caller must not touch the object after its last Dispose.
    virtual long Dispose() = 0;
    // The same operation as Dispose.
    virtual long DisposeAlias() = 0;
    // Takes one reference; returns the new count.
    virtual long AddRef() = 0;
    // The same operation as AddRef.
    virtual long AddRefAlias() = 0;
    // While set, a count of 0 does not delete the object; a later Dispose that reaches 0 with the
    // flag clear does. Returns the value set.
    virtual bool SetKeepAlive(bool keep) = 0;
    virtual bool GetKeepAlive() = 0;
};
