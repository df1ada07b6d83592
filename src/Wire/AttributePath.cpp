#include "src/Wire/AttributePath.h"
#include <algorithm>

namespace Wire {

namespace {

bool IsWord(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The end of the run of word characters and hyphens that starts at from.
std::size_t WordEnd(std::string_view text, std::size_t from)
{
    while (from < text.size() && (IsWord(text[from]) || text[from] == '-')) {
        ++from;
    }
    return from;
}

std::string FirstWord(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (IsWord(text[at])) {
            return std::string(text.substr(at, WordEnd(text, at + 1) - at));
        }
    }
    return {};
}

// Every word=word, as a left-to-right search finds them. A start inside a run that fails fails at
// the same place, so the search skips the run.
std::vector<std::pair<std::string, std::string>> Filters(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> filters;
    std::size_t at = 0;
    while (at < text.size()) {
        if (!IsWord(text[at])) {
            ++at;
            continue;
        }
        const std::size_t keyEnd = WordEnd(text, at + 1);
        if (keyEnd + 1 >= text.size() || text[keyEnd] != '=' || !IsWord(text[keyEnd + 1])) {
            at = keyEnd;
            continue;
        }
        const std::size_t valueEnd = WordEnd(text, keyEnd + 2);
        filters.emplace_back(text.substr(at, keyEnd - at), text.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        at = valueEnd;
    }
    return filters;
}

std::int64_t Index(std::string_view text)
{
    const std::size_t open = text.find('[');
    const std::size_t from = open == std::string_view::npos ? 0 : open + 1;
    const std::size_t close = text.find(']', from);
    std::string_view digits = text.substr(from, close == std::string_view::npos ? text.npos : close - from);
    std::size_t at = 0;
    while (at < digits.size() && (digits[at] == ' ' || (digits[at] >= '\t' && digits[at] <= '\r'))) {
        ++at;
    }
    const bool negative = at < digits.size() && digits[at] == '-';
    if (at < digits.size() && (digits[at] == '-' || digits[at] == '+')) {
        ++at;
    }
    // Any number past the 32-bit range selects nothing; saturating keeps it there.
    std::int64_t value = 0;
    for (; at < digits.size() && digits[at] >= '0' && digits[at] <= '9'; ++at) {
        value = value < (std::int64_t{1} << 40) ? value * 10 + (digits[at] - '0') : value;
    }
    return negative ? -value : value;
}

} // namespace

AttributePath ParseAttributePath(std::string_view path)
{
    AttributePath parsed;
    parsed.name = FirstWord(path);
    const std::string_view selectors = path.substr(std::min(parsed.name.size(), path.size()));
    parsed.filters = Filters(selectors);
    if (parsed.filters.empty()) {
        parsed.index = Index(selectors);
    }
    if (const std::size_t dot = path.find('.'); dot != std::string_view::npos) {
        parsed.rest = std::string(path.substr(dot + 1));
    }
    return parsed;
}

std::pair<std::string_view, std::string_view> SplitHead(std::string_view path)
{
    const std::size_t dot = path.find('.');
    if (dot == std::string_view::npos) {
        return {path, path};
    }
    return {path.substr(0, dot), path.substr(dot + 1)};
}

} // namespace Wire
