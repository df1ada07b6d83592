#include "src/DataModel/IPPCollectionBuilder.h"
#include "src/Win32/Handle.h"
#include "src/Win32/Utf8Text.h"
#include "src/DataModel/ComError.h"
#include "src/Win32/SafeArray.h"
#include <windows.h>
#include <cctype>

namespace Kaltrix {

namespace {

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

void IPPCollectionBuilder::Clear()
{
    tree_.Clear();
    texts_.clear();
    bytes_.clear();
}

void IPPCollectionBuilder::SetMember(std::string_view key, bool isText, std::string_view value)
{
    if (!tree_.InCollection()) {
        return;
    }
    if (isText) {
        const std::size_t at = texts_.size();
        Win32::AppendUtf16(texts_, value);
        tree_.SetMember(key, Member{true, static_cast<std::uint32_t>(at),
                                    static_cast<std::uint32_t>(texts_.size() - at)});
    } else {
        tree_.SetMember(key, Member{false, static_cast<std::uint32_t>(bytes_.size()),
                                    static_cast<std::uint32_t>(value.size())});
        bytes_.append(value);
    }
}

Win32::Variant IPPCollectionBuilder::ToVariant(const Member& member) const
{
    Win32::Variant value;
    if (member.isText) {
        value->bstrVal = SysAllocStringLen(texts_.data() + member.offset, member.length);
        if (!value->bstrVal) {
            ComError::Raise(E_OUTOFMEMORY);
        }
        value->vt = VT_BSTR;
        return value;
    }
    Win32::SafeArray array =
        Win32::SafeArray::Bytes(std::string_view(bytes_).substr(member.offset, member.length));
    if (!array.Get()) {
        ComError::Raise(E_OUTOFMEMORY);
    }
    value->vt = VT_ARRAY | VT_UI1;
    value->parray = array.Detach();
    return value;
}

void IPPCollectionBuilder::CopyTo(const Member& member, VARIANT* out) const
{
    Win32::Variant old;
    *old.Get() = *out;
    VariantInit(out);
    try {
        *out = ToVariant(member).Detach();
    } catch (const _com_error&) {
    }
}

std::string IPPCollectionBuilder::Utf8Of(const Member& member) const
{
    return member.isText ? Win32::WideToUtf8Text(texts_.data() + member.offset, member.length)
                         : std::string();
}

std::vector<IPPCollectionNode> IPPCollectionBuilder::Roots() const
{
    std::vector<IPPCollectionNode> roots;
    for (const auto root : tree_.Roots()) {
        roots.emplace_back(*this, root);
    }
    return roots;
}

void IPPCollectionBuilder::OnCollectionTag(int tag, std::string_view name)
{
    if (tag == kBeginTag) {
        tree_.Begin(name);
    } else if (tag == kEndTag) {
        tree_.End();
    }
}

bool IPPCollectionBuilder::GetValueByPath(std::string_view path, VARIANT* out) const
{
    const auto textOf = [this](const Member& member) {
        return member.isText ? std::optional<std::string>(Utf8Of(member)) : std::nullopt;
    };
    const Member* value = tree_.Select(path, textOf);
    if (value && out) {
        CopyTo(*value, out);
    }
    return value != nullptr;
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
    for (const auto& root : Roots()) {
        DumpCollection(directory, root);
    }
}

void IPPCollectionBuilder::DumpCollection(const std::wstring& directory, const IPPCollectionNode& root) const
{
    const std::string name(root.GetName());
    const std::wstring path = directory + DumpFileName(name);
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
    text.append("<").append(name).append(">\r\n");
    root.WriteXml(text);
    text.append("</").append(name).append(">\r\n");
    DWORD written = 0;
    WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace Kaltrix
