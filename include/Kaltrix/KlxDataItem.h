// One device value of a data map: its name, the prefix of its value key, and the conversion rules
// that turn a raw device value into a display text. Base of every item kind.
#pragma once

#include "KaltExport.h"
#include <map>
#include <msxml.h>
#include <oaidl.h>
#include <string>
#include <utility>

namespace Kaltrix {

// Not reference counted: a data map owns and deletes the items filed in it; an item that a caller
// creates belongs to the caller until it is handed to a data map. Copies are deep: a copy owns
// copies of every text and rule. Not for use from two threads at once.
//
// The order of the virtual operations is part of the binary interface.
class KALTDM32_API KlxDataItem
{
public:
    using RuleMap = std::map<std::wstring, std::wstring>;
    using Rule = std::pair<std::wstring, std::wstring>;

    // Every text NULL, no rules.
    KlxDataItem();
    // Name and AttributeID become copies of name, Prefix a copy of prefix (NULL stays NULL).
    KlxDataItem(const wchar_t* name, const wchar_t* prefix);
    // Reads the element's attributes Name, AttributeID and Prefix; without Name the item is named by
    // its AttributeID. No rules are read here. A NULL or unreadable node leaves every text NULL.
    explicit KlxDataItem(IXMLDOMNode* node);
    KlxDataItem(const KlxDataItem& other);
    KlxDataItem& operator=(const KlxDataItem& other);
    virtual ~KlxDataItem();

    // Frees and clears Name, AttributeID and Prefix.
    virtual void Initialize();

    // The item's own texts, NULL when absent; valid while the item lives and unchanged. The caller
    // frees nothing.
    wchar_t* GetName() const;
    wchar_t* GetAttributeID() const;
    const wchar_t* GetPrefix() const;
    // Always NULL.
    wchar_t* GetOverrideCache() const;

    // Maps a raw device value through the item's rules. The caller keeps its own value and owns the
    // result. Without rules, and when no rule matches and there is no "default" rule, the result is
    // a copy of the value, type unchanged; a matching rule gives a VT_BSTR of its value. VT_I4,
    // VT_BSTR and VT_ARRAY|VT_UI1 (two big-endian 32-bit numbers, "a-b") are matched by text, any
    // other type as the empty text. Throws _com_error when a copy or a BSTR cannot be made.
    VARIANT ConvertValue(VARIANT value) const;

protected:
    // The named attribute's text as a new heap copy that the caller frees (delete[]), or NULL when
    // the attribute is absent or unreadable. Attribute names compare case-sensitively.
    static wchar_t* TextValueOf(IXMLDOMNamedNodeMap* attributes, wchar_t* attributeName);

    // Contains rules with more commas in their key are tried first.
    static bool MoreCommasFirst(const Rule& a, const Rule& b);
    // Every non-empty part of key between ';' separators occurs in text.
    static bool ContainsAllParts(const std::wstring& key, const std::wstring& text);
    // key equals one of the items of text split at every ','.
    static bool MatchesListItem(const std::wstring& key, const std::wstring& text);

    // Heap copies owned by the item; NULL when absent.
    wchar_t* Name = nullptr;
    wchar_t* AttributeID = nullptr;
    wchar_t* Prefix = nullptr;
    wchar_t* OverrideCache = nullptr;
    // Rule keys are stored with A to Z lower-cased; values as written.
    RuleMap ContainsRules;
    RuleMap EqualsRules;
};

} // namespace Kaltrix
