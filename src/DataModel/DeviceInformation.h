// What the device-information functions share: the print provider that each call makes, one
// attribute read as text, the result buffers, and the one place where a failure becomes a result.
#pragma once

#include "Kaltrix/Address.h"
#include "Kaltrix/IPPProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include <windows.h>
#include <comdef.h>
#include <map>
#include <new>
#include <stdexcept>
#include <string>

namespace Kaltrix::DeviceInformation {

using Provider = TarnUtils::CDisposableRef<IPPProvider>;

// A provider for the device at address in language (an 8-bit IPP natural language), or none; the
// thread's last error then says why.
Provider MakeProvider(Address* address, const std::string& language);

// How a printer answered for one attribute.
enum class Answer
{
    Failed,  // the fetch failed
    Absent,  // the printer has no such attribute
    NotText, // a value that is no text: a range or a resolution
    Text,
};

struct AttributeValue
{
    Answer answer = Answer::Failed;
    std::wstring text; // for Text; may be empty
};

AttributeValue ReadAttribute(IPPProvider& provider, const char* name);

// A result buffer of the library's with a copy of text; throws std::bad_alloc.
wchar_t* NewBuffer(const std::wstring& text);

} // namespace Kaltrix::DeviceInformation

namespace Kaltrix {

// The entries of a strings file, keys and values between their quotes, inserted into map (a key it
// holds keeps its value). E_FAIL for an empty text or a NULL map.
HRESULT ParseStringsToMap2(std::map<std::wstring, std::wstring>* map, const std::wstring& text);

} // namespace Kaltrix
