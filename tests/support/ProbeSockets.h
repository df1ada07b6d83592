// Real loopback sockets for the print provider's reachability probe, whose ports a test moves to
// ports of its own, so that it needs no privilege and shares no port with anything else on the machine.
#pragma once

#include "src/DataModel/IPPProviderImpl.h"
#include <winsock2.h>
#include <ws2tcpip.h>

namespace ProbeSockets {

// A TCP socket bound to a free loopback port, listening or not. A port that is bound but does not
// listen refuses connections, so nothing else can answer on it while the test runs. Connections to a
// listening port are never accepted: they wait in its queue, which is as long as the system allows, so
// that a test's many probes never meet a full queue (whose connects would wait for the time-out).
class LoopbackPort
{
public:
    LoopbackPort(int family, bool listening)
    {
        socket_ = socket(family, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_storage address{};
        int length = 0;
        if (family == AF_INET6) {
            auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
            in6.sin6_family = AF_INET6;
            in6.sin6_addr = in6addr_loopback;
            length = sizeof(in6);
        } else {
            auto& in = reinterpret_cast<sockaddr_in&>(address);
            in.sin_family = AF_INET;
            in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof(in);
        }
        ready_ = socket_ != INVALID_SOCKET &&
                 bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                 (!listening || listen(socket_, SOMAXCONN) == 0) &&
                 getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                         : reinterpret_cast<sockaddr_in&>(address).sin_port);
    }
    ~LoopbackPort()
    {
        if (socket_ != INVALID_SOCKET) {
            closesocket(socket_);
        }
    }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    bool Ready() const { return ready_; }
    unsigned short Port() const { return port_; }

private:
    SOCKET socket_ = INVALID_SOCKET;
    bool ready_ = false;
    unsigned short port_ = 0;
};

// The socket library, for the test's own sockets.
class Sockets
{
public:
    Sockets()
    {
        WSADATA data{};
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~Sockets()
    {
        if (started_) {
            WSACleanup();
        }
    }
    Sockets(const Sockets&) = delete;
    Sockets& operator=(const Sockets&) = delete;

private:
    bool started_ = false;
};

// The IPP port and the web port of the probe's own choosing on one family, listening or refusing.
struct ProbeTargets
{
    ProbeTargets(int family, bool ippListens, bool webListens)
        : ipp(family, ippListens), web(family, webListens)
    {}

    // Points the probe at these ports.
    bool Aim()
    {
        if (!ipp.Ready() || !web.Ready()) {
            return false;
        }
        auto& ports = Kaltrix::IPPProviderImpl::ProbePortsInUse();
        ports.ipp = ipp.Port();
        ports.web = web.Port();
        return true;
    }

    LoopbackPort ipp, web;
};

// Restores the product's probe ports when a test ends.
class ProbePortsGuard
{
public:
    ProbePortsGuard() : saved_(Kaltrix::IPPProviderImpl::ProbePortsInUse()) {}
    ~ProbePortsGuard() { Kaltrix::IPPProviderImpl::ProbePortsInUse() = saved_; }
    ProbePortsGuard(const ProbePortsGuard&) = delete;
    ProbePortsGuard& operator=(const ProbePortsGuard&) = delete;

private:
    Kaltrix::IPPProviderImpl::ProbePorts saved_;
};

} // namespace ProbeSockets
