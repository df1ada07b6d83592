#include "Kaltrix/KlxDataItem.h"

#include "logging/Logging.h"
#include "src/DataModel/ComError.h"
#include "src/DataModel/DomRead.h"
#include "src/DataModel/ItemText.h"
#include "src/DataModel/VariantText.h"
#include "src/Win32/Variant.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;

// Big-endian 32-bit signed number at bytes[0..3].
std::int32_t BigEndian32(const unsigned char* bytes)
{
    const std::uint32_t u = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                            (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    return static_cast<std::int32_t>(u);
}

// The number of bytes that a byte array holds over all its dimensions.
std::size_t ByteCount(const SAFEARRAY* array)
{
    if (!array || array->cDims == 0) {
        return 0;
    }
    std::size_t count = array->cbElements;
    for (USHORT i = 0; i < array->cDims; ++i) {
        count *= array->rgsabound[i].cElements;
    }
    return count;
}

// A range or resolution: the first eight bytes as two big-endian numbers, "a-b". An array of fewer
// than eight bytes has no such form and gives the empty text.
std::wstring ByteArrayText(SAFEARRAY* array)
{
    if (ByteCount(array) < 8) {
        return {};
    }
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)) || !data) {
        return {};
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    wchar_t text[32];
    _snwprintf(text, 32, L"%d-%d", BigEndian32(bytes), BigEndian32(bytes + 4));
    text[31] = L'\0';
    SafeArrayUnaccessData(array);
    return text;
}

std::wstring NumberText(LONG value)
{
    wchar_t text[16];
    _snwprintf(text, 16, L"%d", static_cast<int>(value));
    text[15] = L'\0';
    return text;
}

// The text by which rules match a value.
std::wstring MatchText(const VARIANT& value)
{
    switch (value.vt) {
    case VT_I4:
        return NumberText(value.lVal);
    case VT_BSTR:
        return value.bstrVal ? std::wstring(value.bstrVal) : std::wstring();
    case kByteArray:
        return ByteArrayText(value.parray);
    default:
        return {};
    }
}

std::size_t CommaCount(const std::wstring& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), L','));
}

VARIANT CopyOf(VARIANT& value)
{
    Win32::Variant copy;
    ComError::Copy(copy.Get(), &value);
    return copy.Detach();
}

VARIANT TextVariant(const std::wstring& text)
{
    return VariantText::Of(text).Detach();
}

} // namespace

KlxDataItem::KlxDataItem() = default;

KlxDataItem::KlxDataItem(const wchar_t* name, const wchar_t* prefix)
    : Name(ItemText::Duplicate(name)), AttributeID(ItemText::Duplicate(name)),
      Prefix(ItemText::Duplicate(prefix))
{}

KlxDataItem::KlxDataItem(IXMLDOMNode* node)
{
    auto attributes = DomRead::AttributesOf(node);
    if (!attributes) {
        return;
    }
    Name = TextValueOf(attributes.Get(), const_cast<wchar_t*>(L"Name"));
    AttributeID = TextValueOf(attributes.Get(), const_cast<wchar_t*>(L"AttributeID"));
    Prefix = TextValueOf(attributes.Get(), const_cast<wchar_t*>(L"Prefix"));
    if (!Name) {
        Name = ItemText::Duplicate(AttributeID);
    }
}

KlxDataItem::KlxDataItem(const KlxDataItem& other)
    : Name(ItemText::Duplicate(other.Name)), AttributeID(ItemText::Duplicate(other.AttributeID)),
      Prefix(ItemText::Duplicate(other.Prefix)), OverrideCache(ItemText::Duplicate(other.OverrideCache)),
      ContainsRules(other.ContainsRules), EqualsRules(other.EqualsRules)
{}

KlxDataItem& KlxDataItem::operator=(const KlxDataItem& other)
{
    if (this != &other) {
        ItemText::Replace(Name, other.Name);
        ItemText::Replace(AttributeID, other.AttributeID);
        ItemText::Replace(Prefix, other.Prefix);
        ItemText::Replace(OverrideCache, other.OverrideCache);
        ContainsRules = other.ContainsRules;
        EqualsRules = other.EqualsRules;
    }
    return *this;
}

KlxDataItem::~KlxDataItem()
{
    ItemText::Free(Name);
    ItemText::Free(AttributeID);
    ItemText::Free(Prefix);
    ItemText::Free(OverrideCache);
}

void KlxDataItem::Initialize()
{
    ItemText::Free(Name);
    ItemText::Free(AttributeID);
    ItemText::Free(Prefix);
}

wchar_t* KlxDataItem::GetName() const
{
    return Name;
}

wchar_t* KlxDataItem::GetAttributeID() const
{
    return AttributeID;
}

const wchar_t* KlxDataItem::GetPrefix() const
{
    return Prefix;
}

wchar_t* KlxDataItem::GetOverrideCache() const
{
    return OverrideCache;
}

wchar_t* KlxDataItem::TextValueOf(IXMLDOMNamedNodeMap* attributes, wchar_t* attributeName)
{
    return ItemText::Duplicate(DomRead::AttributeText(attributes, attributeName));
}

bool KlxDataItem::MoreCommasFirst(const Rule& a, const Rule& b)
{
    return CommaCount(a.first) > CommaCount(b.first);
}

bool KlxDataItem::ContainsAllParts(const std::wstring& key, const std::wstring& text)
{
    std::size_t start = 0;
    while (start <= key.size()) {
        const std::size_t end = std::min(key.find(L';', start), key.size());
        const std::size_t length = end - start;
        if (length > 0) {
            if (length > text.size() || text.find(key.data() + start, 0, length) == std::wstring::npos) {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

bool KlxDataItem::MatchesListItem(const std::wstring& key, const std::wstring& text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(L',', start), text.size());
        if (text.compare(start, end - start, key) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

VARIANT KlxDataItem::ConvertValue(VARIANT value) const
{
    if (ContainsRules.empty() && EqualsRules.empty()) {
        return CopyOf(value);
    }
    const std::wstring text = ItemText::LowerAscii(MatchText(value));
    if (auto equal = EqualsRules.find(text); equal != EqualsRules.end()) {
        return TextVariant(equal->second);
    }
    std::vector<Rule> contains(ContainsRules.begin(), ContainsRules.end());
    if (std::any_of(contains.begin(), contains.end(),
                    [](const Rule& r) { return CommaCount(r.first) > 0; })) {
        std::stable_sort(contains.begin(), contains.end(), MoreCommasFirst);
    }
    const bool textIsList = text.find(L',') != std::wstring::npos;
    for (const auto& [key, result] : contains) {
        const bool matches = CommaCount(key) > 0
                                 ? ContainsAllParts(key, text)
                                 : (key == text || (textIsList && MatchesListItem(key, text)));
        if (matches) {
            return TextVariant(result);
        }
    }
    for (const RuleMap* rules : {&EqualsRules, &ContainsRules}) {
        if (auto fallback = rules->find(L"default"); fallback != rules->end()) {
            return TextVariant(fallback->second);
        }
    }
    return CopyOf(value);
}

} // namespace Kaltrix
