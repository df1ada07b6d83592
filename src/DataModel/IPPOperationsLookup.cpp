#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPOperationsLog.h"
#include "src/DataModel/ComError.h"
#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Variant.h"
#include "src/Win32/SafeArray.h"
#include "src/Win32/Utf8Text.h"
#include "src/Wire/JoinedValuePath.h"
#include <new>

IPP_OPERATIONS_LOG_FILE();

namespace Kaltrix {

namespace {

std::string_view BytesOf(const VARIANT* value)
{
    return value && value->vt == (VT_ARRAY | VT_UI1) ? Win32::SafeArray::BytesOf(value->parray)
                                                     : std::string_view();
}

// Takes over what the caller's VARIANT held, so that it is released when the owner goes.
Win32::Variant Adopt(VARIANT* value)
{
    Win32::Variant old;
    *old.Get() = *value;
    VariantInit(value);
    return old;
}

// A copy of one byte-array entry into value, or onto the end of the bytes that value holds. The
// map keeps its entry, so the next lookup finds it too.
void CollectBytes(const IPPResponseValueMap::Value& entry, VARIANT* value)
{
    Win32::Variant copy = entry.ToVariant();
    if (value->vt != VT_EMPTY) {
        IPPOperations::AppendByteArray(value, copy.Get());
        return;
    }
    *value = copy.Detach();
}

} // namespace

bool IPPOperations::GetValueFromIPPMap(BSTR name, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::GetValueFromIPPMap");
    if (!name || SysStringLen(name) == 0 || !value) {
        return true;
    }
    const std::wstring wideName(name, SysStringLen(name));
    const std::string key(Wire::LookupKey(Win32::BstrToUtf8(name)));
    std::wstring joined;
    std::size_t length = 0;
    responseValues.ForEachValue(key, [&](const IPPResponseValueMap::Value& entry) {
        length += entry.IsText() ? entry.Text().size() + 1 : 0;
    });
    joined.reserve(length);
    lookupCursor = 0;
    responseValues.ForEachValue(key, [&](const IPPResponseValueMap::Value& entry) {
        ++lookupCursor;
        if (entry.IsText()) {
            joined.append(entry.Text()).push_back(L',');
        } else {
            CollectBytes(entry, value);
        }
    });
    if (joined.empty()) {
        return true;
    }
    std::wstring result;
    if (!Wire::SelectJoinedValue(joined, wideName, result)) {
        return false;
    }
    // An empty result is an empty text, as an empty printer-location is.
    BSTR text = SysAllocStringLen(result.data(), static_cast<UINT>(result.size()));
    if (!text) {
        ComError::Raise(E_OUTOFMEMORY);
    }
    Adopt(value);
    value->vt = VT_BSTR;
    value->bstrVal = text;
    return true;
}

std::optional<std::string> IPPOperations::JoinedText(const wchar_t* name)
{
    Win32::Bstr key(name);
    Win32::Variant value;
    GetValueFromIPPMap(key.Get(), value.Get());
    if (value->vt != VT_BSTR) {
        return std::nullopt;
    }
    return TarnUtils::WideToUtf8(value->bstrVal ? value->bstrVal : L"");
}

HRESULT IPPOperations::GetAllAttributes(IPPAttributeMap* out)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::GetAllAttributes");
    if (!out) {
        return E_FAIL;
    }
    try {
        out->clear();
        responseValues.ForEach([out](std::string_view name, const IPPResponseValueMap::Value& entry) {
            out->emplace_hint(out->end(), std::string(name), entry.ToVariant());
        });
    } catch (const _com_error& error) {
        return error.Error();
    } catch (const std::exception&) {
        return E_FAIL;
    }
    return S_OK;
}

void IPPOperations::AppendByteArray(VARIANT* target, VARIANT* addition)
{
    std::string bytes(BytesOf(target));
    bytes.append(BytesOf(addition));
    Win32::SafeArray joined = Win32::SafeArray::Bytes(bytes);
    if (!joined.Get()) {
        ComError::Raise(E_OUTOFMEMORY);
    }
    Adopt(target);
    target->vt = VT_ARRAY | VT_UI1;
    target->parray = joined.Detach();
}

} // namespace Kaltrix
