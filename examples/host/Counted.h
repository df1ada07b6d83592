// The reference count that every host object carries through Kaltrix::IDisposable.
#pragma once

#include "Kaltrix/IDisposable.h"
#include <atomic>

namespace KaltHost {

// Implements the four counting operations of a host interface. An object starts with one reference,
// held by whoever made it, and deletes itself when the last one is given back.
template <class Interface> class Counted : public Interface
{
public:
    long AddRef() override { return ++count_; }
    long AddRefAlias() override { return AddRef(); }
    long Dispose() override
    {
        const long left = --count_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    long DisposeAlias() override { return Dispose(); }

protected:
    Counted() = default;
    ~Counted() override = default;

private:
    std::atomic<long> count_{1};
};

} // namespace KaltHost
