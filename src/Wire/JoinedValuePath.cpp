#include "src/Wire/JoinedValuePath.h"
#include <numeric>
#include <vector>

namespace Wire {

namespace {

constexpr std::wstring_view kStart = L"IPP_Set_Start";
constexpr std::wstring_view kEnd = L"IPP_Set_End";

// substr that gives nothing past the end instead of throwing.
std::wstring_view Sub(std::wstring_view text, std::size_t from, std::size_t count = std::wstring_view::npos)
{
    return from > text.size() ? std::wstring_view() : text.substr(from, count);
}

std::vector<std::size_t> Occurrences(std::wstring_view text, std::wstring_view what)
{
    std::vector<std::size_t> found;
    for (std::size_t at = text.find(what); at != text.npos; at = text.find(what, at + 1)) {
        found.push_back(at);
    }
    return found;
}

// Whether a set encloses the member at position member. Starts and ends are paired by walking both
// lists in step, each starting over once it runs out, until a start lies before the member and
// its end, if any, after it; both running out at once means no set. The walk repeats with period
// lcm(starts + 1, ends + 1), so it is answered block by block without walking it.
bool HasEnclosingSet(std::wstring_view joined, std::size_t member)
{
    const auto starts = Occurrences(joined, kStart);
    const auto ends = Occurrences(joined, kEnd);
    std::size_t before = 0; // starts before the member
    while (before < starts.size() && starts[before] < member) {
        ++before;
    }
    std::size_t endsBefore = 0;
    while (endsBefore < ends.size() && ends[endsBefore] < member) {
        ++endsBefore;
    }
    if (before == 0) {
        return false;
    }
    const std::size_t p = starts.size() + 1;
    const std::size_t q = ends.size() + 1;
    const std::size_t blocks = q / std::gcd(p, q);
    // Pass k * p + r pairs start r (r < before: before the member) with end (k * p + r) mod q,
    // which must be an end after the member or none (indexes endsBefore .. q - 1).
    std::size_t offset = 0;
    for (std::size_t k = 0; k < blocks; ++k, offset = (offset + p) % q) {
        if (offset >= endsBefore || endsBefore - offset <= before - 1) {
            return true;
        }
    }
    return false;
}

// The member's value when it is an octet-string set: that set and those right after it.
std::wstring SetsFrom(std::wstring_view joined, std::size_t from, std::size_t searchFrom)
{
    std::wstring result;
    std::size_t end = joined.find(kEnd, searchFrom);
    result.append(Sub(joined, from, end == joined.npos ? joined.npos : end + kEnd.size() + 1 - from));
    while (end != joined.npos && Sub(joined, end + kEnd.size() + 1, kStart.size()) == kStart) {
        const std::size_t next = end + kEnd.size() + 1;
        end = joined.find(kEnd, next);
        result.append(Sub(joined, next, end == joined.npos ? joined.npos : end + kEnd.size() + 1 - next));
    }
    return result;
}

void RemoveFirst(std::wstring& text, std::wstring_view what)
{
    if (const std::size_t at = text.find(what); at != text.npos) {
        text.erase(at, what.size());
    }
}

// The first pair of markers goes, and the "," that ends the last value.
void Trim(std::wstring& text)
{
    RemoveFirst(text, L"IPP_Set_Start,");
    RemoveFirst(text, L",IPP_Set_End");
    if (const std::size_t last = text.rfind(L','); last != text.npos) {
        text.erase(last);
    }
}

// Member path of name into joined; false when the path is missing. The whole text when no set
// encloses the member.
bool SelectMember(std::wstring_view joined, std::wstring_view name, std::wstring& result)
{
    std::wstring_view member = name.substr(name.find(L'.') + 1);
    if (const std::size_t dot = member.find(L'.'); dot != member.npos && dot != 0) {
        member = member.substr(0, dot);
    }
    const std::size_t at = joined.find(std::wstring(L",").append(member).append(L","));
    if (at == joined.npos) {
        return false;
    }
    if (!HasEnclosingSet(joined, at)) {
        result.assign(joined);
        return true;
    }
    const std::wstring leaf = std::wstring(L",").append(name.substr(name.rfind(L'.') + 1)).append(L",");
    const std::size_t leafAt = joined.find(leaf, at);
    if (leafAt == joined.npos) {
        return false;
    }
    const std::size_t c1 = leafAt + leaf.size() - 1;
    const std::size_t c2 = joined.find(L',', c1 + 1);
    if (c2 == joined.npos) {
        return false;
    }
    const std::wstring_view value = joined.substr(c1 + 1, c2 - c1 - 1);
    result = value == kStart ? SetsFrom(joined, c1 + 1, c2) : std::wstring(value);
    return true;
}

} // namespace

std::string_view LookupKey(std::string_view name)
{
    const std::size_t dot = name.find('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

bool SelectJoinedValue(std::wstring_view joined, std::wstring_view name, std::wstring& result)
{
    const std::size_t dot = name.find(L'.');
    const bool memberPath = joined.substr(0, kStart.size()) == kStart && dot != name.npos && dot != 0;
    if (!memberPath || !SelectMember(joined, name, result)) {
        if (memberPath) {
            return false;
        }
        result.assign(joined);
    }
    Trim(result);
    return true;
}

} // namespace Wire
