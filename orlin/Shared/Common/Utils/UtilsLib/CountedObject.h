// The counting forwarders, written once: a counted class derives from CCountedObject<Interface>,
// or from CCountedObject<> when it is counted through the utility library's IDisposable alone.
#pragma once

#include "orlin/Shared/Common/Utils/UtilsLib/IDisposableImpl.h"

namespace TarnUtils {

// Each slot below overrides the slot of the same name in both Kaltrix::IDisposable (through the
// interface) and the utility library's IDisposable, so both reach the object's one count.
template <class... Interfaces> class CCountedObject : public Interfaces..., public IDisposableImpl
{
public:
    long AddRef() final { return AddRefImpl(); }
    long AddRefAlias() final { return AddRefImpl(); }
    long Dispose() final { return DisposeImpl(); }
    long DisposeAlias() final { return DisposeImpl(); }

protected:
    CCountedObject() = default;
    ~CCountedObject() override = default;
};

} // namespace TarnUtils
