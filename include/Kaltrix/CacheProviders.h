// The two value caches that the library offers for data collections.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/ICacheProvider.h"
#include <windows.h>

// A cache in the registry, under HKEY_LOCAL_MACHINE\<keyPath>\<serial number>\<protocol>, one subkey
// per device and protocol (a backslash or a NUL in the serial number becomes "_"). The path is copied; a NULL
// or empty path gives a cache that stores and loads nothing. Returns the cache with one reference,
// which the caller gives back with Dispose once it has passed the cache to its collections.
KALTDM32_EXTERN_C Kaltrix::ICacheProvider* CreateRegCacheProvider(const wchar_t* keyPath);

// A cache in the spooler's data of an open printer, under the printer data key "UBidiData". The
// stored values are read once, now. The handle stays the caller's: keep it open while the cache lives;
// INVALID_HANDLE_VALUE gives a cache that stores and loads nothing. Returns the cache with one
// reference, which the caller gives back with Dispose.
KALTDM32_EXTERN_C Kaltrix::ICacheProvider* CreatePrintDataCacheProvider(HANDLE printer);
