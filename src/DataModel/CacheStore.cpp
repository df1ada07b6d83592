#include "src/DataModel/CacheStore.h"

#include "Kaltrix/DataItemSpec.h"
#include "Kaltrix/DataMapSpec.h"
#include "src/DataModel/ComError.h"
#include "src/DataModel/VariantText.h"
#include <cstring>
#include <cwchar>
#include <limits>

namespace Kaltrix::CacheStore {

namespace {

LONG SetText(Sink& sink, const std::wstring& name, const wchar_t* text, size_t length)
{
    return sink.Set(name, REG_SZ, text, static_cast<DWORD>((length + 1) * sizeof(wchar_t)));
}

LONG WriteValue(Sink& sink, const std::wstring& name, const VARIANT& value)
{
    switch (value.vt) {
    case VT_BSTR:
        return value.bstrVal ? SetText(sink, name, value.bstrVal, SysStringLen(value.bstrVal))
                             : SetText(sink, name, L"", 0);
    case VT_I4: {
        const DWORD number = static_cast<DWORD>(value.lVal);
        const BYTE bytes[4] = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
                               static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24)};
        return sink.Set(name, REG_DWORD, bytes, sizeof bytes);
    }
    default: {
        const LONG error = sink.Remove(name);
        return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
    }
    }
}

// Decimal digits from the start; text that is no number reads as 0, a number too large as the largest.
unsigned long long StampOf(const std::wstring& text)
{
    constexpr auto kMax = std::numeric_limits<unsigned long long>::max();
    unsigned long long stamp = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            break;
        }
        const unsigned digit = static_cast<unsigned>(c - L'0');
        if (stamp > (kMax - digit) / 10) {
            return kMax;
        }
        stamp = stamp * 10 + digit;
    }
    return stamp;
}

// The first fetched item of the map whose value key is name, walked with the map's own cursor.
const DataItemSpec* FetchedItemOf(DataMapSpec* dataMap, const std::wstring& name)
{
    const int count = dataMap ? dataMap->SizeOf() : 0;
    if (count <= 0) {
        return nullptr;
    }
    dataMap->Begin();
    for (int i = 0; i < count; ++i) {
        const auto* item = dynamic_cast<const DataItemSpec*>(dataMap->GetNextDataItemSpec());
        if (item && ValueKeyOf(*item) == name) {
            return item;
        }
    }
    return nullptr;
}

} // namespace

LONG Write(Sink& sink, const std::wstring& name, const VARIANT& value, unsigned long long stamp)
{
    const LONG error = WriteValue(sink, name, value);
    if (error != ERROR_SUCCESS) {
        return error;
    }
    const std::wstring stampText = std::to_wstring(stamp);
    return SetText(sink, name + kExpiresSuffix, stampText.c_str(), stampText.size());
}

void Add(Dictionary& dictionary, const std::wstring& name, DWORD type, const BYTE* data, DWORD size)
{
    Win32::Variant value;
    if (type == REG_SZ) {
        std::wstring text(size / sizeof(wchar_t), L'\0');
        if (!text.empty()) {
            std::memcpy(text.data(), data, text.size() * sizeof(wchar_t));
        }
        text.resize(std::wcslen(text.c_str()));
        value = VariantText::Of(text);
    } else if (type == REG_DWORD && size >= 4) {
        value->lVal = static_cast<LONG>(data[0] | (DWORD{data[1]} << 8) | (DWORD{data[2]} << 16) |
                                        (DWORD{data[3]} << 24));
        value->vt = VT_I4;
    } else {
        return;
    }
    dictionary.insert_or_assign(name, std::move(value));
}

HRESULT Find(const Dictionary& dictionary, const wchar_t* name, VARIANT* value)
{
    if (!name || !value) {
        return S_FALSE;
    }
    const auto found = dictionary.find(name);
    if (found == dictionary.end()) {
        return S_FALSE;
    }
    VariantInit(value);
    ComError::Copy(value, found->second.Get());
    return S_OK;
}

HRESULT Fill(const Dictionary& dictionary, DataMapSpec* dataMap, ValueMap* values)
{
    const bool noItems = !dataMap || dataMap->SizeOf() <= 0;
    if (noItems && dictionary.empty()) {
        return S_FALSE;
    }
    if (!values) {
        return S_OK;
    }
    for (const auto& [name, value] : dictionary) {
        const auto partner = dictionary.find(name + kExpiresSuffix);
        // A partner is text as this library writes it; anything else pairs with nothing.
        if (partner == dictionary.end() || partner->second->vt != VT_BSTR) {
            continue;
        }
        const unsigned long long stamp = StampOf(VariantText::OfBstr(partner->second->bstrVal));
        if (stamp == 0) {
            values->insert_or_assign(name, CacheEntry(*value.Get(), 0, 0));
            continue;
        }
        const DataItemSpec* item = FetchedItemOf(dataMap, name);
        if (item && !IsCacheEntryExpired(item->GetLifespan(), stamp)) {
            values->insert_or_assign(name, CacheEntry(*value.Get(), stamp, item->GetLifespan()));
        }
    }
    return S_OK;
}

} // namespace Kaltrix::CacheStore
