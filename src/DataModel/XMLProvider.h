// The common part of the device XML providers: fetching a resource through the host, parsing it
// with MSXML 3.0, keeping the document per resource, and selecting text from it.
#pragma once

#include "Kaltrix/IXMLProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/IDisposableImpl.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "src/DataModel/Boundary.h"
#include "src/Win32/ComApartment.h"
#include "src/Win32/ComPtr.h"
#include <map>
#include <msxml.h>
#include <string>

namespace Kaltrix {

class Address;
class HTTPRequest;

// Abstract: the protocol classes give the port and the interface they are handed out as, and
// reach the count through XMLProviderObject. Used by one thread at a time; no lock.
class XMLProvider : public IXMLProvider, public IDisposableImpl
{
public:
    // Order of the following operations is part of the providers' interface.
    // One GET of path on the provider's port; body receives the answer's bytes up to its first 0.
    // E_FAIL without an address, without a request object, or for a failed exchange or a status
    // other than 200; the host's failure when it cannot create a request.
    virtual HRESULT GetContent(const wchar_t* path, std::string* body);
    // The kept or freshly loaded document of path. The document stays the provider's: it is valid
    // until the entry of path is replaced or the provider is destroyed. A fresh load always
    // replaces the kept entry, whatever useCache says.
    virtual HRESULT GetDOM(const wchar_t* path, IXMLDOMDocument** document, BOOL useCache, ULONG lifespan);
    // GetValue without the boundary, for the library's own calls: memory running out is raised. The
    // common selection; a protocol that resolves its resources first overrides it.
    virtual HRESULT SelectValue(const wchar_t* resource, const wchar_t* xpath, wchar_t* buffer,
                                DWORD bufferChars, DWORD* length, BOOL useCache, ULONG lifespan);

protected:
    // Takes a reference on address (which may be NULL: then every fetch fails) and enters COM on
    // the constructing thread.
    XMLProvider(Address* address, int port);
    // Releases every kept document, leaves COM, then gives the address back.
    ~XMLProvider() override;

    // The boundary of the operations with the buffer protocol of GetValue: memory running out gives
    // E_OUTOFMEMORY with length 0, where a short buffer gives the length needed, 1 or more.
    template <class Body> static HRESULT Guarded(DWORD* length, Body&& body) noexcept
    {
        return Boundary::Result(body, [length] {
            if (length) {
                *length = 0;
            }
        });
    }

    // A request on the provider's port, of the extended or the plain kind: the host's failure
    // unchanged, E_FAIL when it gives no request object.
    HRESULT CreateRequest(bool extended, TarnUtils::CDisposableRef<HTTPRequest>* request);
    // Performs the exchange: E_FAIL when it fails or the status is not 200, else S_OK with the
    // answer's bytes up to its first 0.
    static HRESULT Exchange(HTTPRequest* request, std::string* body);

    struct DomCacheEntry
    {
        Win32::ComPtr<IXMLDOMDocument> document;
        unsigned long long stamp = 0; // UTC FILETIME of the load
    };

    TarnUtils::CDisposableRef<Address> address_;
    int port_;
    // Never set by the library; they reach the device only as GetContent describes.
    std::wstring userName_;
    std::wstring password_;

private:
    // Parses body, read in the system's ANSI code page. A body that is not XML gives an empty
    // document, not a failure; so does one with a DTD or nested too deeply, with S_FALSE.
    static HRESULT LoadDocument(const std::string& body, Win32::ComPtr<IXMLDOMDocument>* document);
    // The node's text: the texts of its children joined by ',', or its own text when it has none.
    static HRESULT NodeText(IXMLDOMNode* node, std::wstring* text);
    static HRESULT ChildTexts(IXMLDOMNode* node, std::wstring* text);
    const DomCacheEntry* FindFresh(const std::wstring& path, ULONG lifespan) const;
    IXMLDOMDocument* Keep(const std::wstring& path, Win32::ComPtr<IXMLDOMDocument> document);

    std::map<std::wstring, DomCacheEntry> documentCache_;
    // A document loaded while the clock could not be read: returned, not cached, kept until the next.
    Win32::ComPtr<IXMLDOMDocument> uncached_;
    Win32::ComApartment com_;
};

} // namespace Kaltrix
