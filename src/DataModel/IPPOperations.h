// The IPP wire object: one per IPP exchange with a device. It encodes the request, performs the
// HTTP exchange through the host and decodes the reply. Used by one thread at a time.
#pragma once

#include "src/DataModel/IPPResponseValueMap.h"
#include <windows.h>
#include <oaidl.h>
#include <memory>
#include <optional>
#include <string>

namespace Kaltrix {

class Address;
class HTTPResponse;
class IPPCollectionBuilder;
class IPPResponseBase;
class IPPResponseSource;

class IPPOperations
{
public:
    // The address is borrowed: no reference is taken.
    explicit IPPOperations(Address* address);
    IPPOperations(const IPPOperations&) = delete;
    IPPOperations& operator=(const IPPOperations&) = delete;
    virtual ~IPPOperations();

    // Copies the requested attribute name(s); E_FAIL for NULL or empty, keeping the old copy.
    HRESULT SetAttributeName(const char* names);
    // Makes the decoder's status rule strict (Cancel-Job, Get-Job-Attributes).
    void SetJobOperations();

    // ---- Decoding (IPPOperationsDecode.cpp, IPPOperationsLookup.cpp, IPPOperationsJobResponse.cpp).
    // The order of the virtual operations is part of the interface; the request side's operations
    // sit between them in the full table.

    // As the HTTP overload, for a body from any source. 0 or E_FAIL.
    virtual HRESULT ParseIPPResponse(IPPResponseSource* source, VARIANT* value);
    // Decodes the response's body into responseValues and collectionBuilder; at the end tag the
    // requested attribute is answered into value (which may be NULL unless queryMode is 1). 0 or
    // E_FAIL; E_FAIL for a NULL response.
    virtual HRESULT ParseIPPResponse(HTTPResponse* response, VARIANT* value);
    // Fills a job operation's response object from responseValues. E_FAIL for NULL, else 0.
    virtual HRESULT FormResponseStructure(int operation, IPPResponseBase* response);
    // Decodes length bytes of body. 0 or E_FAIL.
    virtual HRESULT ParseIPPContent(const char* body, DWORD length, VARIANT* value);

    // The decoder proper, over bytesLeft bytes of body: 0, or -1 for a refused or malformed reply.
    int ReadResponseData(const char* body, VARIANT* value);
    // Takes count bytes from source, the front of the unread body: count when count < 1 (nothing
    // copied), -1 when fewer than count bytes are left, else count (bytesLeft goes down by count).
    int CopyContentToBuffer(const char* source, char* destination, int count);
    // The values of one attribute (texts joined by ",", byte arrays concatenated), or one member of
    // a collection or octet-string value by a dotted name. False only for a member path that the
    // reply does not hold. Raises _com_error when memory runs out.
    bool GetValueFromIPPMap(BSTR name, VARIANT* value);
    // Copies every entry of responseValues into out, which is emptied first. 0, the HRESULT of a
    // failed copy, or E_FAIL when memory runs out.
    HRESULT GetAllAttributes(IPPAttributeMap* out);
    // target's VT_UI1 array followed by addition's, as one new array in target.
    static void AppendByteArray(VARIANT* target, VARIANT* addition);
    // The word of a job-state value 3 to 9; *word is left as it is for any other value.
    void GetJobState(int state, const char** word);

    // ---- Reply fields, read by the print provider.
    BYTE responseVersion[2] = {0, 0};
    int statusCode = 0;
    int requestId = 0;
    DWORD bytesLeft = 0;
    IPPResponseValueMap responseValues;
    // Running position of the last lookup among the values of its attribute.
    std::size_t lookupCursor = 0;
    // 1: the end tag answers through the collection path queryPath; else through the value map.
    int queryMode = 0;
    std::optional<std::string> queryPath;
    // The collections of the last accepted reply.
    std::unique_ptr<IPPCollectionBuilder> collectionBuilder;

private:
    Address* address_;
    std::optional<std::string> attributeName_;
    bool jobOperations_ = false;
};

} // namespace Kaltrix
