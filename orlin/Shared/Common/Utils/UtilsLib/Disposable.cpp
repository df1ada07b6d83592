#include "orlin/Shared/Common/Utils/UtilsLib/Disposable.h"
#include "logging/Logging.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableSet.h"
#include "orlin/Shared/Common/Utils/UtilsLib/SrwLock.h"
#include <map>
#include <mutex>
#include <string>
#include <utility>

TARN_LOG_FILE(TarnLogging::g_pUtils);

namespace {

// Interned type names. Neither the lock nor the table is ever destroyed, so a name read from an
// object stays valid after the object is gone, even during static destruction.
TarnUtils::CSrwLock g_typeNamesLock;
std::map<std::string, std::wstring>* g_typeNames = nullptr;

const wchar_t* InternTypeName(const char* name)
{
    std::lock_guard guard(g_typeNamesLock);
    if (!g_typeNames) {
        g_typeNames = new std::map<std::string, std::wstring>;
    }
    auto [entry, added] = g_typeNames->try_emplace(name);
    if (added) {
        for (const char* c = name; *c; ++c) {
            entry->second.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
        }
    }
    return entry->second.c_str();
}

// The process-wide set lives from the first registration until unload. Its lock, pointer and
// end flag are constant-initialised and never destroyed, so objects destroyed after the set find
// it gone instead of touching freed memory.
TarnUtils::CSrwLock g_processSetLock;
TarnUtils::CDisposableSet* g_processSet = nullptr;
bool g_processSetEnded = false;

// Registered with the static destructors when the set is created, so it runs before those of every
// static object built earlier, the log modules among them.
class CProcessSetEnd
{
public:
    ~CProcessSetEnd()
    {
        TarnUtils::CDisposableSet* set = nullptr;
        {
            std::lock_guard guard(g_processSetLock);
            set = std::exchange(g_processSet, nullptr);
            g_processSetEnded = true;
        }
        delete set;
    }
};

} // namespace

namespace TarnUtils {

CDisposable::CDisposable()
{
    CDisposableSet::Register(this);
}

CDisposable::~CDisposable()
{
    CDisposableSet::Unregister(this);
}

long CDisposable::AddRefImpl()
{
    TARN_SCOPE(L"TarnUtils::CDisposable::AddRefImpl");
    const wchar_t* typeName = GetTypeNameForLog();
    const long count = ++count_;
    TARN_LOG(TarnLogging::LogType::Info, L"%s (%p) ref is %d", typeName, static_cast<void*>(this),
             static_cast<int>(count));
    return count;
}

long CDisposable::DisposeImpl()
{
    TARN_SCOPE(L"TarnUtils::CDisposable::DisposeImpl");
    // Once the reference is given back another holder may delete the object at any moment, so the
    // log line uses only what was read before.
    const wchar_t* typeName = GetTypeNameForLog();
    const void* self = this;
    const long count = --count_;
    TARN_LOG(TarnLogging::LogType::Info, L"%s (%p) ref is %d", typeName, self, static_cast<int>(count));
    if (count == 0 && !keepAlive_) {
        delete static_cast<IDisposable*>(this);
    }
    return count;
}

bool CDisposable::SetKeepAlive(bool keep)
{
    keepAlive_ = keep;
    return keep;
}

bool CDisposable::GetKeepAlive()
{
    return keepAlive_;
}

const char* CDisposable::GetTypeName()
{
    return nullptr;
}

const wchar_t* CDisposable::GetTypeNameW()
{
    if (const wchar_t* cached = typeName_.load()) {
        return cached;
    }
    // A class without a name is asked again for the next line.
    const char* name = GetTypeName();
    if (!name) {
        return L"";
    }
    const wchar_t* interned = InternTypeName(name);
    typeName_ = interned;
    return interned;
}

const wchar_t* CDisposable::GetTypeNameForLog() noexcept
{
    try {
        return GetTypeNameW();
    } catch (...) {
        return L""; // counting never fails for the sake of a log line
    }
}

CDisposableSet::~CDisposableSet()
{
    TARN_SCOPE(L"TarnUtils::CDisposableSet::~CDisposableSet");
    std::lock_guard guard(lock_);
    try {
        for (IDisposable* object : objects_) {
            if (auto* counted = dynamic_cast<CDisposable*>(object)) {
                TARN_LOG(TarnLogging::LogType::Error, L"%s (%p) remains in object set with ref count of %d",
                         counted->GetTypeNameW(), static_cast<void*>(counted),
                         static_cast<int>(counted->count_.load()));
            } else {
                TARN_LOG(TarnLogging::LogType::Error,
                         L"%p remains in object set but could not be cast as CDisposable*",
                         static_cast<void*>(object));
            }
        }
    } catch (...) {
        TARN_LOG(TarnLogging::LogType::Exception, L"Exception caught in CDisposableSet::~CDisposableSet()");
    }
}

void CDisposableSet::Insert(IDisposable* object)
{
    std::lock_guard guard(lock_);
    objects_.insert(object);
}

void CDisposableSet::Erase(IDisposable* object)
{
    std::lock_guard guard(lock_);
    objects_.erase(object);
}

void CDisposableSet::Register(IDisposable* object)
{
    std::lock_guard guard(g_processSetLock);
    if (g_processSetEnded) {
        return;
    }
    if (!g_processSet) {
        static CProcessSetEnd end;
        g_processSet = new CDisposableSet;
    }
    g_processSet->Insert(object);
}

std::size_t CDisposableSet::Count()
{
    std::lock_guard guard(g_processSetLock);
    if (!g_processSet) {
        return 0;
    }
    std::lock_guard objects(g_processSet->lock_);
    return g_processSet->objects_.size();
}

void CDisposableSet::Unregister(IDisposable* object)
{
    std::lock_guard guard(g_processSetLock);
    if (g_processSet) {
        g_processSet->Erase(object);
    }
}

} // namespace TarnUtils
