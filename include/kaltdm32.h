// kaltdm32: a data model of printing devices for Windows host programs.
//
// Include this one header. It declares the host transport interfaces (what a host implements)
// and everything a host calls.
#pragma once

#include "KaltExport.h"
#include "Kaltrix/IDisposable.h"
