// The one implementation of reference counting behind both counting interfaces.
#pragma once

#include "UtilsLib/IDisposable.h"
#include <atomic>

namespace TarnUtils {

class CDisposableSet;

// Keeps the count, the keep-alive flag and the type name of one object, logs every change of the
// count through the "Utils" module, and registers the object in the process-wide live-object set
// from construction to destruction. Concrete classes derive from CCountedObject, which forwards
// the slots of both counting interfaces here.
class CDisposable : public virtual IDisposable
{
public:
    CDisposable();
    CDisposable(const CDisposable&) = delete;
    CDisposable& operator=(const CDisposable&) = delete;
    ~CDisposable() override;

    // Takes one reference; returns the new count. Any thread.
    virtual long AddRefImpl();
    // Gives one reference back; returns the new count. Deletes the object when the count reaches
    // 0 and it is not kept alive. Any thread; touches nothing of the object once its reference is
    // given back, unless it is the one that deletes it.
    virtual long DisposeImpl();
    bool SetKeepAlive(bool keep) override;
    bool GetKeepAlive() override;
    // The class name for log lines, or NULL.
    virtual const char* GetTypeName();

protected:
    // The type name widened, never NULL. The text is interned: one copy per distinct name, kept
    // until the process ends, so it outlives the object. Throws what GetTypeName or the allocation
    // throws.
    const wchar_t* GetTypeNameW();

private:
    // As GetTypeNameW, but "" where that throws.
    const wchar_t* GetTypeNameForLog() noexcept;

    friend class CDisposableSet;

    std::atomic<long> count_{0};
    std::atomic<bool> keepAlive_{false};
    std::atomic<const wchar_t*> typeName_{nullptr};
};

} // namespace TarnUtils
