// The one place where a failure inside the library becomes what the caller of an entry point sees.
// No C++ exception crosses into the host: every plain exported function, and every operation of an
// object that the library hands out, runs its body through Result or Object.
//
//   thrown inside                         Result gives      Object gives NULL with last error
//   std::bad_alloc, std::length_error     E_OUTOFMEMORY     ERROR_NOT_ENOUGH_MEMORY (8)
//   _com_error (a failed VARIANT or BSTR  its HRESULT       8 for E_OUTOFMEMORY, the Win32 code of a
//   copy, E_OUTOFMEMORY when memory ran                     Win32 HRESULT, else ERROR_INTERNAL_ERROR
//   out)
//   any other std::exception              E_FAIL            ERROR_INTERNAL_ERROR
//
// The body's owners release what it made on the way out, so a failed call leaves nothing behind and
// the object it was called on stays usable.
#pragma once

#include <windows.h>
#include <comdef.h>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace Kaltrix::Boundary {

template <class Body> HRESULT Result(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return E_OUTOFMEMORY;
    } catch (const _com_error& error) {
        return FAILED(error.Error()) ? error.Error() : E_FAIL;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

// As Result; when the body threw, undo runs before the result is given, to give back what the body had
// begun (an open request, a job's state), so that the object can be used again.
template <class Body, class Undo> HRESULT Result(Body&& body, Undo&& undo) noexcept
{
    bool threw = true;
    const HRESULT result = Result([&] {
        const HRESULT done = body();
        threw = false;
        return done;
    });
    if (threw) {
        undo();
    }
    return result;
}

// For the library's own calls of an operation that runs through the boundary itself: memory running
// out is raised again, so that the entry point the call serves reports it instead of taking it for
// the operation's answer.
inline HRESULT Raised(HRESULT result)
{
    if (result == E_OUTOFMEMORY) {
        throw std::bad_alloc();
    }
    return result;
}

// The same for an operation with the buffer protocol of the device XML providers, whose E_OUTOFMEMORY
// also answers a missing or short buffer with the length needed (1 or more): only the answer with
// length 0 is memory running out. Give it the length once the call has returned.
inline HRESULT Raised(HRESULT result, DWORD length)
{
    return length == 0 ? Raised(result) : result;
}

// The thread's last error for a failure that Result gave.
inline DWORD LastErrorOf(HRESULT failure)
{
    if (failure == E_OUTOFMEMORY) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (HRESULT_FACILITY(failure) == FACILITY_WIN32) {
        return HRESULT_CODE(failure);
    }
    return ERROR_INTERNAL_ERROR;
}

// For the creation functions, which hand out an object or NULL with the thread's last error.
template <class Body> std::invoke_result_t<Body&> Object(Body&& body) noexcept
{
    std::invoke_result_t<Body&> made = nullptr;
    const HRESULT result = Result([&] {
        made = body();
        return S_OK;
    });
    if (FAILED(result)) {
        SetLastError(LastErrorOf(result));
    }
    return made;
}

} // namespace Kaltrix::Boundary
