/*
 * Loads a data map as an XML document, gathers the keys that its items name, and prints each key
 * with the value read from the device. ShowValues runs the steps in a fixed order: LoadMap,
 * KeepProtocol, MapKeys, then the data collection. They share one document, so unwanted maps must
 * be gone before the keys are gathered and before the collection is built from it. COM must
 * already be initialised on the calling thread, because LoadMap creates the parser with
 * CoCreateInstance.
 */
#include "ShowValues.h"

#include "ExitCode.h"
#include "SampleMap.h"
#include "Text.h"
#include "kaltdm32.h"
#include <msxml.h>
#include <vector>

namespace KaltInfo {
namespace {

// One reference on a COM object, released at the end of the scope.
template <class T> class Com
{
public:
    Com() = default;
    ~Com()
    {
        if (object_) {
            object_->Release();
        }
    }
    // A copy would release the same reference twice, so copying is ruled out.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return object_; }
    T* Get() const { return object_; }
    // Hands out the address of the pointer without releasing what it holds; as an out parameter it
    // is meant for an empty Com, or the old reference is lost.
    T** Put() { return &object_; }

private:
    T* object_ = nullptr;
};

struct Bstr
{
    BSTR text = nullptr;
    ~Bstr() { SysFreeString(text); }
    // Takes the length from the BSTR itself, so embedded null characters survive; a null BSTR
    // reads as an empty string.
    std::wstring Value() const { return text ? std::wstring(text, SysStringLen(text)) : L""; }
};

// Visits the element children of parent in order; visit may remove the child that it is given.
template <class Visit> void Children(IXMLDOMNode* parent, Visit visit)
{
    Com<IXMLDOMNode> child;
    parent->get_firstChild(child.Put());
    while (child.Get()) {
        Com<IXMLDOMNode> next;
        // The sibling is fetched before the visit, because a child that visit removes no longer
        // has a next sibling to follow.
        child->get_nextSibling(next.Put());
        DOMNodeType type = NODE_INVALID;
        child->get_nodeType(&type);
        if (type == NODE_ELEMENT) {
            visit(child.Get());
        }
        // After the swap child holds the sibling and next holds the visited node, which is
        // released as next leaves the scope. After the last child the sibling is null and the loop
        // ends.
        std::swap(*child.Put(), *next.Put());
    }
}

std::wstring BaseName(IXMLDOMNode* node)
{
    Bstr name;
    node->get_baseName(&name.text);
    return name.Value();
}

// A key of the collection, and whether some map reads it as a walk ("key.000", "key.001", ...). Only
// a walk is read so: a single OID item answers a key with any suffix with its one value.
struct MapKey
{
    std::wstring text;
    bool walk = false;
};

// The document's items, in the order in which they first appear, as keys of the collection.
class MapKeys
{
public:
    explicit MapKeys(IXMLDOMElement* root)
    {
        Children(root, [this](IXMLDOMNode* map) { AddMap(map); });
    }
    const std::vector<MapKey>& Keys() const { return keys_; }

private:
    // Returns an empty string both for a missing attribute and for an empty one, so callers treat
    // the two alike.
    static std::wstring Attribute(IXMLDOMNode* node, const wchar_t* name)
    {
        Com<IXMLDOMElement> element;
        VARIANT value;
        VariantInit(&value);
        std::wstring text;
        BSTR attribute = SysAllocString(name);
        if (SUCCEEDED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Put()))) &&
            element->getAttribute(attribute, &value) == S_OK && value.vt == VT_BSTR) {
            text = value.bstrVal;
        }
        SysFreeString(attribute);
        VariantClear(&value);
        return text;
    }

    void AddMap(IXMLDOMNode* map)
    {
        Children(map, [this](IXMLDOMNode* item) { AddItem(item); });
    }

    // Items of other kinds, and items with neither Name nor AttributeID, add no key. With Prefix
    // "a" and Name "b" the key is "a:b"; without a prefix it is "b".
    void AddItem(IXMLDOMNode* item)
    {
        const std::wstring kind = BaseName(item);
        static const struct
        {
            const wchar_t* kind;
            bool walk;
        } kItems[] = {{L"DataItem", false},
                      {L"StaticDataItem", false},
                      {L"NextDataItem", true},
                      {L"GetDataItems", true}};
        bool known = false;
        bool walk = false;
        for (const auto& entry : kItems) {
            // Element names are compared without regard to case here, while KeepProtocol compares
            // map names exactly.
            const bool match = _wcsicmp(kind.c_str(), entry.kind) == 0;
            known = known || match;
            walk = walk || (match && entry.walk);
        }
        std::wstring name = Attribute(item, L"Name");
        name = name.empty() ? Attribute(item, L"AttributeID") : name;
        if (!known || name.empty()) {
            return;
        }
        const std::wstring prefix = Attribute(item, L"Prefix");
        const std::wstring key = prefix.empty() ? name : prefix + L":" + name;
        for (MapKey& seen : keys_) {
            if (seen.text == key) {
                // A repeated key keeps its first place in the list and becomes a walk as soon as
                // one of its items is a walk, whichever comes first.
                seen.walk = seen.walk || walk;
                return;
            }
        }
        keys_.push_back({key, walk});
    }

    std::vector<MapKey> keys_;
};

// Leaves text untouched when it returns false, so the caller must look at the result first.
bool Read(Kaltrix::DataCollection* collection, const std::wstring& key, std::wstring* text)
{
    VARIANT value;
    VariantInit(&value);
    const HRESULT result = collection->GetValue(key.c_str(), &value, 0);
    // A value that the device left out arrives empty.
    const bool found = result == S_OK && value.vt != VT_EMPTY;
    if (found) {
        *text = ValueText(value);
    }
    VariantClear(&value);
    return found;
}

// The values of a walk joined by ", ", or else the value of the key.
std::wstring ValueOf(Kaltrix::DataCollection* collection, const MapKey& mapKey)
{
    const std::wstring& key = mapKey.text;
    std::wstring text;
    std::wstring joined;
    // The first missing step ends the walk: with "k.000" = "x", "k.001" = "y" and no "k.002" the
    // result is "x, y". The limit of 1000 keeps the suffix at three digits and stops a collection
    // that would answer without end.
    for (int step = 0; mapKey.walk && step < 1000; ++step) {
        wchar_t suffix[8];
        _snwprintf(suffix, 8, L".%03d", step);
        suffix[7] = L'\0';
        if (!Read(collection, key + suffix, &text)) {
            break;
        }
        joined += (step ? L", " : L"") + text;
    }
    // Reached with nothing joined when the key is no walk, when step 0 is missing, or when its
    // only value is empty; the plain key is then tried.
    if (!joined.empty()) {
        return joined;
    }
    return Read(collection, key, &text) ? text : L"(not available)";
}

// Returns S_OK only when the text was parsed. A parse failure can come with a success code, which
// becomes S_FALSE here, so callers must compare with S_OK and not use SUCCEEDED. Loading is
// synchronous, so loaded is final when the call returns.
HRESULT LoadMap(const std::wstring& mapPath, Com<IXMLDOMDocument>* document)
{
    HRESULT hr = CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                  reinterpret_cast<void**>(document->Put()));
    if (FAILED(hr)) {
        return hr;
    }
    (*document)->put_async(VARIANT_FALSE);
    (*document)->put_resolveExternals(VARIANT_FALSE);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (mapPath.empty()) {
        BSTR text = SysAllocString(Wide(kSampleMap).c_str());
        hr = (*document)->loadXML(text, &loaded);
        SysFreeString(text);
    } else {
        VARIANT path;
        VariantInit(&path);
        path.vt = VT_BSTR;
        path.bstrVal = SysAllocString(mapPath.c_str());
        hr = (*document)->load(path, &loaded);
        // Clearing the VARIANT also frees the path string that it owns.
        VariantClear(&path);
    }
    return loaded == VARIANT_TRUE ? S_OK : (FAILED(hr) ? hr : S_FALSE);
}

// Leaves the document the maps of one protocol alone ("ipp" or "snmp"), so that the collection can
// choose no other; false when it holds none of them.
bool KeepProtocol(IXMLDOMElement* root, const std::wstring& protocol)
{
    // Any protocol other than "ipp" selects the OID maps; the caller passes a non-empty one.
    const wchar_t* const kept = protocol == L"ipp" ? L"IPPDataMap" : L"OIDDataMap";
    bool any = false;
    Children(root, [&](IXMLDOMNode* map) {
        if (BaseName(map) == kept) {
            any = true;
            return;
        }
        // removeChild hands back a reference to the detached node, and this holder releases it.
        Com<IXMLDOMNode> removed;
        root->removeChild(map, removed.Put());
    });
    return any;
}

std::wstring MapName(const std::wstring& mapPath)
{
    return mapPath.empty() ? L"the sample map" : L"\"" + mapPath + L"\"";
}

} // namespace

int ShowValues(KaltHost::NetAddress* address, const std::wstring& mapPath, const std::wstring& protocol)
{
    Com<IXMLDOMDocument> document;
    Com<IXMLDOMElement> root;
    // get_documentElement answers S_FALSE when there is no root element, hence the comparison with
    // S_OK. Past this point root is not null.
    if (LoadMap(mapPath, &document) != S_OK || document->get_documentElement(root.Put()) != S_OK) {
        Err(L"kaltinfo: " + MapName(mapPath) + L" cannot be read as an XML document");
        return ExitBadMap;
    }
    if (!protocol.empty() && !KeepProtocol(root.Get(), protocol)) {
        Err(L"kaltinfo: " + MapName(mapPath) + L" holds no " + protocol + L" data map");
        return ExitBadMap;
    }
    const MapKeys keys(root.Get());
    if (keys.Keys().empty()) {
        Err(L"kaltinfo: " + MapName(mapPath) + L" names no value");
        return ExitBadMap;
    }
    Kaltrix::DataCollection* collection = nullptr;
    const HRESULT made = CreateDataCollectionFromDOM(address, document.Get(), &collection, nullptr);
    // S_FALSE is a success code, so it is tested by name, ahead of the general failure branch.
    if (made == S_FALSE) {
        Err(L"kaltinfo: " + MapName(mapPath) + L" holds no DataMaps element");
        return ExitBadMap;
    }
    if (made != S_OK) {
        Err(L"kaltinfo: " + std::wstring(address->GetAddress()) + L" answers none of the data maps of " +
            MapName(mapPath) + L" (" + Hex(made) + L")");
        // E_FAIL alone is reported as a missing device; other codes count as unexpected.
        return made == E_FAIL ? ExitNoDevice : ExitUnexpected;
    }
    size_t width = 0;
    for (const MapKey& key : keys.Keys()) {
        width = key.text.size() > width ? key.text.size() : width;
    }
    for (const MapKey& key : keys.Keys()) {
        // width is the longest key, so the padding is at least two spaces and the unsigned
        // subtraction cannot wrap: keys of 5 and 8 characters get 5 and 2 spaces.
        Out(key.text + std::wstring(width + 2 - key.text.size(), L' ') + ValueOf(collection, key));
    }
    collection->Dispose();
    return ExitDone;
}

} // namespace KaltInfo
