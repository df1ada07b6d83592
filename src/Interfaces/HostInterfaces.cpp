// The exported special members of the host interfaces, so that host classes can derive from them.
// They only set the virtual-table pointers (and copy the address's one byte); the destructors
// carry each class's virtual table and type information into the library.
#include "Kaltrix/Address.h"
#include "Kaltrix/HTTPRequest.h"
#include "Kaltrix/HTTPResponse.h"
#include "Kaltrix/MIBConnection.h"
#include "Kaltrix/Notifier.h"
#include "Kaltrix/Stream.h"
#include "Kaltrix/TarnHTTPRequestEx.h"
#include "Kaltrix/TarnNetAddress.h"

namespace Kaltrix {

Address::Address() : reserved_(0)
{}
Address::Address(const Address& other) : IDisposable(other), reserved_(other.reserved_)
{}
Address& Address::operator=(const Address& other)
{
    reserved_ = other.reserved_;
    return *this;
}
Address::~Address() = default;

TarnNetAddress::TarnNetAddress() : bWebServicePortAvailable(TRUE)
{}
TarnNetAddress::TarnNetAddress(const TarnNetAddress& other)
    : IDisposable(other), Address(other), bWebServicePortAvailable(other.bWebServicePortAvailable)
{}
TarnNetAddress& TarnNetAddress::operator=(const TarnNetAddress& other)
{
    Address::operator=(other);
    bWebServicePortAvailable = other.bWebServicePortAvailable;
    return *this;
}
TarnNetAddress::~TarnNetAddress() = default;

HTTPRequest::HTTPRequest() = default;
HTTPRequest::HTTPRequest(const HTTPRequest& other) : IDisposable(other)
{}
HTTPRequest& HTTPRequest::operator=(const HTTPRequest&)
{
    return *this;
}
HTTPRequest::~HTTPRequest() = default;

TarnHTTPRequestEx::TarnHTTPRequestEx() = default;
TarnHTTPRequestEx::TarnHTTPRequestEx(const TarnHTTPRequestEx& other) : IDisposable(other), HTTPRequest(other)
{}
TarnHTTPRequestEx& TarnHTTPRequestEx::operator=(const TarnHTTPRequestEx& other)
{
    HTTPRequest::operator=(other);
    return *this;
}
TarnHTTPRequestEx::~TarnHTTPRequestEx() = default;

HTTPResponse::HTTPResponse() = default;
HTTPResponse::HTTPResponse(const HTTPResponse&)
{}
HTTPResponse& HTTPResponse::operator=(const HTTPResponse&)
{
    return *this;
}
HTTPResponse::~HTTPResponse() = default;

MIBConnection::MIBConnection() = default;
MIBConnection::MIBConnection(const MIBConnection& other) : IDisposable(other)
{}
MIBConnection& MIBConnection::operator=(const MIBConnection&)
{
    return *this;
}
MIBConnection::~MIBConnection() = default;

Stream::Stream() = default;
Stream::Stream(const Stream& other) : IDisposable(other)
{}
Stream& Stream::operator=(const Stream&)
{
    return *this;
}
Stream::~Stream() = default;

Notifier::Notifier() = default;
Notifier::Notifier(const Notifier& other) : IDisposable(other)
{}
Notifier& Notifier::operator=(const Notifier&)
{
    return *this;
}
Notifier::~Notifier() = default;

} // namespace Kaltrix
