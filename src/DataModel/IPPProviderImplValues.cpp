// Attribute values of the printer: from the reply kept since creation, else from a live query.
#include "src/DataModel/IPPProviderImpl.h"

#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/ComError.h"
#include "src/DataModel/IPPCollectionBuilder.h"
#include "src/DataModel/IPPOperations.h"
#include "src/DataModel/IPPProviderImplLog.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Variant.h"
#include "src/Wire/IppTags.h"
#include <string_view>
#include <vector>

IPPPROVIDERIMPL_LOG_FILE();

namespace Kaltrix {

namespace {

constexpr std::string_view kAlternativeSeparator = "_OR_";
constexpr const char* kUnusedPath = " ";

// The alternatives between the separators, in order; empty ones included.
std::vector<std::string> Alternatives(std::string_view names)
{
    std::vector<std::string> alternatives;
    std::size_t start = 0;
    for (std::size_t at = names.find(kAlternativeSeparator); at != std::string_view::npos;
         at = names.find(kAlternativeSeparator, start)) {
        alternatives.emplace_back(names.substr(start, at - start));
        start = at + kAlternativeSeparator.size();
    }
    alternatives.emplace_back(names.substr(start));
    return alternatives;
}

// No value, or an empty text: either way the search moves on to the next alternative.
bool IsEmptyAnswer(const VARIANT& value)
{
    return value.vt == VT_EMPTY || (value.vt == VT_BSTR && SysStringLen(value.bstrVal) == 0);
}

} // namespace

// An alternative that the printer answers with no value, or with an empty text, moves the search on, so
// that "A_OR_B" reaches B when the printer lacks A or leaves it blank. When no alternative has a value
// but a query was answered, the answer is S_OK with the first empty text found, else with nothing in
// value. value is written only on S_OK.
HRESULT IPPProviderImpl::GetValue(const char* names, VARIANT* value, int cacheOnly)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetValue");
    return Boundary::Result([&]() -> HRESULT {
        if (!names || !value) {
            return E_FAIL;
        }
        const std::vector<std::string> alternatives = Alternatives(names);
        bool answered = false;
        Win32::Variant emptyText; // the first alternative answered with an empty text, if any
        for (std::size_t i = 0; i < alternatives.size(); ++i) {
            Win32::Variant found;
            const HRESULT result =
                GetAlternative(alternatives[i], i + 1 == alternatives.size(), cacheOnly, found);
            if (FAILED(result)) {
                continue;
            }
            answered = true;
            if (!IsEmptyAnswer(*found.Get())) {
                *value = found.Detach();
                return S_OK;
            }
            if (found->vt == VT_BSTR && emptyText->vt == VT_EMPTY) {
                emptyText = std::move(found);
            }
        }
        if (answered) {
            *value = emptyText.Detach();
        }
        return answered ? S_OK : E_FAIL;
    });
}

// S_OK with found filled from the kept reply; else the live query's result, or E_FAIL when only the
// kept reply may answer.
HRESULT IPPProviderImpl::GetAlternative(const std::string& alternative, bool last, int cacheOnly,
                                        Win32::Variant& found)
{
    Win32::Bstr name(TarnUtils::Utf8ToWide(alternative.c_str()));
    if (!name.Get()) {
        ComError::Raise(E_OUTOFMEMORY);
    }
    if (attributeCache->GetValueFromIPPMap(name.Get(), found.Get()) && found->vt != VT_EMPTY) {
        return S_OK;
    }
    if (cacheOnly) {
        return E_FAIL;
    }
    // Only the last alternative may be a collection path, and only one with a name before its "[".
    const std::size_t bracket = alternative.find('[');
    const bool pathForm = last && bracket != std::string::npos && bracket > 0;
    const std::string attribute = pathForm ? alternative.substr(0, bracket) : alternative;
    const char* path = pathForm ? alternative.c_str() : last ? "" : kUnusedPath;
    const std::string resource = TarnUtils::WideToUtf8(resourceUri.c_str());
    return Boundary::Raised(GetIPPValue(attribute.c_str(), 0, found.Put(), nullptr, resource.c_str(),
                                        attributeCache->GetCertificateFlags(), pathForm ? 1 : 0, path));
}

HRESULT IPPProviderImpl::GetIPPValue(const char* name, int jobQuery, VARIANT* value, const char* jobUri,
                                     const char* resourcePath, DWORD certFlags, int pathQuery,
                                     const char* memberPath)
{
    TARN_SCOPE(L"Kaltrix::IPPProviderImpl::GetIPPValue");
    return Boundary::Result([&]() -> HRESULT {
        const IPPCollectionBuilder* cachedTree = attributeCache->collectionBuilder.get();
        if (pathQuery == 1 && memberPath && value && cachedTree &&
            cachedTree->GetValueByPath(memberPath, value)) {
            return S_OK;
        }
        if (!name || !value) {
            return E_FAIL;
        }
        return QueryLive(tarnScope_, name, jobQuery, value, jobUri, resourcePath, certFlags, pathQuery,
                         memberPath);
    });
}

HRESULT IPPProviderImpl::QueryLive(TarnLogging::CLogFunction& tarnScope_, const char* name, int jobQuery,
                                   VARIANT* value, const char* jobUri, const char* resourcePath,
                                   DWORD certFlags, int pathQuery, const char* memberPath)
{
    IPPOperations operations(address.Get());
    if (*name) {
        operations.SetAttributeName(name);
    }
    operations.SetResourceURI(resourcePath);
    const bool secure = GetSchemeType(printerUri.c_str()) == kSchemeIpps;
    operations.SetCertificateFlags(secure && certFlags == 0 ? attributeCache->GetCertificateFlags()
                                                            : certFlags);
    operations.queryMode = pathQuery;
    if (memberPath && *memberPath) {
        operations.queryPath = memberPath;
    }
    operations.SetScheme(printerUri.c_str());
    HTTPResponse* response = nullptr;
    if (jobQuery) {
        operations.SetJobURI(jobUri);
        if (FAILED(operations.SendIPPRequest(static_cast<int>(Wire::Ipp::Operation::GetJobAttributes),
                                             &response, nullptr, secure))) {
            return E_FAIL;
        }
        return operations.ParseIPPResponse(response, value);
    }
    if (jobUri && *jobUri) {
        operations.SetScheme(TarnUtils::Utf8ToWide(jobUri).c_str());
    }
    if (FAILED(operations.SendIPPRequest(static_cast<int>(Wire::Ipp::Operation::GetPrinterAttributes),
                                         &response, nullptr, secure))) {
        SetWinErrorCode(operations.lastSendError);
        return E_FAIL;
    }
    const HRESULT parsed = operations.ParseIPPResponse(response, value);
    TARN_LOG(TarnLogging::LogType::Info,
             L"ptrIPPOperations->ParseIPPResponse(httpResponse,&value) GetIPPValue done");
    IPPCollectionBuilder* cachedTree = attributeCache->collectionBuilder.get();
    if (pathQuery == 1 && SUCCEEDED(parsed) && cachedTree && operations.collectionBuilder) {
        *cachedTree = *operations.collectionBuilder;
    }
    return parsed;
}

} // namespace Kaltrix
