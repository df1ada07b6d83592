// Paths and names from anywhere: collection paths over a fixed tree, member paths over a joined
// text taken from the input, and decimal numbers.
#include "src/Wire/CollectionTree.h"
#include "src/Wire/Decimal.h"
#include "src/Wire/JoinedValuePath.h"
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using Builder = Wire::CollectionTree<std::string>;

Builder MakeTree()
{
    Builder tree;
    for (const char* source : {"tray-1", "tray-2"}) {
        tree.Begin("media-col-database");
        tree.SetMember("media-source", source);
        tree.SetMember("media-type", "plain");
        tree.Begin("media-size");
        tree.SetMember("x-dimension", "100");
        tree.End();
        tree.End();
    }
    return tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    static const Builder tree = MakeTree();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is a path or name, the rest a joined text.
    const std::size_t line = input.find('\n');
    const std::string_view path = input.substr(0, line);
    const std::string_view rest = line == input.npos ? std::string_view() : input.substr(line + 1);

    const Wire::AttributePath parsed = Wire::ParseAttributePath(path);
    if (parsed.name.size() > path.size() || (parsed.rest && parsed.rest->size() >= path.size())) {
        std::abort();
    }
    tree.Select(path, [](const std::string& value) { return std::optional<std::string>(value); });
    Wire::ParseDecimal(path);

    const std::wstring joined(rest.begin(), rest.end());
    const std::wstring name(path.begin(), path.end());
    std::wstring result;
    if (Wire::SelectJoinedValue(joined, name, result) && result.size() > joined.size()) {
        std::abort();
    }
    Wire::LookupKey(path);
    return 0;
}
