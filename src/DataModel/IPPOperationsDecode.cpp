#include "src/DataModel/IPPOperations.h"
#include "Kaltrix/HTTPResponse.h"
#include "src/DataModel/IPPCollectionBuilder.h"
#include "src/DataModel/IPPOperationsLog.h"
#include "src/DataModel/IPPResponseSource.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Utf8Text.h"
#include "src/Wire/IppResponseWalk.h"
#include <comdef.h>
#include <cstring>
#include <new>

IPP_OPERATIONS_LOG_FILE();

namespace Kaltrix {

namespace {

// Stores what the walk yields: entries into the value map, members into the collection tree.
class DecodeSink final : public Wire::IppResponseSink
{
public:
    DecodeSink(IPPResponseValueMap& values, IPPCollectionBuilder& tree) : values_(values), tree_(tree) {}

    void OnText(std::string_view key, std::string_view text) override { values_.AddText(key, text); }
    void OnBytes(std::string_view key, std::string_view bytes) override { values_.AddBytes(key, bytes); }
    void OnMemberValue(std::string_view member, bool isText, std::string_view value) override
    {
        tree_.SetMember(member, isText, value);
    }
    void OnCollectionBegin(std::string_view name) override
    {
        tree_.OnCollectionTag(IPPCollectionBuilder::kBeginTag, name);
    }
    void OnCollectionEnd() override { tree_.OnCollectionTag(IPPCollectionBuilder::kEndTag, {}); }

private:
    IPPResponseValueMap& values_;
    IPPCollectionBuilder& tree_;
};

// The body of anything with GetBodyLength and GetBody: 0 or E_FAIL, E_FAIL for NULL.
template <class Source> HRESULT ParseBodyOf(IPPOperations& operations, Source* source, VARIANT* value)
{
    if (!source) {
        return E_FAIL;
    }
    const DWORD length = source->GetBodyLength();
    const auto* body = reinterpret_cast<const char*>(source->GetBody());
    return FAILED(operations.ParseIPPContent(body, length, value)) ? E_FAIL : S_OK;
}

} // namespace

HRESULT IPPOperations::ParseIPPResponse(IPPResponseSource* source, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::ParseIPPResponse");
    return ParseBodyOf(*this, source, value);
}

HRESULT IPPOperations::ParseIPPResponse(HTTPResponse* response, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::ParseIPPResponse");
    return ParseBodyOf(*this, response, value);
}

HRESULT IPPOperations::ParseIPPContent(const char* body, DWORD length, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::ParseIPPContent");
    bytesLeft = length;
    return ReadResponseData(body, value) == -1 ? E_FAIL : S_OK;
}

int IPPOperations::ReadResponseData(const char* body, VARIANT* value)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::ReadResponseData");
    responseValues.Clear();
    if (!body) {
        return -1;
    }
    try {
        Wire::IppReader reader(body, bytesLeft);
        Wire::IppHeader header;
        if (!reader.ReadHeader(header)) {
            return -1;
        }
        responseVersion[0] = header.major;
        responseVersion[1] = header.minor;
        statusCode = header.status;
        requestId = header.requestId;
        responseValues.AddText("status-code", std::to_string(statusCode));
        if (statusCode != 0) {
            TARN_LOG(TarnLogging::LogType::Info, L"IPP status is not success %d", statusCode);
            // A job operation accepts only success and "not found" (the job is gone).
            if (jobOperations && statusCode != 0x0404) {
                return -1;
            }
        }
        // The tree of the previous reply gives way; its buffers are kept for this one.
        if (collectionBuilder) {
            collectionBuilder->Clear();
        } else {
            collectionBuilder = std::make_unique<IPPCollectionBuilder>();
        }
        DecodeSink sink(responseValues, *collectionBuilder);
        const Wire::IppWalkEnd end = Wire::IppResponseWalk(sink).Run(reader);
        bytesLeft = static_cast<DWORD>(reader.Remaining());
        switch (end) {
        case Wire::IppWalkEnd::Malformed:
            return -1;
        case Wire::IppWalkEnd::EndOfData:
            // Printers that leave out the end tag are answered all the same; what they sent of their
            // collections is kept for diagnosis.
            collectionBuilder->DumpCollections();
            return 0;
        case Wire::IppWalkEnd::EndOfAttributes:
            break;
        }
        if (queryMode == 1) {
            collectionBuilder->GetValueByPath(queryPath.value_or(""), value);
            return 0;
        }
        if (!attributeName || attributeName->empty()) {
            return 0;
        }
        Win32::Bstr name;
        *name.Put() = Win32::Utf8ToBstr(*attributeName);
        if (!name.Get()) {
            return -1;
        }
        return GetValueFromIPPMap(name.Get(), value) ? 0 : -1;
    } catch (const std::bad_alloc&) {
        throw; // memory running out is no malformed reply: the entry point reports it
    } catch (const std::exception&) {
        return -1;
    } catch (const _com_error& error) {
        if (error.Error() == E_OUTOFMEMORY) {
            throw;
        }
        return -1;
    }
}

int IPPOperations::CopyContentToBuffer(const char* source, char* destination, int count)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::CopyContentToBuffer");
    if (count < 1) {
        return count;
    }
    if (bytesLeft == 0 || static_cast<DWORD>(count) > bytesLeft || !source || !destination) {
        return -1;
    }
    std::memcpy(destination, source, static_cast<std::size_t>(count));
    bytesLeft -= static_cast<DWORD>(count);
    return count;
}

} // namespace Kaltrix
