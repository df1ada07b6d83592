#include "src/DataModel/IPPRequestAttributes.h"

#include "logging/Logging.h"
#include "src/DataModel/Boundary.h"
#include <algorithm>
#include <new>

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

constexpr int kDotsPerInch = 3;
constexpr int kDotsPerCentimetre = 4;

template <class Char> std::optional<std::basic_string<Char>> CopyOf(const Char* text)
{
    return text ? std::optional<std::basic_string<Char>>(text) : std::nullopt;
}

template <class Char> const Char* View(const std::optional<std::basic_string<Char>>& text)
{
    return text ? text->c_str() : nullptr;
}

void WritePair(int first, int second, int* firstOut, int* secondOut)
{
    if (firstOut) {
        *firstOut = first;
    }
    if (secondOut) {
        *secondOut = second;
    }
}

} // namespace

IPPRequestBase* IPPRequestAttributes::Create()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::Create");
    auto* request = new IPPRequestAttributes;
    request->AddRef();
    return request;
}

bool IPPRequestAttributes::LostToMemory() const
{
    return lostForGood_ ||
           std::any_of(lostValues_.begin(), lostValues_.end(), [](const void* value) { return value; });
}

void IPPRequestAttributes::MarkLost(const void* value, bool lost) noexcept
{
    const auto kept = std::find(lostValues_.begin(), lostValues_.end(), value);
    if (!lost) {
        if (kept != lostValues_.end()) {
            *kept = nullptr;
        }
        return;
    }
    if (kept != lostValues_.end()) {
        return;
    }
    const auto free = std::find(lostValues_.begin(), lostValues_.end(), nullptr);
    if (free == lostValues_.end()) {
        lostForGood_ = true; // more values lost at once than are tracked
        return;
    }
    *free = value;
}

IPPRequestAttributes::IPPRequestAttributes()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::IPPRequestAttributes");
}

IPPRequestAttributes::~IPPRequestAttributes()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::~IPPRequestAttributes");
}

HRESULT IPPRequestAttributes::SetPrinterURI(const char* uri)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetPrinterURI");
    return Boundary::Result([&]() -> HRESULT {
        PrinterURI = CopyOf(uri);
        return S_OK;
    });
}

const char* IPPRequestAttributes::GetPrinterURI()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetPrinterURI");
    return View(PrinterURI);
}

void IPPRequestAttributes::SetCopy(int copies)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetCopy");
    Copy = copies;
}

int IPPRequestAttributes::GetCopy()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetCopy");
    return Copy;
}

void IPPRequestAttributes::SetRequestingUserName(const char* name)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetRequestingUserName");
    Keep(&RequestingUserName, [&] { RequestingUserName = CopyOf(name); });
}

const char* IPPRequestAttributes::GetRequestingUserName()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetRequestingUserName");
    return View(RequestingUserName);
}

void IPPRequestAttributes::SetDocumentUri(const char* uri)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetDocumentUri");
    Keep(&DocumentUri, [&] { DocumentUri = CopyOf(uri); });
}

const char* IPPRequestAttributes::GetDocumentUri()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetDocumentUri");
    return View(DocumentUri);
}

void IPPRequestAttributes::SetJobName(const char* name)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetJobName");
    Keep(&JobName, [&] { JobName = CopyOf(name); });
}

const char* IPPRequestAttributes::GetJobName()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetJobName");
    return View(JobName);
}

void IPPRequestAttributes::SetIPPAttributeFidelity(bool fidelity)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetIPPAttributeFidelity");
    IPPAttributeFidelity = fidelity;
}

bool IPPRequestAttributes::GetIPPAttributeFidelity()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetIPPAttributeFidelity");
    return IPPAttributeFidelity;
}

void IPPRequestAttributes::SetDocumentName(const char* name)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetDocumentName");
    Keep(&DocumentName, [&] { DocumentName = CopyOf(name); });
}

const char* IPPRequestAttributes::GetDocumentName()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetDocumentName");
    return View(DocumentName);
}

void IPPRequestAttributes::SetMultipleDocHandling(int handling)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMultipleDocHandling");
    MultipleDocHandling = handling;
}

int IPPRequestAttributes::GetMultipleDocHandling()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMultipleDocHandling");
    return MultipleDocHandling;
}

void IPPRequestAttributes::SetPrintingSides(int sides)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetPrintingSides");
    PrintingSides = sides;
}

int IPPRequestAttributes::GetPrintingSides()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetPrintingSides");
    return PrintingSides;
}

void IPPRequestAttributes::SetOrientationRequested(int orientation)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetOrientationRequested");
    OrientationRequested = orientation;
}

int IPPRequestAttributes::GetOrientationRequested()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetOrientationRequested");
    return OrientationRequested;
}

void IPPRequestAttributes::SetPrinterResolution(int x, int y)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetPrinterResolution");
    PrinterResolutionX = x;
    PrinterResolutionY = y;
}

void IPPRequestAttributes::GetPrinterResolution(int* x, int* y)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetPrinterResolution");
    WritePair(PrinterResolutionX, PrinterResolutionY, x, y);
}

void IPPRequestAttributes::SetPrinterResolutionUnits(int units)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetPrinterResolutionUnits");
    if (units == kDotsPerInch || units == kDotsPerCentimetre) {
        PrinterResolutionUnits = units;
    }
}

int IPPRequestAttributes::GetPrinterResolutionUnits()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetPrinterResolutionUnits");
    return PrinterResolutionUnits;
}

void IPPRequestAttributes::SetPrintQuality(int quality)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetPrintQuality");
    PrintQuality = quality;
}

int IPPRequestAttributes::GetPrintQuality()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetPrintQuality");
    return PrintQuality;
}

void IPPRequestAttributes::SetOutputMode(int mode)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetOutputMode");
    OutputMode = mode;
}

int IPPRequestAttributes::GetOutputMode()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetOutputMode");
    return OutputMode;
}

void IPPRequestAttributes::SetPrintContentOptimize(int optimize)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetPrintContentOptimize");
    PrintContentOptimize = optimize;
}

int IPPRequestAttributes::GetPrintContentOptimize()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetPrintContentOptimize");
    return PrintContentOptimize;
}

void IPPRequestAttributes::SetMarginsPreApplied(bool applied)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMarginsPreApplied");
    MarginsPreApplied = applied;
}

bool IPPRequestAttributes::GetMarginsPreApplied()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMarginsPreApplied");
    return MarginsPreApplied;
}

void IPPRequestAttributes::SetJobURI(const char* uri)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetJobURI");
    Keep(&JobURI, [&] { JobURI = CopyOf(uri); });
}

const char* IPPRequestAttributes::GetJobURI()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetJobURI");
    return View(JobURI);
}

void IPPRequestAttributes::SetJobID(int id)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetJobID");
    JobID = id;
}

int IPPRequestAttributes::GetJobID()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetJobID");
    return JobID;
}

void IPPRequestAttributes::SetLastDocument(bool last)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetLastDocument");
    LastDocument = last;
}

bool IPPRequestAttributes::GetLastDocument()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetLastDocument");
    return LastDocument;
}

// The t33 subaddress only means something after a post-dial string, so it is kept only with one.
// The caller's records are copied before the old ones go: they may be the object's own.
void IPPRequestAttributes::SetDestinationUris(const DestinationUri* uris, int count)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetDestinationUris");
    Keep(&DestinationUris, [&] {
        std::vector<OwnedDestination> copies;
        if (count > 0 && uris != nullptr) {
            copies.resize(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                OwnedDestination& stored = copies[static_cast<size_t>(i)];
                stored.destinationUri = CopyOf(uris[i].destinationUri);
                stored.preDialString = CopyOf(uris[i].preDialString);
                stored.postDialString = CopyOf(uris[i].postDialString);
                stored.t33Subaddress = stored.postDialString ? uris[i].t33Subaddress : 0;
            }
        }
        std::vector<DestinationUri> views;
        views.reserve(copies.size());
        DestinationUris.swap(copies);
        for (const OwnedDestination& stored : DestinationUris) {
            views.push_back({View(stored.destinationUri), View(stored.preDialString),
                             View(stored.postDialString), stored.t33Subaddress});
        }
        DestinationUriViews.swap(views);
    });
}

const DestinationUri* IPPRequestAttributes::GetDestinationUris()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetDestinationUris");
    return DestinationUriViews.empty() ? nullptr : DestinationUriViews.data();
}

void IPPRequestAttributes::SetDocumentFormat(const char* mimeMediaType)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetDocumentFormat");
    Keep(&DocumentFormat, [&] { DocumentFormat = CopyOf(mimeMediaType); });
}

const char* IPPRequestAttributes::GetDocumentFormat()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetDocumentFormat");
    return View(DocumentFormat);
}

void IPPRequestAttributes::SetConfirmationSheetPrint(bool print)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetConfirmationSheetPrint");
    ConfirmationSheetPrint = print;
}

bool IPPRequestAttributes::GetConfirmationSheetPrint()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetConfirmationSheetPrint");
    return ConfirmationSheetPrint;
}

void IPPRequestAttributes::SetNumberOfRetries(int retries)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetNumberOfRetries");
    NumberOfRetries = retries;
}

int IPPRequestAttributes::GetNumberOfRetries()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetNumberOfRetries");
    return NumberOfRetries;
}

void IPPRequestAttributes::SetRetryInterval(int seconds)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetRetryInterval");
    RetryInterval = seconds;
}

int IPPRequestAttributes::GetRetryInterval()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetRetryInterval");
    return RetryInterval;
}

void IPPRequestAttributes::SetRetryTimeOut(int seconds)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetRetryTimeOut");
    RetryTimeOut = seconds;
}

int IPPRequestAttributes::GetRetryTimeOut()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetRetryTimeOut");
    return RetryTimeOut;
}

void IPPRequestAttributes::SetJobAccountID(const char* id)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetJobAccountID");
    Keep(&JobAccountID, [&] { JobAccountID = CopyOf(id); });
}

const char* IPPRequestAttributes::GetJobAccountID()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetJobAccountID");
    return View(JobAccountID);
}

void IPPRequestAttributes::SetPrintColorMode(const char* keyword)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetPrintColorMode");
    Keep(&PrintColorMode, [&] { PrintColorMode = CopyOf(keyword); });
}

const char* IPPRequestAttributes::GetPrintColorMode()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetPrintColorMode");
    return View(PrintColorMode);
}

void IPPRequestAttributes::SetMedia(const char* media)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMedia");
    Keep(&Media, [&] { Media = CopyOf(media); });
}

// Asked on every job, so it writes no log lines of its own.
const char* IPPRequestAttributes::GetMedia()
{
    return View(Media);
}

void IPPRequestAttributes::SetMediaSource(const char* source)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMediaSource");
    Keep(&MediaSource, [&] { MediaSource = CopyOf(source); });
}

const char* IPPRequestAttributes::GetMediaSource()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMediaSource");
    return View(MediaSource);
}

void IPPRequestAttributes::SetMediaType(const char* type)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMediaType");
    Keep(&MediaType, [&] { MediaType = CopyOf(type); });
}

const char* IPPRequestAttributes::GetMediaType()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMediaType");
    return View(MediaType);
}

void IPPRequestAttributes::SetMediaSize(int width, int height)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMediaSize");
    MediaWidth = width;
    MediaHeight = height;
}

void IPPRequestAttributes::GetMediaSize(int* width, int* height)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMediaSize");
    WritePair(MediaWidth, MediaHeight, width, height);
}

void IPPRequestAttributes::SetMediaLeftMargin(int margin)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMediaLeftMargin");
    MediaLeftMargin = margin;
}

int IPPRequestAttributes::GetMediaLeftMargin()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMediaLeftMargin");
    return MediaLeftMargin;
}

void IPPRequestAttributes::SetMediaRightMargin(int margin)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMediaRightMargin");
    MediaRightMargin = margin;
}

int IPPRequestAttributes::GetMediaRightMargin()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMediaRightMargin");
    return MediaRightMargin;
}

void IPPRequestAttributes::SetMediaTopMargin(int margin)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMediaTopMargin");
    MediaTopMargin = margin;
}

int IPPRequestAttributes::GetMediaTopMargin()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMediaTopMargin");
    return MediaTopMargin;
}

void IPPRequestAttributes::SetMediaBottomMargin(int margin)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMediaBottomMargin");
    MediaBottomMargin = margin;
}

int IPPRequestAttributes::GetMediaBottomMargin()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMediaBottomMargin");
    return MediaBottomMargin;
}

void IPPRequestAttributes::SetMediaSizeName(const char* name)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMediaSizeName");
    Keep(&MediaSizeName, [&] { MediaSizeName = CopyOf(name); });
}

const char* IPPRequestAttributes::GetMediaSizeName()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMediaSizeName");
    return View(MediaSizeName);
}

void IPPRequestAttributes::SetMediaColor(const char* color)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetMediaColor");
    Keep(&MediaColor, [&] { MediaColor = CopyOf(color); });
}

const char* IPPRequestAttributes::GetMediaColor()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetMediaColor");
    return View(MediaColor);
}

void IPPRequestAttributes::SetUsername(const wchar_t* user)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetUsername");
    Keep(&Username, [&] { Username = CopyOf(user); });
}

const wchar_t* IPPRequestAttributes::GetUsername()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetUsername");
    return View(Username);
}

void IPPRequestAttributes::SetPassword(const wchar_t* password)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetPassword");
    Keep(&Password, [&] { Password = CopyOf(password); });
}

const wchar_t* IPPRequestAttributes::GetPassword()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetPassword");
    return View(Password);
}

void IPPRequestAttributes::SetBearerToken(const wchar_t* token)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetBearerToken");
    Keep(&BearerToken, [&] { BearerToken = CopyOf(token); });
}

const wchar_t* IPPRequestAttributes::GetBearerToken()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetBearerToken");
    return View(BearerToken);
}

void IPPRequestAttributes::SetAuthScheme(int scheme)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::SetAuthScheme");
    AuthScheme = scheme;
}

int IPPRequestAttributes::GetAuthScheme()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetAuthScheme");
    return AuthScheme;
}

void IPPRequestAttributes::AddExtraHTTPHeader(const wchar_t* name, const wchar_t* value)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::AddExtraHTTPHeader");
    Keep([&] {
        if (name == nullptr) {
            return;
        }
        if (value == nullptr) {
            ExtraHeaders.erase(name);
            return;
        }
        ExtraHeaders[name] = value;
    });
}

void IPPRequestAttributes::AddIPPRequest(int group, const BYTE* data, int size)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::AddIPPRequest");
    Keep([&] {
        if (data == nullptr || size < 1) {
            TARN_LOG(TarnLogging::LogType::Error, L"Invalid input parameters.. attributeblobSize=%d", size);
            return;
        }
        AttributeBlobs.reserve(AttributeBlobs.size() + 1); // so that the bytes are kept with their blob
        AttributeBlobBytes.emplace_back(data, data + size);
        AttributeBlobs.push_back({group, AttributeBlobBytes.back().data(), size});
    });
}

void IPPRequestAttributes::AddIPPRequest(const IPPAttributeRecord& record)
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::AddIPPRequest");
    Keep([&] { AttributeRecords.push_back(record); });
}

void IPPRequestAttributes::SetAuthorizationHeader(const std::wstring& value)
{
    Keep(&Authorization, [&] { Authorization = value; });
}

const std::wstring& IPPRequestAttributes::GetAuthorizationHeader()
{
    return Authorization;
}

std::map<std::wstring, std::wstring>* IPPRequestAttributes::GetExtraHTTPHeader()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetExtraHTTPHeader");
    return &ExtraHeaders;
}

const std::vector<IPPAttributeRecord>* IPPRequestAttributes::GetAttributesVector()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetAttributesVector");
    return &AttributeRecords;
}

const std::vector<IPPAttributeBlob>* IPPRequestAttributes::GetBlobVector()
{
    TARN_SCOPE(L"Kaltrix::IPPRequestAttributes::GetBlobVector");
    return &AttributeBlobs;
}

} // namespace Kaltrix

Kaltrix::IPPRequestBase* CreateIPPRequest()
{
    return Kaltrix::Boundary::Object([] { return Kaltrix::IPPRequestAttributes::Create(); });
}
