// The fixed OIDs by which the library knows a device over SNMP, each set in this one place.
#pragma once

namespace Kaltrix::DeviceOids {

// hrDeviceDescr of the first device of the host resources MIB (RFC 2790): a device that answers it
// with a text speaks SNMP.
inline constexpr wchar_t kProbe[] = L"1.3.6.1.2.1.25.3.2.1.3.1";

// prtGeneralSerialNumber of the first printer of the Printer MIB (RFC 3805): the serial number
// that keys an OID collection's cached values.
inline constexpr wchar_t kSerialNumber[] = L"1.3.6.1.2.1.43.5.1.1.17.1";

} // namespace Kaltrix::DeviceOids
