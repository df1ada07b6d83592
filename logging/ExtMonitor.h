// The external log monitor: an optional COM component that is told of function entries and exits.
// Its operations follow the IDispatch slots in this order; the order is part of the interface.
#pragma once

#include <windows.h>
#include <oaidl.h>

// {46C071BD-4AB9-4CED-B72B-9976370F007E}
extern const IID IID_IExtMonitor;

struct IExtMonitor : public IDispatch
{
    virtual HRESULT STDMETHODCALLTYPE Initialize(BSTR parameterText, BSTR parameterTextOrUnknown) = 0;
    virtual HRESULT STDMETHODCALLTYPE Shutdown(BSTR exeFileName) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClassChanged(BSTR classPart) = 0;
    virtual HRESULT STDMETHODCALLTYPE FunctionEntered(BSTR shortName) = 0;
    virtual HRESULT STDMETHODCALLTYPE FunctionExited(BSTR shortName) = 0;
};
