// What the files of DeviceX509CertProviderImpl share: the class's one log source, its failures, and
// the one place where a failure becomes an operation's result.
#pragma once

#include "logging/Logging.h"
#include <windows.h>
#include <comdef.h>
#include <cwchar>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>

namespace Kaltrix::DeviceX509CertProviderImplLog {

// The source that DeviceX509CertProviderImpl.cpp declares; its further files write through it.
const TarnLogging::CLogSourceFile& Source();

// Log formats of a caught failure; "%s" and "%ls" both take the failure's text.
inline constexpr wchar_t kFailure[] = L"Exception occured - %s";
inline constexpr wchar_t kFailureLine[] = L"Exception occured - %s\n";
inline constexpr wchar_t kFailureWide[] = L"Exception occured - %ls\n";

// A failure of an operation, named by its fixed text.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const char* text) : std::runtime_error(text) {}
    // The text followed by a code in decimal.
    Failure(const char* text, DWORD code) : std::runtime_error(text + std::to_string(code)) {}
};

// Runs an operation's body. Memory running out (std::bad_alloc, or a COM error E_OUTOFMEMORY from a
// VARIANT or BSTR copy) becomes E_OUTOFMEMORY; any other failure is logged as an error line with
// format and becomes E_FAIL. Nothing is thrown to the caller: the handlers themselves allocate nothing
// that could fail.
template <class Body>
HRESULT Guarded(TarnLogging::CLogFunction& scope, std::uint32_t line, const wchar_t* format, Body&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        TarnLogging::LogFormat(scope, TarnLogging::LogType::Error, line, format, L"out of memory");
        return E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        TarnLogging::LogFormat(scope, TarnLogging::LogType::Error, line, format, L"out of memory");
        return E_OUTOFMEMORY;
    } catch (const std::exception& failure) {
        // The fixed texts are ASCII; widened into a fixed buffer, cut at its end.
        wchar_t text[256] = {};
        const char* what = failure.what();
        for (std::size_t i = 0; what[i] != '\0' && i + 1 < std::size(text); ++i) {
            text[i] = static_cast<unsigned char>(what[i]);
        }
        TarnLogging::LogFormat(scope, TarnLogging::LogType::Error, line, format, text);
        return E_FAIL;
    } catch (const _com_error& error) {
        wchar_t text[32] = {};
        _snwprintf(text, 31, L"COM error 0x%08lX", static_cast<unsigned long>(error.Error()));
        TarnLogging::LogFormat(scope, TarnLogging::LogType::Error, line, format, text);
        return error.Error() == E_OUTOFMEMORY ? E_OUTOFMEMORY : E_FAIL;
    }
}

} // namespace Kaltrix::DeviceX509CertProviderImplLog

// In place of TARN_LOG_FILE in the class's further files.
#define DEVICE_CERT_PROVIDER_IMPL_LOG_FILE()                                                                 \
    namespace {                                                                                              \
    const TarnLogging::CLogSourceFile& tarnLogSource_ = Kaltrix::DeviceX509CertProviderImplLog::Source();    \
    inline TarnLogging::CLogModule* tarnLogModule_()                                                         \
    {                                                                                                        \
        return TarnLogging::g_pKaltrixDM;                                                                    \
    }                                                                                                        \
    }
