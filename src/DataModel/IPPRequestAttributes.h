// The one implementation of IPPRequestBase: stores what the caller sets and hands it back.
#pragma once

#include "Kaltrix/IPPRequestBase.h"
#include "orlin/Shared/Common/Utils/UtilsLib/CountedObject.h"
#include "src/DataModel/Boundary.h"
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Kaltrix {

class IPPRequestAttributes : public TarnUtils::CCountedObject<IPPRequestBase>
{
public:
    // The new object with one reference; throws std::bad_alloc.
    static IPPRequestBase* Create();

    // A setter without a result that ran out of memory left its value as it was; the request is then
    // incomplete until that setter succeeds again (an addition: for good), and a job operation that
    // would send it gives E_OUTOFMEMORY instead.
    bool LostToMemory() const;

    HRESULT SetPrinterURI(const char* uri) override;
    const char* GetPrinterURI() override;
    void SetCopy(int copies) override;
    int GetCopy() override;
    void SetRequestingUserName(const char* name) override;
    const char* GetRequestingUserName() override;
    void SetDocumentUri(const char* uri) override;
    const char* GetDocumentUri() override;
    void SetJobName(const char* name) override;
    const char* GetJobName() override;
    void SetIPPAttributeFidelity(bool fidelity) override;
    bool GetIPPAttributeFidelity() override;
    void SetDocumentName(const char* name) override;
    const char* GetDocumentName() override;
    void SetMultipleDocHandling(int handling) override;
    int GetMultipleDocHandling() override;
    void SetPrintingSides(int sides) override;
    int GetPrintingSides() override;
    void SetOrientationRequested(int orientation) override;
    int GetOrientationRequested() override;
    void SetPrinterResolution(int x, int y) override;
    void GetPrinterResolution(int* x, int* y) override;
    void SetPrinterResolutionUnits(int units) override;
    int GetPrinterResolutionUnits() override;
    void SetPrintQuality(int quality) override;
    int GetPrintQuality() override;
    void SetOutputMode(int mode) override;
    int GetOutputMode() override;
    void SetPrintContentOptimize(int optimize) override;
    int GetPrintContentOptimize() override;
    void SetMarginsPreApplied(bool applied) override;
    bool GetMarginsPreApplied() override;
    void SetJobURI(const char* uri) override;
    const char* GetJobURI() override;
    void SetJobID(int id) override;
    int GetJobID() override;
    void SetLastDocument(bool last) override;
    bool GetLastDocument() override;
    void SetDestinationUris(const DestinationUri* uris, int count) override;
    const DestinationUri* GetDestinationUris() override;
    void SetDocumentFormat(const char* mimeMediaType) override;
    const char* GetDocumentFormat() override;
    void SetConfirmationSheetPrint(bool print) override;
    bool GetConfirmationSheetPrint() override;
    void SetNumberOfRetries(int retries) override;
    int GetNumberOfRetries() override;
    void SetRetryInterval(int seconds) override;
    int GetRetryInterval() override;
    void SetRetryTimeOut(int seconds) override;
    int GetRetryTimeOut() override;
    void SetJobAccountID(const char* id) override;
    const char* GetJobAccountID() override;
    void SetPrintColorMode(const char* keyword) override;
    const char* GetPrintColorMode() override;
    void SetMedia(const char* media) override;
    const char* GetMedia() override;
    void SetMediaSource(const char* source) override;
    const char* GetMediaSource() override;
    void SetMediaType(const char* type) override;
    const char* GetMediaType() override;
    void SetMediaSize(int width, int height) override;
    void GetMediaSize(int* width, int* height) override;
    void SetMediaLeftMargin(int margin) override;
    int GetMediaLeftMargin() override;
    void SetMediaRightMargin(int margin) override;
    int GetMediaRightMargin() override;
    void SetMediaTopMargin(int margin) override;
    int GetMediaTopMargin() override;
    void SetMediaBottomMargin(int margin) override;
    int GetMediaBottomMargin() override;
    void SetMediaSizeName(const char* name) override;
    const char* GetMediaSizeName() override;
    void SetMediaColor(const char* color) override;
    const char* GetMediaColor() override;
    void SetUsername(const wchar_t* user) override;
    const wchar_t* GetUsername() override;
    void SetPassword(const wchar_t* password) override;
    const wchar_t* GetPassword() override;
    void SetBearerToken(const wchar_t* token) override;
    const wchar_t* GetBearerToken() override;
    void SetAuthScheme(int scheme) override;
    int GetAuthScheme() override;

    void AddExtraHTTPHeader(const wchar_t* name, const wchar_t* value) override;
    void AddIPPRequest(int group, const BYTE* data, int size) override;
    void AddIPPRequest(const IPPAttributeRecord& record) override;
    void SetAuthorizationHeader(const std::wstring& value) override;
    const std::wstring& GetAuthorizationHeader() override;
    std::map<std::wstring, std::wstring>* GetExtraHTTPHeader() override;

    // The custom attributes for the encoder, in the order added.
    const std::vector<IPPAttributeRecord>* GetAttributesVector();
    const std::vector<IPPAttributeBlob>* GetBlobVector();

private:
    // An addition that ran out of memory leaves the request without what was added, for good.
    template <class Body> void Keep(Body&& body) noexcept
    {
        if (FAILED(Boundary::Result([&] {
                body();
                return S_OK;
            }))) {
            lostForGood_ = true;
        }
    }
    // A setter of one value: the value counts as lost until that setter succeeds again.
    template <class Body> void Keep(const void* value, Body&& body) noexcept
    {
        const bool lost = FAILED(Boundary::Result([&] {
            body();
            return S_OK;
        }));
        MarkLost(value, lost);
    }
    void MarkLost(const void* value, bool lost) noexcept;
    std::array<const void*, 8> lostValues_{}; // the values whose last setting ran out of memory
    bool lostForGood_ = false;
    using Text = std::optional<std::string>;
    using WideText = std::optional<std::wstring>;

    // One stored destination; its DestinationUri in DestinationUriViews points into it.
    struct OwnedDestination
    {
        Text destinationUri;
        Text preDialString;
        Text postDialString;
        int t33Subaddress = 0;
    };

    IPPRequestAttributes();
    ~IPPRequestAttributes() override;

    Text PrinterURI, RequestingUserName, DocumentUri, JobName;
    bool IPPAttributeFidelity = false;
    Text DocumentName;
    WideText Username, Password;
    int AuthScheme = 0;
    WideText BearerToken;
    int MultipleDocHandling = -1, Copy = 1, PrintingSides = 3, OrientationRequested = 2;
    int PrinterResolutionX = -1, PrinterResolutionY = -1;
    int PrinterResolutionUnits = 3, PrintQuality = 2;
    Text Media, MediaSource, MediaType, MediaSizeName, MediaColor;
    int MediaWidth = -1, MediaHeight = -1;
    int MediaLeftMargin = -1, MediaRightMargin = -1, MediaTopMargin = -1, MediaBottomMargin = -1;
    int OutputMode = 0, PrintContentOptimize = 0;
    std::vector<OwnedDestination> DestinationUris;
    std::vector<DestinationUri> DestinationUriViews;
    bool MarginsPreApplied = true;
    Text JobURI;
    int JobID = 0;
    bool LastDocument = false;
    std::map<std::wstring, std::wstring> ExtraHeaders;
    std::vector<IPPAttributeRecord> AttributeRecords;
    std::vector<IPPAttributeBlob> AttributeBlobs;
    std::vector<std::vector<std::uint8_t>> AttributeBlobBytes; // the bytes each blob points to
    std::wstring Authorization;
    Text DocumentFormat;
    bool ConfirmationSheetPrint = false;
    int NumberOfRetries = 0, RetryInterval = 0, RetryTimeOut = 0;
    Text JobAccountID, PrintColorMode;
};

} // namespace Kaltrix
