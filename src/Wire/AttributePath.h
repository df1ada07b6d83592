// Collection paths: the written forms name[index].rest, name[key=value,key=value].rest and
// name.rest, where a word is a letter, digit or underscore followed by letters, digits, underscores
// and hyphens.
//
//   name     the first word of the path
//   filters  after as many characters as the name has: every word=word, left to right
//   index    only without filters: the number between the first "[" and the first "]" after that
//   rest     what follows the first "." of the whole path
//
// Scanned by hand in one pass, so that a path of any length costs time in proportion to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Wire {

struct AttributePath
{
    std::string name;
    std::int64_t index = 0;
    std::vector<std::pair<std::string, std::string>> filters;
    std::optional<std::string> rest; // none when the path has no "."
};

AttributePath ParseAttributePath(std::string_view path);

// The first part of a member path and what follows its first "." (the whole path when it has none).
std::pair<std::string_view, std::string_view> SplitHead(std::string_view path);

} // namespace Wire
