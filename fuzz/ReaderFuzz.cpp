// Decodes a reply into value-map entries and a collection tree, then queries what it decoded: the
// joined value of each attribute by name and by member paths, and tree paths by index and filters.
#include "src/Wire/CollectionTree.h"
#include "src/Wire/IppResponseWalk.h"
#include "src/Wire/JoinedValuePath.h"
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A decoded value with its kind; bytes that are not text are kept but never joined or matched as
// text.
struct Value
{
    bool isText;
    std::string bytes;
};

// Copies what the walk reports, since the callbacks receive only views. Attribute values go to
// entries, while collection members go to both the tree and a flat list of names.
class Recorder final : public Wire::IppResponseSink
{
public:
    void OnText(std::string_view key, std::string_view text) override
    {
        Add(key).push_back({true, std::string(text)});
    }
    void OnBytes(std::string_view key, std::string_view bytes) override
    {
        Add(key).push_back({false, std::string(bytes)});
    }
    void OnMemberValue(std::string_view member, bool isText, std::string_view value) override
    {
        // Names are kept in order of arrival, repeats included; QueryJoined builds its paths from
        // them.
        members.emplace_back(member);
        tree.SetMember(member, Value{isText, std::string(value)});
    }
    void OnCollectionBegin(std::string_view name) override { tree.Begin(name); }
    void OnCollectionEnd() override { tree.End(); }

    std::map<std::string, std::vector<Value>, std::less<>> entries;
    std::vector<std::string> members;
    Wire::CollectionTree<Value> tree;

private:
    std::vector<Value>& Add(std::string_view key)
    {
        // The transparent comparator std::less<> lets find take the view directly, so a string is
        // built only for a new key. A repeated key adds to its existing list.
        auto found = entries.find(key);
        return found != entries.end() ? found->second : entries[std::string(key)];
    }
};

// Widens char by char without decoding UTF-8, so a multi-byte character becomes several code
// units.
std::wstring Widen(std::string_view text)
{
    return std::wstring(text.begin(), text.end());
}

// Builds the joined form of each attribute, with a comma after each text ("a,b,"), and asks for it
// by name, by member and by a two-level member path. The results are dropped; the queries only
// have to run without failing.
void QueryJoined(const Recorder& recorder)
{
    int queries = 0;
    for (const auto& [key, values] : recorder.entries) {
        std::wstring joined;
        for (const auto& value : values) {
            if (value.isText) {
                joined.append(Widen(value.bytes)).push_back(L',');
            }
        }
        std::wstring result;
        Wire::SelectJoinedValue(joined, Widen(key), result);
        // The budget of 64 is shared by all attributes and 8 is the share of one: after eight
        // attributes with eight members each, later ones are asked by name alone. This keeps large
        // inputs quick. The loop body needs a non-empty list, so members.back() is valid.
        for (std::size_t i = 0; i < recorder.members.size() && i < 8 && queries < 64; ++i, ++queries) {
            const std::string& member = recorder.members[i];
            Wire::SelectJoinedValue(joined, Widen(key + "." + member), result);
            Wire::SelectJoinedValue(joined, Widen(key + "." + member + "." + recorder.members.back()),
                                    result);
        }
    }
}

std::optional<std::string> TextOf(const Value& value)
{
    return value.isText ? std::optional<std::string>(value.bytes) : std::nullopt;
}

void QueryTree(const Recorder& recorder)
{
    const auto& tree = recorder.tree;
    const auto roots = tree.Roots();
    // Only the first 16 roots are queried, to bound the time. The index i counts roots of all
    // names together.
    for (std::size_t i = 0; i < roots.size() && i < 16; ++i) {
        const std::string name(tree.Name(roots[i]));
        for (const auto& [member, value] : tree.Values(roots[i])) {
            tree.Select(name + "[" + std::to_string(i) + "]." + std::string(member), TextOf);
            if (value->isText) {
                // The value goes into the filter unescaped, so brackets, dots or equals signs from
                // the input reach the path parser too.
                tree.Select(name + "[" + std::string(member) + "=" + value->bytes + "]." +
                                std::string(member),
                            TextOf);
            }
        }
        // Goes one level down, with paths of the form root.nested.member.
        for (const auto nested : tree.Members(roots[i])) {
            for (const auto& entry : tree.Values(nested)) {
                tree.Select(name + "." + std::string(tree.Name(nested)) + "." + std::string(entry.first),
                            TextOf);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    Wire::IppReader reader(reinterpret_cast<const char*>(data), size);
    Wire::IppHeader header;
    if (!reader.ReadHeader(header)) {
        return 0;
    }
    Recorder recorder;
    // Whatever was recorded is queried afterwards, even if the walk stopped early.
    Wire::IppResponseWalk(recorder).Run(reader);
    // Remaining is compared with the whole size, so a count that wrapped below zero would show up
    // as too large.
    if (reader.Depth() < 0 || reader.Depth() > Wire::IppReader::kMaxDepth || reader.Remaining() > size) {
        std::abort();
    }
    QueryJoined(recorder);
    QueryTree(recorder);
    return 0;
}
