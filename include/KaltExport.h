// Export markers of kaltdm32. A host includes the public headers as they are and imports; the
// library's own build exports; the library's tests link its sources statically.
#pragma once

#if defined(KALTDM32_STATIC)
#define KALTDM32_API
#elif defined(KALTDM32_BUILD)
#define KALTDM32_API __declspec(dllexport)
#else
#define KALTDM32_API __declspec(dllimport)
#endif

// Plain exported functions keep undecorated names.
#define KALTDM32_EXTERN_C extern "C" KALTDM32_API
