#include "orlin/Shared/Common/Utils/UtilsLib/AccessViolation.h"

namespace TarnUtils {

CAccessViolation::CAccessViolation(const EXCEPTION_RECORD& record)
    : CWin32Exception(record), write_(record.NumberParameters >= 1 && record.ExceptionInformation[0] == 1),
      faultAddress_(record.NumberParameters >= 2
                        ? reinterpret_cast<const void*>(record.ExceptionInformation[1])
                        : nullptr)
{}

} // namespace TarnUtils
