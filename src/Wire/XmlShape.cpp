#include "src/Wire/XmlShape.h"

namespace Wire {

namespace {

// The position after the first end mark at or after from, or the end of the text.
std::size_t After(std::wstring_view text, std::size_t from, std::wstring_view end)
{
    const std::size_t found = text.find(end, from);
    return found == std::wstring_view::npos ? text.size() : found + end.size();
}

// The position after the ">" that ends the tag starting at from; quoted attribute values may hold
// ">". selfClosing tells whether a "/" came right before it.
std::size_t TagEnd(std::wstring_view text, std::size_t from, bool* selfClosing)
{
    wchar_t quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (c == L'>') {
            *selfClosing = i > from && text[i - 1] == L'/';
            return i + 1;
        }
    }
    *selfClosing = false;
    return text.size();
}

bool At(std::wstring_view text, std::size_t i, std::wstring_view mark)
{
    return text.substr(i, mark.size()) == mark;
}

} // namespace

XmlShape MeasureXml(std::wstring_view text, std::size_t depthLimit)
{
    XmlShape shape;
    std::size_t depth = 0;
    for (std::size_t i = text.find(L'<'); i < text.size(); i = text.find(L'<', i)) {
        if (At(text, i, L"<!--")) {
            i = After(text, i + 4, L"-->");
        } else if (At(text, i, L"<![CDATA[")) {
            i = After(text, i + 9, L"]]>");
        } else if (At(text, i, L"<!DOCTYPE")) {
            shape.declaresDtd = true;
            return shape;
        } else if (At(text, i, L"<!")) {
            i = After(text, i + 2, L">"); // no other declaration belongs outside a DTD
        } else if (At(text, i, L"<?")) {
            i = After(text, i + 2, L"?>");
        } else if (At(text, i, L"</")) {
            depth -= depth > 0 ? 1 : 0;
            i = After(text, i + 2, L">");
        } else {
            bool selfClosing = false;
            i = TagEnd(text, i + 1, &selfClosing);
            // An empty element nests one level deeper for the measure, though it closes at once.
            if (depth + 1 > shape.depth) {
                shape.depth = depth + 1;
                if (shape.depth > depthLimit) {
                    return shape;
                }
            }
            depth += selfClosing ? 0 : 1;
        }
    }
    return shape;
}

} // namespace Wire
