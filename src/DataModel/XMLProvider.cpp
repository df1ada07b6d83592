#include "src/DataModel/XMLProvider.h"
#include "Kaltrix/Address.h"
#include "Kaltrix/HTTPRequest.h"
#include "Kaltrix/HTTPResponse.h"
#include "logging/Logging.h"
#include "src/DataModel/DataCollectionImpl.h"
#include "src/DataModel/SafeDocument.h"
#include "src/Wire/XmlShape.h"
#include "src/DataModel/VariantText.h"
#include "src/Win32/Bstr.h"
#include <utility>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

// Device XML carries no encoding detection: its bytes are read in the ANSI code page.
std::wstring FromAnsi(const std::string& bytes)
{
    if (bytes.empty()) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    const int chars = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::wstring text(chars > 0 ? chars : 0, L'\0');
    if (chars > 0) {
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), chars);
    }
    return text;
}

} // namespace

XMLProvider::XMLProvider(Address* address, int port)
    : address_(TarnUtils::CDisposableRef<Address>::Share(address)), port_(port)
{
    TARN_SCOPE(L"Kaltrix::XMLProvider::XMLProvider");
}

XMLProvider::~XMLProvider()
{
    TARN_SCOPE(L"Kaltrix::XMLProvider::~XMLProvider");
    while (!documentCache_.empty()) {
        documentCache_.erase(documentCache_.begin()); // in key order
    }
    uncached_.Reset();
    com_.Leave();
    address_.Reset();
}

HRESULT XMLProvider::GetContent(const wchar_t* path, std::string* body)
{
    TARN_SCOPE(L"Kaltrix::XMLProvider::GetContent");
    if (!address_ || !path || !body) {
        return E_FAIL;
    }
    TarnUtils::CDisposableRef<HTTPRequest> request;
    if (const HRESULT created = CreateRequest(true, &request); FAILED(created)) {
        return created;
    }
    request->SetPath(path);
    if (!password_.empty()) {
        request->SetPassword(password_.c_str());
        request->SetUserName(userName_.empty() ? L"admin" : userName_.c_str());
    }
    return Exchange(request.Get(), body);
}

HRESULT XMLProvider::CreateRequest(bool extended, TarnUtils::CDisposableRef<HTTPRequest>* request)
{
    const HRESULT created = extended ? address_->CreateHTTPRequestEx(request->Put(), port_)
                                     : address_->CreateHTTPRequest(request->Put(), port_);
    if (FAILED(created)) {
        return created;
    }
    return *request ? S_OK : E_FAIL; // a request factory that gives no request has failed
}

HRESULT XMLProvider::Exchange(HTTPRequest* request, std::string* body)
{
    HTTPResponse* response = nullptr;
    if (FAILED(request->GetResponse(&response)) || !response || response->GetStatusCode() != 200) {
        return E_FAIL;
    }
    // The host puts a 0 byte after the body.
    const BYTE* bytes = response->GetBody();
    body->assign(bytes ? reinterpret_cast<const char*>(bytes) : "");
    return S_OK;
}

HRESULT XMLProvider::GetDOM(const wchar_t* path, IXMLDOMDocument** document, BOOL useCache, ULONG lifespan)
{
    TARN_SCOPE(L"Kaltrix::XMLProvider::GetDOM");
    if (document) {
        *document = nullptr;
    }
    if (!path || !document) {
        return E_FAIL;
    }
    if (useCache) {
        if (const DomCacheEntry* kept = FindFresh(path, lifespan)) {
            *document = kept->document.Get();
            return S_OK;
        }
    }
    std::string body;
    if (const HRESULT fetched = GetContent(path, &body); FAILED(fetched)) {
        return fetched;
    }
    Win32::ComPtr<IXMLDOMDocument> loaded;
    const HRESULT hr = LoadDocument(body, &loaded);
    if (FAILED(hr)) {
        TARN_LOG(TarnLogging::LogType::Error, L"%s could not be loaded: 0x%08x", path,
                 static_cast<unsigned>(hr));
        return hr;
    }
    if (hr == S_FALSE) {
        TARN_LOG(TarnLogging::LogType::Error,
                 L"%s is refused: it has a DTD or nests deeper than %ld elements", path,
                 SafeDocument::kDeviceMaxElementDepth);
    }
    *document = Keep(path, std::move(loaded));
    return S_OK;
}

HRESULT XMLProvider::SelectValue(const wchar_t* resource, const wchar_t* xpath, wchar_t* buffer,
                                 DWORD bufferChars, DWORD* length, BOOL useCache, ULONG lifespan)
{
    TARN_SCOPE(L"Kaltrix::XMLProvider::GetValue");
    DWORD ignored = 0;
    DWORD& needed = length ? *length : ignored;
    IXMLDOMDocument* document = nullptr;
    const HRESULT loaded = GetDOM(resource, &document, useCache, lifespan);
    needed = 0;
    if (FAILED(loaded) || !document) {
        return loaded;
    }
    if (!xpath) {
        return E_FAIL;
    }
    Win32::ComPtr<IXMLDOMNode> node;
    const HRESULT selected = document->selectSingleNode(VariantText::NewBstr(xpath).Get(), node.Put());
    if (FAILED(selected) || !node) {
        return selected;
    }
    std::wstring text;
    if (const HRESULT hr = NodeText(node.Get(), &text); FAILED(hr)) {
        return hr;
    }
    needed = static_cast<DWORD>(text.size() + 1);
    if (!buffer || needed > bufferChars) {
        return E_OUTOFMEMORY;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = L'\0';
    return S_OK;
}

// A text with a DTD, or nested deeper than a device document may be, is refused before MSXML sees it:
// S_FALSE with the empty document of a text that is not well-formed.
HRESULT XMLProvider::LoadDocument(const std::string& body, Win32::ComPtr<IXMLDOMDocument>* document)
{
    Win32::ComPtr<IXMLDOMDocument> fresh;
    if (const HRESULT hr = SafeDocument::CreateForDevice(&fresh); FAILED(hr)) {
        return hr;
    }
    const std::wstring text = FromAnsi(body);
    const Wire::XmlShape shape = Wire::MeasureXml(text, SafeDocument::kDeviceMaxElementDepth);
    if (shape.declaresDtd || shape.depth > SafeDocument::kDeviceMaxElementDepth) {
        *document = std::move(fresh);
        return S_FALSE;
    }
    VARIANT_BOOL parsed = VARIANT_FALSE;
    // S_FALSE (not well-formed) leaves an empty document in which every query selects nothing.
    if (const HRESULT hr = fresh->loadXML(VariantText::NewBstr(text).Get(), &parsed); FAILED(hr)) {
        return hr;
    }
    *document = std::move(fresh);
    return S_OK;
}

HRESULT XMLProvider::NodeText(IXMLDOMNode* node, std::wstring* text)
{
    VARIANT_BOOL hasChildren = VARIANT_FALSE;
    if (node->hasChildNodes(&hasChildren) == S_OK && hasChildren == VARIANT_TRUE) {
        return ChildTexts(node, text);
    }
    Win32::Bstr own;
    const HRESULT hr = node->get_text(own.Put());
    *text = own.Str();
    return FAILED(hr) ? hr : S_OK;
}

HRESULT XMLProvider::ChildTexts(IXMLDOMNode* node, std::wstring* text)
{
    Win32::ComPtr<IXMLDOMNodeList> children;
    long count = 0;
    HRESULT hr = node->get_childNodes(children.Put());
    if (SUCCEEDED(hr)) {
        hr = children ? children->get_length(&count) : E_FAIL;
    }
    text->clear();
    for (long i = 0; SUCCEEDED(hr) && i < count; ++i) {
        Win32::ComPtr<IXMLDOMNode> child;
        Win32::Bstr part;
        hr = children->get_item(i, child.Put());
        if (SUCCEEDED(hr)) {
            hr = child ? child->get_text(part.Put()) : E_FAIL;
        }
        // An empty text still takes its place: "x", "" and "y" give "x,,y".
        if (!text->empty()) {
            text->push_back(L',');
        }
        text->append(part.Str());
    }
    return FAILED(hr) ? hr : S_OK;
}

const XMLProvider::DomCacheEntry* XMLProvider::FindFresh(const std::wstring& path, ULONG lifespan) const
{
    const auto kept = documentCache_.find(path);
    if (kept == documentCache_.end() || IsCacheEntryExpired(lifespan, kept->second.stamp)) {
        return nullptr;
    }
    return &kept->second;
}

IXMLDOMDocument* XMLProvider::Keep(const std::wstring& path, Win32::ComPtr<IXMLDOMDocument> document)
{
    const std::optional<unsigned long long> now = CurrentUtcFileTime();
    if (!now) {
        uncached_ = std::move(document);
        return uncached_.Get();
    }
    DomCacheEntry& entry = documentCache_[path];
    entry.document = std::move(document); // the replaced document is released here
    entry.stamp = *now;
    return entry.document.Get();
}

} // namespace Kaltrix
