/*
 * Reads key and value pairs from a strings text, line by line, with a position that the helpers
 * move forward. ReadStringsFile cuts a line, SkipBlanksAndComments finds where an entry could
 * start, and Entry parses it through Quoted and Expect. Only inComment and the keys already seen
 * pass from one line to the next, so lines must be taken in order. Views into the text serve until
 * an entry is kept, when key and value are copied.
 */
#include "src/Wire/StringsFile.h"
#include <optional>
#include <unordered_set>

namespace Wire {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::size_t SkipBlanks(std::string_view line, std::size_t at)
{
    while (at < line.size() && IsBlank(line[at])) {
        ++at;
    }
    return at;
}

// Past blanks and comments from at; npos when the line ends inside a comment.
std::size_t SkipBlanksAndComments(std::string_view line, std::size_t at, bool& inComment)
{
    for (;;) {
        if (inComment) {
            const std::size_t close = line.find("*/", at);
            if (close == npos) {
                return npos;
            }
            at = close + 2;
            inComment = false;
        }
        at = SkipBlanks(line, at);
        // The position is at most line.size() here, so substr cannot throw; at the end of the line
        // it gives an empty view and the loop returns.
        if (line.substr(at, 2) != "/*") {
            return at;
        }
        at += 2;
        inComment = true;
    }
}

// The text between the quote at at and the next quote that no "\" keeps open; at moves past it.
std::optional<std::string_view> Quoted(std::string_view line, std::size_t& at)
{
    if (at >= line.size() || line[at] != '"') {
        return std::nullopt;
    }
    // A backslash steps over two characters, so the quote after it is never tested: the quoted
    // text a\"b comes out whole, with its backslash.
    for (std::size_t end = at + 1; end < line.size(); end += line[end] == '\\' ? 2 : 1) {
        if (line[end] == '"') {
            const std::string_view text = line.substr(at + 1, end - at - 1);
            at = end + 1;
            return text;
        }
    }
    return std::nullopt;
}

bool Expect(std::string_view line, std::size_t& at, char c)
{
    at = SkipBlanks(line, at);
    if (at >= line.size() || line[at] != c) {
        return false;
    }
    at = SkipBlanks(line, at + 1);
    return true;
}

struct EntryView
{
    std::string_view key;
    std::string_view value;
};

// The entry that starts at at; at moves past its ";".
std::optional<EntryView> Entry(std::string_view line, std::size_t& at)
{
    const std::optional<std::string_view> key = Quoted(line, at);
    if (!key || !Expect(line, at, '=')) {
        return std::nullopt;
    }
    const std::optional<std::string_view> value = Quoted(line, at);
    if (!value || !Expect(line, at, ';')) {
        return std::nullopt;
    }
    return EntryView{*key, *value};
}

} // namespace

std::vector<StringsEntry> ReadStringsFile(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::vector<StringsEntry> entries;
    // These views point into the caller's text, whose bytes remove_prefix does not move, so they
    // stay valid from line to line.
    std::unordered_set<std::string_view> keys;
    bool inComment = false;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline == npos ? text.size() : newline + 1);
        std::size_t at = SkipBlanksAndComments(line, 0, inComment);
        const std::optional<EntryView> entry = at == npos ? std::nullopt : Entry(line, at);
        // A line without an entry leaves inComment as the leading skip set it; a comment mark
        // further along such a line opens nothing.
        if (!entry) {
            continue;
        }
        // A comment opened after the entry covers the lines that follow.
        SkipBlanksAndComments(line, at, inComment);
        if (keys.insert(entry->key).second) {
            entries.push_back({std::string(entry->key), std::string(entry->value)});
        }
    }
    return entries;
}

} // namespace Wire
