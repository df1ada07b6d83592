// The decoded values of one IPP reply, and the caller's copy of them.
#pragma once

#include <windows.h>
#include "src/Win32/Variant.h"
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kaltrix {

// From the 8-bit top-level attribute name to its values: texts (UTF-16) and raw bytes (resolutions,
// ranges), with the texts "IPP_Set_Start", "COL<n>" and "IPP_Set_End" framing collections and octet
// strings. Names read in byte-wise order, the values of one name in arrival order.
//
// The values are kept in flat buffers and become VARIANTs (VT_BSTR, or VT_ARRAY | VT_UI1 with lower
// bound 0) only when asked for, so a decode costs a few allocations, not some per value.
class IPPResponseValueMap
{
public:
    class Value
    {
    public:
        bool IsText() const { return text_.has_value(); }
        // Empty when the value is bytes.
        std::wstring_view Text() const { return text_.value_or(std::wstring_view()); }
        // Empty when the value is a text.
        std::string_view Bytes() const { return bytes_; }
        // A new VARIANT of the value; raises _com_error(E_OUTOFMEMORY) when memory runs out.
        Win32::Variant ToVariant() const;

    private:
        friend class IPPResponseValueMap;
        std::optional<std::wstring_view> text_;
        std::string_view bytes_;
    };

    void Clear();
    // Appends a value under key, after those already stored under it. The text is UTF-8; invalid
    // bytes become replacement characters.
    void AddText(std::string_view key, std::string_view utf8);
    void AddBytes(std::string_view key, std::string_view bytes);

    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    std::size_t Count(std::string_view name) const;
    // The first value stored under name.
    std::optional<Value> First(std::string_view name) const;
    // f(Value) for each value of name, in arrival order.
    template <class F> void ForEachValue(std::string_view name, F f) const
    {
        const auto [from, to] = Span(name);
        for (std::size_t i = from; i < to; ++i) {
            f(ValueAt(order_[i]));
        }
    }
    // f(name, Value) for every value, names in byte-wise order.
    template <class F> void ForEach(F f) const
    {
        Index();
        for (std::uint32_t entry : order_) {
            f(NameOf(entries_[entry].name), ValueAt(entry));
        }
    }

private:
    struct Entry
    {
        std::uint32_t name;
        std::uint32_t offset;
        std::uint32_t length;
        bool isText;
    };
    struct NameRef
    {
        std::uint32_t offset;
        std::uint32_t length;
    };

    std::uint32_t NameId(std::string_view key);
    std::string_view NameOf(std::uint32_t name) const;
    Value ValueAt(std::uint32_t entry) const;
    // Orders the entries by name, keeping arrival order within a name; done once after changes.
    void Index() const;
    std::pair<std::size_t, std::size_t> Span(std::string_view name) const;

    std::vector<Entry> entries_;
    std::vector<NameRef> names_;
    std::string nameText_;
    std::wstring texts_;
    std::string bytes_;

    mutable bool indexed_ = true;
    mutable std::vector<std::uint32_t> order_;       // entries by name, then arrival
    mutable std::vector<std::uint32_t> sortedNames_; // one name id per distinct name, in order
    mutable std::vector<std::uint32_t> spanStart_;   // per distinct name, its first place in order_
};

// The caller's copy of a value map, made by IPPOperations::GetAllAttributes: the caller owns it and
// its VARIANTs.
using IPPAttributeMap = std::multimap<std::string, Win32::Variant>;

} // namespace Kaltrix
