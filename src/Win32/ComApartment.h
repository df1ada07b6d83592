// Balances one CoInitialize of the current thread: CoUninitialize runs once, on the thread that
// initialised, and only when the initialisation took effect (S_OK or S_FALSE).
#pragma once

#include <objbase.h>

namespace Win32 {

class ComApartment
{
public:
    ComApartment() : result_(CoInitialize(nullptr)), thread_(GetCurrentThreadId()) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() { Leave(); }

    HRESULT Result() const { return result_; }
    bool Entered() const { return result_ == S_OK || result_ == S_FALSE; }
    // Balances the initialisation now; later calls and the destructor do nothing.
    void Leave()
    {
        if (Entered() && GetCurrentThreadId() == thread_) {
            CoUninitialize();
        }
        result_ = E_FAIL;
    }

private:
    HRESULT result_;
    DWORD thread_;
};

} // namespace Win32
