// A network address that also tells whether the device's web-service port is open.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/Address.h"

namespace Kaltrix {

// A host derives its network address from this class when it knows whether the device serves web
// services. The library finds it by dynamic_cast from Address; any other Address counts as having
// the web-service port available.
class KALTDM32_API TarnNetAddress : public Address
{
public:
    TarnNetAddress();
    TarnNetAddress(const TarnNetAddress& other);
    TarnNetAddress& operator=(const TarnNetAddress& other);

    // 0: the web-service port is not available, so data maps that need it are passed over.
    // Non-zero (the default): available.
    BOOL bWebServicePortAvailable;

protected:
    ~TarnNetAddress() override;
};

} // namespace Kaltrix
