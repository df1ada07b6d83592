// The protocol of a data map.
#pragma once

namespace Kaltrix {

enum DataMapTypeEnum
{
    DataMapType_None = 0, // no protocol, or one not recognised
    DataMapType_KDXM = 1,
    DataMapType_WS = 2,
    DataMapType_ZVKXML = 3,
    DataMapType_IPP = 4,
    DataMapType_OID = 5,
};

} // namespace Kaltrix
