// The base through which every counted class of the library inherits its count.
#pragma once

#include "orlin/Shared/Common/Utils/UtilsLib/Disposable.h"

class IDisposableImpl : public TarnUtils::CDisposable
{
public:
    IDisposableImpl() = default;
    ~IDisposableImpl() override = default;
};
