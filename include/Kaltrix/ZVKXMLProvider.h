// The ZVKXML provider: plain device XML resources on port 80, named by absolute path.
#pragma once

#include "Kaltrix/IXMLProvider.h"

namespace Kaltrix {

// Adds nothing to IXMLProvider. The order of the operations is part of the binary interface.
class ZVKXMLProvider : public IXMLProvider
{
protected:
    ~ZVKXMLProvider() override = default;
};

} // namespace Kaltrix
