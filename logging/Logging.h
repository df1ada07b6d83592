// What an instrumented source file uses: one log source per file, one scope per function, and
// one line per log call.
//
//   TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);          // once, at file scope
//   HRESULT Kaltrix::Foo::Bar(int x)
//   {
//       TARN_SCOPE(L"Kaltrix::Foo::Bar");
//       TARN_LOG(TarnLogging::LogType::Info, L"x is %d", x);
//       ...
//   }
#pragma once

#include "logging/LogFunction.h"
#include "logging/LogModules.h"
#include "logging/LogSourceFile.h"
#include "logging/LogType.h"

#define TARN_WIDEN2(x) L##x
#define TARN_WIDEN(x) TARN_WIDEN2(x)

// Declares this file's log source and the module that its scopes write through.
#define TARN_LOG_FILE(modulePointer)                                                                         \
    namespace {                                                                                              \
    TarnLogging::CLogSourceFile tarnLogSource_(TARN_WIDEN(__FILE__));                                        \
    inline TarnLogging::CLogModule* tarnLogModule_()                                                         \
    {                                                                                                        \
        return modulePointer;                                                                                \
    }                                                                                                        \
    }

// Opens the function's scope: an entry record now, an exit record when the function returns.
#define TARN_SCOPE(scopeText)                                                                                \
    TarnLogging::CLogFunction tarnScope_(tarnLogModule_(), &tarnLogSource_, scopeText, __LINE__)

// One formatted record through the function's scope ("%s" takes a wide text).
#define TARN_LOG(type, ...) TarnLogging::LogFormat(tarnScope_, type, __LINE__, __VA_ARGS__)
