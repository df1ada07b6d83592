// The set of live counted objects, which reports at unload every object still alive.
#pragma once

#include "UtilsLib/IDisposable.h"
#include "orlin/Shared/Common/Utils/UtilsLib/SrwLock.h"
#include <set>

namespace TarnUtils {

// Ordered by address. Safe for concurrent use.
class CDisposableSet
{
public:
    CDisposableSet() = default;
    CDisposableSet(const CDisposableSet&) = delete;
    CDisposableSet& operator=(const CDisposableSet&) = delete;
    // Writes one error line through the "Utils" module for every object still in the set, in
    // ascending address order, and releases none of them.
    ~CDisposableSet();

    void Insert(IDisposable* object);
    void Erase(IDisposable* object);

    // The process-wide set. The first registration creates it; it is reported and freed at unload,
    // before the log modules go. Objects that register or unregister after that leave it alone.
    static void Register(IDisposable* object);
    static void Unregister(IDisposable* object);
    // The number of live objects in the process-wide set.
    static std::size_t Count();

private:
    CSrwLock lock_;
    std::set<IDisposable*> objects_;
};

} // namespace TarnUtils
