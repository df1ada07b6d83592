#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPCollectionBuilder.h"
#include "src/DataModel/IPPOperationsLog.h"

IPP_OPERATIONS_LOG_FILE();

namespace Kaltrix {

TarnLogging::CLogSourceFile& IPPOperationsLogSource()
{
    static TarnLogging::CLogSourceFile source(TARN_WIDEN(__FILE__));
    return source;
}

IPPOperations::IPPOperations(Address* address) : address_(address)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::IPPOperations");
}

IPPOperations::~IPPOperations() = default;

HRESULT IPPOperations::SetAttributeName(const char* names)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetAttributeName");
    if (!names || !*names) {
        return E_FAIL;
    }
    attributeName_ = names;
    return S_OK;
}

void IPPOperations::SetJobOperations()
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetJobOperations");
    jobOperations_ = true;
}

} // namespace Kaltrix
