// The tree of a response's collection values (RFC 8010, 3.1.6) and the path query over it.
//
//   media-col-database[media-source=tray-2].media-size.x-dimension
//   \________________/ \_________________/ \_____________________/
//      root name        filters (or [n])     members, then a value
//
// Value is whatever the caller keeps per member; the query hands back a pointer to it.
#pragma once

#include "src/Wire/AttributePath.h"
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Wire {

template <class Value> struct CollectionNode
{
    // One value per member name: a later value of a member replaces the earlier one.
    std::map<std::string, Value, std::less<>> values;
    // Nested collections, in the order in which they ended.
    std::vector<CollectionNode> members;
    // The attribute name of a top-level collection, the member name of a nested one.
    std::string name;

    // The value of the path's first part, else the path followed down the nested collection of that
    // name. A value ends the walk, whatever follows it in the path.
    const Value* Resolve(std::string_view path) const
    {
        const CollectionNode* node = this;
        for (;;) {
            const auto [head, rest] = SplitHead(path);
            if (const auto found = node->values.find(head); found != node->values.end()) {
                return &found->second;
            }
            const CollectionNode* next = nullptr;
            for (const auto& member : node->members) {
                if (member.name == head) {
                    next = &member;
                    break;
                }
            }
            if (!next) {
                return nullptr;
            }
            node = next;
            path = rest;
        }
    }
};

template <class Value> class CollectionBuilder
{
public:
    using Node = CollectionNode<Value>;

    void Begin(std::string_view name)
    {
        open_.emplace_back();
        open_.back().name.assign(name);
    }

    // Ends the innermost open collection; nothing when none is open.
    void End()
    {
        if (open_.empty()) {
            return;
        }
        Node done = std::move(open_.back());
        open_.pop_back();
        (open_.empty() ? roots_ : open_.back().members).push_back(std::move(done));
    }

    // Outside any collection the value is dropped.
    void SetMember(std::string_view member, Value value)
    {
        if (!open_.empty()) {
            open_.back().values.insert_or_assign(std::string(member), std::move(value));
        }
    }

    bool InCollection() const { return !open_.empty(); }

    // Completed top-level collections, in order. Those still open are not among them.
    const std::vector<Node>& Roots() const { return roots_; }

    // The value that the path selects, or nullptr. textOf(value) gives the value's UTF-8 text, or
    // nothing when it is no text; filters compare against it.
    template <class TextOf> const Value* Select(std::string_view path, TextOf textOf) const
    {
        const AttributePath parsed = ParseAttributePath(path);
        if (!parsed.rest) {
            return nullptr;
        }
        const Node* target = parsed.filters.empty() ? ByIndex(parsed) : ByFilters(parsed, textOf);
        return target ? target->Resolve(*parsed.rest) : nullptr;
    }

private:
    // Counted from the first root of the name; a position outside the roots, or a root of another
    // name, selects nothing.
    const Node* ByIndex(const AttributePath& parsed) const
    {
        std::size_t first = 0;
        while (first < roots_.size() && roots_[first].name != parsed.name) {
            ++first;
        }
        if (first == roots_.size() || parsed.index < 0 ||
            static_cast<std::uint64_t>(parsed.index) >= roots_.size() - first) {
            return nullptr;
        }
        const Node& target = roots_[first + static_cast<std::size_t>(parsed.index)];
        return target.name == parsed.name ? &target : nullptr;
    }

    template <class TextOf> const Node* ByFilters(const AttributePath& parsed, TextOf textOf) const
    {
        for (const auto& root : roots_) {
            if (root.name != parsed.name) {
                continue;
            }
            bool all = true;
            for (const auto& [key, wanted] : parsed.filters) {
                const auto found = root.values.find(key);
                const std::optional<std::string> text =
                    found == root.values.end() ? std::nullopt : textOf(found->second);
                if (!text || *text != wanted) {
                    all = false;
                    break;
                }
            }
            if (all) {
                return &root;
            }
        }
        return nullptr;
    }

    std::vector<Node> roots_;
    std::vector<Node> open_;
};

} // namespace Wire
