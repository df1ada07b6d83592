// The library's three log modules, constructed in this order when the library loads. Each pointer
// is set once its module is built and cleared before its module is destroyed, so that a record
// written before or after is dropped.
#include "logging/LogModule.h"
#include "logging/LogModules.h"
#include "logging/Logging.h"

namespace TarnLogging {

CLogModule* g_pKaltrixDM = nullptr;
CLogModule* g_pUtils = nullptr;
CLogModule* g_pKaltrixResolver = nullptr;

namespace {

class StaticModule
{
public:
    StaticModule(const char* name, const wchar_t* buildTime, CLogModule*& pointer)
        : module_(name, buildTime), pointer_(pointer)
    {
        pointer_ = &module_;
    }
    ~StaticModule() { pointer_ = nullptr; }
    StaticModule(const StaticModule&) = delete;
    StaticModule& operator=(const StaticModule&) = delete;

private:
    CLogModule module_;
    CLogModule*& pointer_;
};

// All three components build into this one library, so they share one build time.
StaticModule g_kaltrixDM("KaltrixDM", TARN_WIDEN(__TIME__), g_pKaltrixDM);
StaticModule g_utils("Utils", TARN_WIDEN(__TIME__), g_pUtils);
StaticModule g_kaltrixResolver("KaltrixResolver", TARN_WIDEN(__TIME__), g_pKaltrixResolver);

} // namespace

} // namespace TarnLogging
