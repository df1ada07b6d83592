// The ZVKXML provider: plain device XML resources on port 80.
#pragma once

#include "Kaltrix/ZVKXMLProvider.h"
#include "src/DataModel/XMLProviderObject.h"

namespace Kaltrix {

class ZVKXMLProviderImpl : public XMLProviderObject<ZVKXMLProvider>
{
public:
    static constexpr int kPort = 80;

    // A provider with one reference for the caller, or NULL when the device serves no product
    // serial number in "/vendral/device/product_information.xml".
    static ZVKXMLProvider* Create(Address* address);

    int GetPort() override;

private:
    explicit ZVKXMLProviderImpl(Address* address);
    ~ZVKXMLProviderImpl() override;
};

} // namespace Kaltrix
