#include "src/DataModel/IPPCollectionBuilder.h"
#include "src/Win32/Handle.h"
#include "src/Win32/Utf8Text.h"
#include "src/Win32/VariantCopy.h"
#include <windows.h>
#include <cctype>

namespace Kaltrix {

namespace {

std::optional<std::string> TextOf(const Win32::Variant& value)
{
    if (value->vt != VT_BSTR) {
        return std::nullopt;
    }
    return Win32::BstrToUtf8(value->bstrVal);
}

// Names that Windows takes for devices in any folder, with any extension.
bool IsDeviceName(const std::string& name)
{
    std::string upper;
    for (char c : name) {
        upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") {
        return true;
    }
    return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           upper[3] >= '0' && upper[3] <= '9';
}

} // namespace

void IPPCollectionBuilder::SetMember(std::string_view key, Win32::Variant value)
{
    tree_.SetMember(key, std::move(value));
}

void IPPCollectionBuilder::OnCollectionTag(int tag, std::string_view name)
{
    if (tag == kBeginTag) {
        tree_.Begin(name);
    } else if (tag == kEndTag) {
        tree_.End();
    }
}

bool IPPCollectionBuilder::GetValueByPath(const std::string& path, VARIANT* out) const
{
    const Win32::Variant* value = tree_.Select(path, TextOf);
    if (!value || !out) {
        return value != nullptr;
    }
    Win32::CopyVariant(out, value->Get());
    return true;
}

// Every character but ASCII letters, digits, "-" and "_" becomes "_", so "..", "\" and ":" cannot
// leave the folder; a device name gets a "_" after it.
std::wstring IPPCollectionBuilder::DumpFileName(std::string_view name)
{
    std::string base;
    for (char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_';
        base.push_back(kept ? c : '_');
    }
    if (IsDeviceName(base)) {
        base.push_back('_');
    }
    return std::wstring(base.begin(), base.end()) + L".xml";
}

void IPPCollectionBuilder::DumpCollections() const
{
    const std::wstring directory = L"C:\\CollectionDumps\\";
    const DWORD attributes = GetFileAttributesW(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return;
    }
    for (const auto& root : tree_.Roots()) {
        DumpCollection(directory, root);
    }
}

void IPPCollectionBuilder::DumpCollection(const std::wstring& directory, const IPPCollectionTree& root)
{
    const std::wstring path = directory + DumpFileName(root.name);
    Win32::Handle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return;
    }
    std::string text;
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart == 0) {
        text = "<SOC>";
    }
    text.append("<").append(root.name).append(">\r\n");
    IPPCollectionNode(root).WriteXml(text);
    text.append("</").append(root.name).append(">\r\n");
    DWORD written = 0;
    WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace Kaltrix
