// The base through which every counted class of the library inherits its count.
#pragma once

#include "orlin/Shared/Common/Utils/UtilsLib/Disposable.h"

class IDisposableImpl : public TarnUtils::CDisposable
{
public:
    IDisposableImpl() = default;
    ~IDisposableImpl() override = default;

    // Log lines name no class: every counted class gives this one text, whichever of the counting
    // forwarders (CCountedObject, the device XML providers' own) it reaches its count through.
    const char* GetTypeName() override
    {
        return "<GetTypeName(): class identification disabled, refer to IDisposableImpl>";
    }
};
