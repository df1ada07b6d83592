// Where each virtual operation of the binary interfaces sits in its class's virtual table: a host
// built against these headers, and the external monitor, rely on the positions, not the names.
#include "Kaltrix/Address.h"
#include "Kaltrix/DeviceX509CertProvider.h"
#include "Kaltrix/HTTPRequest.h"
#include "Kaltrix/HTTPResponse.h"
#include "Kaltrix/ICacheProvider.h"
#include "Kaltrix/IDisposable.h"
#include "Kaltrix/IPPProvider.h"
#include "Kaltrix/MIBConnection.h"
#include "Kaltrix/Notifier.h"
#include "Kaltrix/Stream.h"
#include "Kaltrix/TarnHTTPRequestEx.h"
#include "UtilsLib/IDisposable.h"
#include "logging/ExtMonitor.h"
#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The Itanium C++ ABI (GCC and clang, MinGW included) stores a pointer to a virtual member function
// as 1 + the byte offset of its entry in the virtual table.
#if defined(__GNUC__) && !defined(_MSC_VER)
constexpr bool kReadableEntries = true;
template <class F> long Entry(F function)
{
    struct
    {
        std::uintptr_t entry;
        std::ptrdiff_t adjust;
    } raw;
    static_assert(sizeof(function) == sizeof(raw));
    std::memcpy(&raw, &function, sizeof(raw));
    return static_cast<long>((raw.entry - 1) / sizeof(void*));
}
#else
constexpr bool kReadableEntries = false;
template <class F> long Entry(F)
{
    return -1;
}
#endif

constexpr long kCountingSlots = 4;     // AddRef, AddRefAlias, Dispose, DisposeAlias
constexpr long kDestructorEntries = 2; // the ABI gives a virtual destructor two entries

// The place of an operation counted as the interface counts it: its destructor is operation 0 and
// comes right after the slots of its counting base (if any).
long Place(long entry, long countingSlots)
{
    return entry - countingSlots - kDestructorEntries + 1;
}

struct SlotCase
{
    const char* operation;
    long place;
    long expected;
};

TEST(InterfaceSlots, OperationsSitAtTheirFixedPlaces)
{
    if (!kReadableEntries) {
        GTEST_SKIP() << "this compiler's member-pointer form does not show table entries";
    }
    using namespace Kaltrix;
    const long c = kCountingSlots;
    const SlotCase cases[] = {
        {"Kaltrix::IDisposable::AddRef", Entry(&Kaltrix::IDisposable::AddRef), 0},
        {"Kaltrix::IDisposable::AddRefAlias", Entry(&Kaltrix::IDisposable::AddRefAlias), 1},
        {"Kaltrix::IDisposable::Dispose", Entry(&Kaltrix::IDisposable::Dispose), 2},
        {"Kaltrix::IDisposable::DisposeAlias", Entry(&Kaltrix::IDisposable::DisposeAlias), 3},

        {"IDisposable::Dispose", Place(Entry(&::IDisposable::Dispose), 0), 1},
        {"IDisposable::DisposeAlias", Place(Entry(&::IDisposable::DisposeAlias), 0), 2},
        {"IDisposable::AddRef", Place(Entry(&::IDisposable::AddRef), 0), 3},
        {"IDisposable::AddRefAlias", Place(Entry(&::IDisposable::AddRefAlias), 0), 4},
        {"IDisposable::SetKeepAlive", Place(Entry(&::IDisposable::SetKeepAlive), 0), 5},
        {"IDisposable::GetKeepAlive", Place(Entry(&::IDisposable::GetKeepAlive), 0), 6},

        {"Address::GetAddress", Place(Entry(&Address::GetAddress), c), 1},
        {"Address::CreateHTTPRequest", Place(Entry(&Address::CreateHTTPRequest), c), 4},
        {"Address::CreateHTTPRequestEx", Place(Entry(&Address::CreateHTTPRequestEx), c), 5},
        {"Address::CreateMIBConnection", Place(Entry(&Address::CreateMIBConnection), c), 6},
        {"Address::SetPort", Place(Entry(&Address::SetPort), c), 10},
        {"Address::GetPort", Place(Entry(&Address::GetPort), c), 11},
        {"Address::SetSecure", Place(Entry(&Address::SetSecure), c), 12},
        {"Address::IsSecure", Place(Entry(&Address::IsSecure), c), 13},
        {"Address, last", Place(Entry(&Address::Reserved7), c), 15},

        {"HTTPRequest::SetPath", Place(Entry(&HTTPRequest::SetPath), c), 1},
        {"HTTPRequest::SetVerb", Place(Entry(&HTTPRequest::SetVerb), c), 4},
        {"HTTPRequest::SetBody", Place(Entry(&HTTPRequest::SetBody), c), 7},
        {"HTTPRequest::GetResponse", Place(Entry(&HTTPRequest::GetResponse), c), 8},
        {"HTTPRequest::WriteData", Place(Entry(&HTTPRequest::WriteData), c), 10},
        {"HTTPRequest::GetTransportError", Place(Entry(&HTTPRequest::GetTransportError), c), 12},
        {"HTTPRequest::GetWinErrorCode", Place(Entry(&HTTPRequest::GetWinErrorCode), c), 14},
        {"HTTPRequest::SetAuthScheme", Place(Entry(&HTTPRequest::SetAuthScheme), c), 16},
        {"HTTPRequest::GetDeviceCertificateWarnings",
         Place(Entry(&HTTPRequest::GetDeviceCertificateWarnings), c), 18},
        {"HTTPRequest::GetDeviceCertificateChainContext",
         Place(Entry(&HTTPRequest::GetDeviceCertificateChainContext), c), 20},
        {"HTTPRequest::ReleaseDeviceCertificateChain",
         Place(Entry(&HTTPRequest::ReleaseDeviceCertificateChain), c), 22},
        {"HTTPRequest, last", Place(Entry(&HTTPRequest::Reserved6), c), 25},
        {"TarnHTTPRequestEx::SendRequestData", Place(Entry(&TarnHTTPRequestEx::SendRequestData), c), 26},

        {"HTTPResponse::GetStatusCode", Place(Entry(&HTTPResponse::GetStatusCode), 0), 1},
        {"HTTPResponse::ParseAuthChallenge", Place(Entry(&HTTPResponse::ParseAuthChallenge), 0), 4},
        {"HTTPResponse::GetBodyLength", Place(Entry(&HTTPResponse::GetBodyLength), 0), 6},
        {"HTTPResponse::FindHeader", Place(Entry(&HTTPResponse::FindHeader), 0), 8},
        {"HTTPResponse, last", Place(Entry(&HTTPResponse::Reserved3), 0), 10},

        {"MIBConnection::GetValue", Place(Entry(&MIBConnection::GetValue), c), 1},
        {"MIBConnection::SetValue", Place(Entry(&MIBConnection::SetValue), c), 4},
        {"MIBConnection, last", Place(Entry(&MIBConnection::Reserved2), c), 6},
        {"Stream, last", Place(Entry(&Stream::Reserved13), c), 13},
        {"Notifier, last", Place(Entry(&Notifier::Reserved5), c), 5},

        {"ICacheProvider::GetDataValue", Place(Entry(&ICacheProvider::GetDataValue), c), 1},
        {"ICacheProvider::SetDataValues", Place(Entry(&ICacheProvider::SetDataValues), c), 3},

        {"DeviceX509CertProvider::GetDeviceUUID", Place(Entry(&DeviceX509CertProvider::GetDeviceUUID), c), 1},
        {"DeviceX509CertProvider::CheckForCertificateAllSecurityWarnings",
         Place(Entry(&DeviceX509CertProvider::CheckForCertificateAllSecurityWarnings), c), 2},
        {"DeviceX509CertProvider::GetDeviceCertificate",
         Place(Entry(&DeviceX509CertProvider::GetDeviceCertificate), c), 3},
        {"DeviceX509CertProvider::VerifyCertBlobMatching",
         Place(Entry(&DeviceX509CertProvider::VerifyCertBlobMatching), c), 5},
        {"DeviceX509CertProvider::GetWinErrorCode", Place(Entry(&DeviceX509CertProvider::GetWinErrorCode), c),
         8},

        {"IPPProvider::GetValue", Place(Entry(&IPPProvider::GetValue), c), 1},
        {"IPPProvider::GetPrinterAttributes", Place(Entry(&IPPProvider::GetPrinterAttributes), c), 7},
        {"IPPProvider::PrintJob", Place(Entry(&IPPProvider::PrintJob), c), 11},
        {"IPPProvider::GetWinErrorCode", Place(Entry(&IPPProvider::GetWinErrorCode), c), 16},
        // The parentheses keep argument-dependent lookup away from the attribute map, whose value
        // type a host does not see.
        {"IPPProvider::WritePrinterAttributesResponse",
         Place((Entry)(&IPPProvider::WritePrinterAttributesResponse), c), 18},
        {"IPPProvider::GetAuthSchemeError", Place(Entry(&IPPProvider::GetAuthSchemeError), c), 21},

        // After the three IUnknown and four IDispatch operations.
        {"IExtMonitor::Initialize", Entry(&IExtMonitor::Initialize), 7},
        {"IExtMonitor::Shutdown", Entry(&IExtMonitor::Shutdown), 8},
        {"IExtMonitor::ClassChanged", Entry(&IExtMonitor::ClassChanged), 9},
        {"IExtMonitor::FunctionEntered", Entry(&IExtMonitor::FunctionEntered), 10},
        {"IExtMonitor::FunctionExited", Entry(&IExtMonitor::FunctionExited), 11},
    };
    for (const auto& slot : cases) {
        EXPECT_EQ(slot.place, slot.expected) << slot.operation;
    }
}

} // namespace
