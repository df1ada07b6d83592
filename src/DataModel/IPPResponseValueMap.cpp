#include "src/DataModel/IPPResponseValueMap.h"
#include "src/DataModel/ComError.h"
#include "src/Win32/SafeArray.h"
#include "src/Win32/Utf8Text.h"
#include <algorithm>

namespace Kaltrix {

Win32::Variant IPPResponseValueMap::Value::ToVariant() const
{
    Win32::Variant value;
    if (text_) {
        value->bstrVal = SysAllocStringLen(text_->data(), static_cast<UINT>(text_->size()));
        if (!value->bstrVal) {
            ComError::Raise(E_OUTOFMEMORY);
        }
        value->vt = VT_BSTR;
        return value;
    }
    Win32::SafeArray array = Win32::SafeArray::Bytes(bytes_);
    if (!array.Get()) {
        ComError::Raise(E_OUTOFMEMORY);
    }
    value->vt = VT_ARRAY | VT_UI1;
    value->parray = array.Detach();
    return value;
}

void IPPResponseValueMap::Clear()
{
    entries_.clear();
    names_.clear();
    nameText_.clear();
    texts_.clear();
    bytes_.clear();
    indexed_ = false;
}

// The values of one attribute arrive together, so only a change of name adds a name.
std::uint32_t IPPResponseValueMap::NameId(std::string_view key)
{
    if (!names_.empty() && NameOf(static_cast<std::uint32_t>(names_.size() - 1)) == key) {
        return static_cast<std::uint32_t>(names_.size() - 1);
    }
    names_.push_back({static_cast<std::uint32_t>(nameText_.size()), static_cast<std::uint32_t>(key.size())});
    nameText_.append(key);
    return static_cast<std::uint32_t>(names_.size() - 1);
}

std::string_view IPPResponseValueMap::NameOf(std::uint32_t name) const
{
    return std::string_view(nameText_).substr(names_[name].offset, names_[name].length);
}

void IPPResponseValueMap::AddText(std::string_view key, std::string_view utf8)
{
    const std::uint32_t name = NameId(key);
    const std::size_t at = texts_.size();
    Win32::AppendUtf16(texts_, utf8);
    entries_.push_back(
        {name, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(texts_.size() - at), true});
    indexed_ = false;
}

void IPPResponseValueMap::AddBytes(std::string_view key, std::string_view bytes)
{
    const std::uint32_t name = NameId(key);
    entries_.push_back(
        {name, static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(bytes.size()), false});
    bytes_.append(bytes);
    indexed_ = false;
}

IPPResponseValueMap::Value IPPResponseValueMap::ValueAt(std::uint32_t entry) const
{
    const Entry& e = entries_[entry];
    Value value;
    if (e.isText) {
        value.text_ = std::wstring_view(texts_).substr(e.offset, e.length);
    } else {
        value.bytes_ = std::string_view(bytes_).substr(e.offset, e.length);
    }
    return value;
}

// Distinct names are sorted once; the entries then fall into place by a counting sort, which keeps
// their arrival order.
void IPPResponseValueMap::Index() const
{
    if (indexed_) {
        return;
    }
    std::vector<std::uint32_t> ids(names_.size());
    for (std::uint32_t i = 0; i < ids.size(); ++i) {
        ids[i] = i;
    }
    std::stable_sort(ids.begin(), ids.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return NameOf(a) < NameOf(b); });
    std::vector<std::uint32_t> rank(names_.size());
    sortedNames_.clear();
    for (std::uint32_t id : ids) {
        if (sortedNames_.empty() || NameOf(sortedNames_.back()) != NameOf(id)) {
            sortedNames_.push_back(id);
        }
        rank[id] = static_cast<std::uint32_t>(sortedNames_.size() - 1);
    }
    spanStart_.assign(sortedNames_.size() + 1, 0);
    for (const Entry& e : entries_) {
        ++spanStart_[rank[e.name] + 1];
    }
    for (std::size_t r = 1; r < spanStart_.size(); ++r) {
        spanStart_[r] += spanStart_[r - 1];
    }
    order_.resize(entries_.size());
    std::vector<std::uint32_t> next(spanStart_.begin(), spanStart_.end() - 1);
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        order_[next[rank[entries_[i].name]]++] = i;
    }
    indexed_ = true;
}

std::pair<std::size_t, std::size_t> IPPResponseValueMap::Span(std::string_view name) const
{
    Index();
    const auto found =
        std::lower_bound(sortedNames_.begin(), sortedNames_.end(), name,
                         [this](std::uint32_t id, std::string_view n) { return NameOf(id) < n; });
    if (found == sortedNames_.end() || NameOf(*found) != name) {
        return {0, 0};
    }
    const auto rank = static_cast<std::size_t>(found - sortedNames_.begin());
    return {spanStart_[rank], spanStart_[rank + 1]};
}

std::size_t IPPResponseValueMap::Count(std::string_view name) const
{
    const auto [from, to] = Span(name);
    return to - from;
}

std::optional<IPPResponseValueMap::Value> IPPResponseValueMap::First(std::string_view name) const
{
    const auto [from, to] = Span(name);
    return from == to ? std::nullopt : std::optional<Value>(ValueAt(order_[from]));
}

} // namespace Kaltrix
