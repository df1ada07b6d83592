#include "src/DataModel/IPPOperations.h"

#include "orlin/Shared/Common/Utils/UtilsLib/StringUtils.h"
#include "src/DataModel/IPPCollectionBuilder.h"
#include "src/DataModel/IPPOperationsLog.h"
#include "src/Wire/HttpChunk.h"
#include "src/Wire/IppWriter.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

const TarnLogging::CLogSourceFile& Kaltrix::IPPOperationsLog::Source()
{
    return tarnLogSource_;
}

namespace Kaltrix {

namespace {

constexpr int kBearer = 5;
constexpr int kInvalidTokenWithDescription = 2;
constexpr const char* kDefaultLanguage = "en";

// Stores a copy of a non-empty text; refuses NULL and empty with E_FAIL and keeps the old copy.
template <class Char> HRESULT CopyNonEmpty(const Char* text, std::optional<std::basic_string<Char>>& into)
{
    if (text == nullptr || *text == 0) {
        return E_FAIL;
    }
    into = text;
    return S_OK;
}

template <class Char> const Char* View(const std::optional<std::basic_string<Char>>& text)
{
    return text ? text->c_str() : nullptr;
}

} // namespace

IPPOperations::IPPOperations(Address* address) : address(address)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::IPPOperations");
}

IPPOperations::~IPPOperations()
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::~IPPOperations");
}

std::size_t IPPOperations::RequestBufferSize(DWORD documentLength)
{
    return static_cast<std::size_t>(documentLength) + Wire::Ipp::kRequestAreaSize;
}

HRESULT IPPOperations::SetResourceURI(const char* path)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetResourceURI");
    return CopyNonEmpty(path, resourcePath);
}

HRESULT IPPOperations::SetAttributeLanguage(const char* language)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetAttributeLanguage");
    return CopyNonEmpty(language, this->language);
}

HRESULT IPPOperations::SetJobURI(const char* jobUri)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetJobURI");
    return CopyNonEmpty(jobUri, this->jobUri);
}

HRESULT IPPOperations::SetAttributeName(const char* names)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetAttributeName");
    return CopyNonEmpty(names, attributeName);
}

HRESULT IPPOperations::SetRequestedUserName(const char* user)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetRequestedUserName");
    return CopyNonEmpty(user, requestingUserName);
}

HRESULT IPPOperations::SetScheme(const wchar_t* printerUri)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetScheme");
    const HRESULT result = CopyNonEmpty(printerUri, this->printerUri);
    if (FAILED(result)) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return result;
}

void IPPOperations::SetPrinterFileBufferContent(const BYTE* data, DWORD size)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetPrinterFileBufferContent");
    documentData.clear();
    documentLength = 0;
    if (!data) {
        return;
    }
    const std::size_t headroom = DocumentHeadroom();
    documentData.reserve(headroom + size + Wire::Http::kChunkEndSize);
    documentData.insert(documentData.end(), headroom, 0);
    documentData.insert(documentData.end(), data, data + size);
    documentData.insert(documentData.end(), Wire::Http::kChunkEndSize, 0);
    documentLength = size;
}

std::size_t IPPOperations::DocumentHeadroom()
{
    return RequestBufferSize(0) + Wire::Http::kChunkSizeLineMax;
}

const BYTE* IPPOperations::DocumentBytes() const
{
    return documentData.empty() ? nullptr : documentData.data() + DocumentHeadroom();
}

std::size_t IPPOperations::StoredDocumentBytes() const
{
    return documentData.empty() ? 0 : documentData.size() - DocumentHeadroom() - Wire::Http::kChunkEndSize;
}

void IPPOperations::SetCertificateFlags(DWORD flags)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetCertificateFlags");
    certFlags = flags;
}

void IPPOperations::SetJobOperations()
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetJobOperations");
    jobOperations = true;
}

void IPPOperations::SetExpectedAuthScheme()
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetExpectedAuthScheme");
    expectedAuthScheme = kBearer;
}

void IPPOperations::SetExpectedAuthSchemeError(const wchar_t* description)
{
    TARN_SCOPE(L"Kaltrix::IPPOperations::SetExpectedAuthSchemeError");
    authSchemeError = kInvalidTokenWithDescription;
    if (FAILED(CopyNonEmpty(description, authErrorDescription))) {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
}

const char* IPPOperations::GetAttributeLanguage()
{
    return language ? language->c_str() : kDefaultLanguage;
}

const char* IPPOperations::GetRequestedUserName()
{
    return View(requestingUserName);
}

const wchar_t* IPPOperations::GetFullyQualifiedURI()
{
    return View(printerUri);
}

int IPPOperations::GetExpectedAuthScheme()
{
    return expectedAuthScheme;
}

int IPPOperations::GetAuthSchemeError(wchar_t** description)
{
    if (authErrorDescription && description) {
        *description = TarnUtils::DuplicateString(*authErrorDescription);
    }
    return authSchemeError;
}

} // namespace Kaltrix
