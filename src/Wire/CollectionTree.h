// The tree of a response's collection values (RFC 8010, 3.1.6) and the path query over it.
//
//   media-col-database[media-source=tray-2].media-size.x-dimension
//   \________________/ \_________________/ \_____________________/
//      root name        filters (or [n])     members, then a value
//
// Nodes, values and names live in three flat arrays linked by index, so that building a tree costs
// a few allocations in all rather than some per value. Value is whatever the caller keeps per
// member (a small handle); queries hand back a pointer to it.
#pragma once

#include "src/Wire/AttributePath.h"
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Wire {

template <class Value> class CollectionTree
{
public:
    using Index = std::int32_t;
    static constexpr Index kNone = -1;

    void Clear()
    {
        nodes_.clear();
        values_.clear();
        names_.clear();
        open_.clear();
        firstRoot_ = lastRoot_ = kNone;
    }

    // Opens a collection named name inside the innermost open one.
    void Begin(std::string_view name)
    {
        nodes_.push_back(Node{AddName(name)});
        open_.push_back(static_cast<Index>(nodes_.size() - 1));
    }

    // Ends the innermost open collection; nothing when none is open. A top-level collection becomes
    // a root, a nested one a member of its parent, in the order in which they end.
    void End()
    {
        if (open_.empty()) {
            return;
        }
        const Index done = open_.back();
        open_.pop_back();
        if (open_.empty()) {
            Append(firstRoot_, lastRoot_, done);
        } else {
            Node& parent = nodes_[static_cast<std::size_t>(open_.back())];
            Append(parent.firstMember, parent.lastMember, done);
        }
    }

    // A value for the innermost open collection; dropped outside any. A later value of a member
    // replaces the earlier one.
    void SetMember(std::string_view member, Value value)
    {
        if (open_.empty()) {
            return;
        }
        values_.push_back(ValueRecord{AddName(member), kNone, value});
        const Index added = static_cast<Index>(values_.size() - 1);
        Node& node = nodes_[static_cast<std::size_t>(open_.back())];
        if (node.lastValue == kNone) {
            node.firstValue = added;
        } else {
            values_[static_cast<std::size_t>(node.lastValue)].next = added;
        }
        node.lastValue = added;
    }

    bool InCollection() const { return !open_.empty(); }

    // Completed top-level collections in order; those still open are not among them.
    std::vector<Index> Roots() const { return Chain(firstRoot_); }
    std::vector<Index> Members(Index node) const { return Chain(At(node).firstMember); }
    std::string_view Name(Index node) const { return NameOf(At(node).name); }

    // The node's values, one per member name (the last given), in byte-wise name order.
    std::vector<std::pair<std::string_view, const Value*>> Values(Index node) const
    {
        std::vector<std::pair<std::string_view, const Value*>> all;
        for (Index v = At(node).firstValue; v != kNone; v = values_[static_cast<std::size_t>(v)].next) {
            const ValueRecord& record = values_[static_cast<std::size_t>(v)];
            all.emplace_back(NameOf(record.name), &record.value);
        }
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<std::string_view, const Value*>> last;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (i + 1 == all.size() || all[i + 1].first != all[i].first) {
                last.push_back(all[i]);
            }
        }
        return last;
    }

    const Value* FindValue(Index node, std::string_view member) const
    {
        const Value* found = nullptr;
        for (Index v = At(node).firstValue; v != kNone; v = values_[static_cast<std::size_t>(v)].next) {
            const ValueRecord& record = values_[static_cast<std::size_t>(v)];
            if (NameOf(record.name) == member) {
                found = &record.value;
            }
        }
        return found;
    }

    // The value of the path's first part, else the path followed down the nested collections of that
    // name, the first that holds it: a member may have several collections as values. A value ends
    // the walk, whatever follows it in the path.
    const Value* Resolve(Index node, std::string_view path) const
    {
        const auto [head, rest] = SplitHead(path);
        if (const Value* value = FindValue(node, head)) {
            return value;
        }
        for (Index next = At(node).firstMember; next != kNone; next = At(next).nextSibling) {
            if (Name(next) != head) {
                continue;
            }
            if (const Value* value = Resolve(next, rest)) {
                return value;
            }
        }
        return nullptr;
    }

    // The value that the path selects, or nullptr. textOf(value) gives the value's UTF-8 text, or
    // nothing when it is no text; filters compare against it.
    template <class TextOf> const Value* Select(std::string_view path, TextOf textOf) const
    {
        const AttributePath parsed = ParseAttributePath(path);
        if (!parsed.rest) {
            return nullptr;
        }
        const Index target = parsed.filters.empty() ? ByIndex(parsed) : ByFilters(parsed, textOf);
        return target == kNone ? nullptr : Resolve(target, *parsed.rest);
    }

private:
    struct NameRef
    {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Node
    {
        NameRef name;
        Index firstMember = kNone;
        Index lastMember = kNone;
        Index nextSibling = kNone;
        Index firstValue = kNone;
        Index lastValue = kNone;
    };
    struct ValueRecord
    {
        NameRef name;
        Index next;
        Value value;
    };

    NameRef AddName(std::string_view name)
    {
        const NameRef ref{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size())};
        names_.append(name);
        return ref;
    }
    std::string_view NameOf(NameRef ref) const
    {
        return std::string_view(names_).substr(ref.offset, ref.length);
    }
    const Node& At(Index node) const { return nodes_[static_cast<std::size_t>(node)]; }

    void Append(Index& first, Index& last, Index node)
    {
        if (last == kNone) {
            first = node;
        } else {
            nodes_[static_cast<std::size_t>(last)].nextSibling = node;
        }
        last = node;
    }

    std::vector<Index> Chain(Index first) const
    {
        std::vector<Index> chain;
        for (Index n = first; n != kNone; n = At(n).nextSibling) {
            chain.push_back(n);
        }
        return chain;
    }

    // Counted from the first root of the name; a position outside the roots, or a root of another
    // name, selects nothing.
    Index ByIndex(const AttributePath& parsed) const
    {
        Index root = firstRoot_;
        while (root != kNone && Name(root) != parsed.name) {
            root = At(root).nextSibling;
        }
        if (parsed.index < 0) {
            return kNone;
        }
        for (std::int64_t step = 0; root != kNone && step < parsed.index; ++step) {
            root = At(root).nextSibling;
        }
        return root != kNone && Name(root) == parsed.name ? root : kNone;
    }

    template <class TextOf> Index ByFilters(const AttributePath& parsed, TextOf textOf) const
    {
        for (Index root = firstRoot_; root != kNone; root = At(root).nextSibling) {
            if (Name(root) != parsed.name) {
                continue;
            }
            bool all = true;
            for (const auto& [key, wanted] : parsed.filters) {
                const Value* value = FindValue(root, key);
                const std::optional<std::string> text = value ? textOf(*value) : std::nullopt;
                if (!text || *text != wanted) {
                    all = false;
                    break;
                }
            }
            if (all) {
                return root;
            }
        }
        return kNone;
    }

    std::vector<Node> nodes_;
    std::vector<ValueRecord> values_;
    std::string names_;
    std::vector<Index> open_;
    Index firstRoot_ = kNone;
    Index lastRoot_ = kNone;
};

} // namespace Wire
