#include "PrintFile.h"

#include "ExitCode.h"
#include "Text.h"
#include "kaltdm32.h"
#include <cstdio>
#include <vector>

namespace KaltInfo {
namespace {

constexpr DWORD kPiece = 1 << 20;
// Printers sign their own certificates: accept one outside its validity, of another name or of an
// unknown authority. A host that must know the printer pins its certificate through the
// certificate provider.
constexpr DWORD kOwnCertificate = 0x00803100;

// One reference on one of the library's counted objects.
template <class T> class Held
{
public:
    explicit Held(T* object) : object_(object) {}
    ~Held()
    {
        if (object_) {
            object_->Dispose();
        }
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_;
};

class File
{
public:
    explicit File(const std::wstring& path)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr))
    {}
    ~File()
    {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    ULONGLONG Size() const
    {
        LARGE_INTEGER size{};
        return GetFileSizeEx(handle_, &size) ? static_cast<ULONGLONG>(size.QuadPart) : 0;
    }
    // Fills the buffer as far as the file goes; false when a read fails.
    bool Read(std::vector<BYTE>* buffer, DWORD* count)
    {
        *count = 0;
        while (*count < buffer->size()) {
            DWORD read = 0;
            if (!ReadFile(handle_, buffer->data() + *count, static_cast<DWORD>(buffer->size()) - *count,
                          &read, nullptr)) {
                return false;
            }
            if (read == 0) {
                break;
            }
            *count += read;
        }
        return true;
    }

private:
    HANDLE handle_;
};

std::wstring BaseName(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::string Format(const std::wstring& path)
{
    const size_t dot = path.find_last_of(L'.');
    const bool pdf = dot != std::wstring::npos && _wcsicmp(path.c_str() + dot, L".pdf") == 0;
    return pdf ? "application/pdf" : "application/octet-stream";
}

std::string UserName()
{
    wchar_t name[257] = {};
    DWORD length = 257;
    return GetUserNameW(name, &length) && name[0] ? Utf8(name) : "kaltinfo";
}

std::wstring PrinterUri(const std::wstring& address, bool secure)
{
    const std::wstring host = address.find(L':') != std::wstring::npos ? L"[" + address + L"]" : address;
    return secure ? L"ipps://" + host + L":631/ipp/print" : L"ipp://" + host + L"/ipp/print";
}

// A file under 1 MiB is counted in bytes, so that its progress does not read "0.0 of 0.0 MiB".
void Progress(ULONGLONG sent, ULONGLONG total)
{
    const int percent = total ? static_cast<int>(sent * 100 / total) : 100;
    if (total < kPiece) {
        fprintf(stderr, "\rkaltinfo: sent %llu of %llu bytes (%d%%)", sent, total, percent);
    } else {
        fprintf(stderr, "\rkaltinfo: sent %.1f of %.1f MiB (%d%%)", sent / 1048576.0, total / 1048576.0,
                percent);
    }
    fflush(stderr);
}

std::wstring Status(Kaltrix::IPPResponseBase* response)
{
    const char* status = response->GetSuccessStatus();
    return status ? Wide(status) : L"none";
}

// A job operation's result as an exit code, with the reason on stderr. Only 0 is success.
int Judge(const wchar_t* operation, HRESULT result, Kaltrix::IPPResponseBase* response)
{
    if (result == S_OK) {
        return ExitDone;
    }
    fputs("\n", stderr);
    if (result == S_DEVICECANCELED) {
        Err(L"kaltinfo: the printer cancelled the job");
        return ExitJobCancelled;
    }
    Err(L"kaltinfo: the printer did not take the job: " + std::wstring(operation) + L" answered " +
        Hex(result) + L" (IPP status " + Status(response) + L", error " + std::to_wstring(GetLastError()) +
        L")");
    return ExitJobFailed;
}

class Job
{
public:
    Job(Kaltrix::IPPProvider* provider, const std::wstring& path)
        : provider_(provider), request_(CreateIPPRequest()), response_(CreateIPPResponse())
    {
        if (request_) {
            const std::string name = Utf8(BaseName(path));
            request_->SetRequestingUserName(UserName().c_str());
            request_->SetJobName(name.c_str());
            request_->SetDocumentName(name.c_str());
            request_->SetDocumentFormat(Format(path).c_str());
        }
    }
    bool IsReady() const { return request_ && response_; }
    int Start(const BYTE* data, DWORD count)
    {
        return Judge(
            L"PrintJob",
            provider_->PrintJob(request_.Get(), response_.Get(), data, static_cast<int>(count), true),
            response_.Get());
    }
    int Write(const BYTE* data, DWORD count)
    {
        return Judge(L"PrintJobWrite",
                     provider_->PrintJobWrite(request_.Get(), response_.Get(), data, static_cast<int>(count)),
                     response_.Get());
    }
    // The end of the body, and the printer's verdict on the whole job.
    int Finish()
    {
        const int ended = Write(nullptr, 0);
        if (ended != ExitDone) {
            return ended;
        }
        const std::wstring status = Status(response_.Get());
        if (status != L"0") {
            Err(L"\nkaltinfo: the printer refused the job: IPP status " + status);
            return ExitJobFailed;
        }
        return ExitDone;
    }
    // A document that cannot be read to its end must not print in part.
    void Cancel()
    {
        request_->SetJobID(response_->GetJobID());
        request_->SetJobURI(response_->GetJobURI());
        const HRESULT cancelled = provider_->CancelJob(request_.Get(), response_.Get());
        Err(cancelled == S_OK ? L"kaltinfo: the job was cancelled"
                              : L"kaltinfo: the job could not be cancelled (" + Hex(cancelled) + L")");
    }
    int JobId() const { return response_->GetJobID(); }

private:
    Kaltrix::IPPProvider* const provider_;
    Held<Kaltrix::IPPRequestBase> request_;
    Held<Kaltrix::IPPResponseBase> response_;
};

Kaltrix::IPPProvider* Connect(KaltHost::NetAddress* address, bool secure)
{
    const std::wstring uri = PrinterUri(address->GetAddress(), secure);
    Kaltrix::IPPProvider* provider = secure
                                         ? CreateSecureIPPPrintProvider(address, uri.c_str(), kOwnCertificate)
                                         : CreateIPPPrintProvider(address, uri.c_str());
    if (!provider) {
        const DWORD error = GetLastError();
        Err(L"kaltinfo: no IPP printer answers at " + uri + L" (error " + Hex(static_cast<HRESULT>(error)) +
            L")");
    }
    return provider;
}

int Stream(Job* job, File* file, const std::wstring& path)
{
    const ULONGLONG total = file->Size();
    std::vector<BYTE> piece(kPiece);
    DWORD count = 0;
    const bool read = file->Read(&piece, &count);
    if (!read || count == 0) {
        Err(L"kaltinfo: \"" + path + (read ? L"\" is empty" : L"\" cannot be read"));
        return ExitBadFile;
    }
    int code = job->Start(piece.data(), count);
    ULONGLONG sent = count;
    while (code == ExitDone) {
        Progress(sent, total);
        if (!file->Read(&piece, &count)) {
            Err(L"\nkaltinfo: \"" + path + L"\" cannot be read after " + std::to_wstring(sent) + L" bytes");
            job->Cancel();
            return ExitBadFile;
        }
        if (count == 0) {
            break;
        }
        code = job->Write(piece.data(), count);
        sent += count;
    }
    if (code != ExitDone) {
        return code;
    }
    code = job->Finish();
    if (code == ExitDone) {
        fputs("\n", stderr);
        Out(L"printed \"" + BaseName(path) + L"\" as job " + std::to_wstring(job->JobId()) + L" (" +
            std::to_wstring(sent) + L" bytes)");
    }
    return code;
}

} // namespace

int PrintFile(KaltHost::NetAddress* address, const std::wstring& path, bool secure)
{
    File file(path);
    if (!file.IsOpen()) {
        Err(L"kaltinfo: \"" + path + L"\" cannot be opened (error " + std::to_wstring(GetLastError()) + L")");
        return ExitBadFile;
    }
    Held<Kaltrix::IPPProvider> provider(Connect(address, secure));
    if (!provider) {
        return ExitNoDevice;
    }
    Job job(provider.Get(), path);
    return job.IsReady() ? Stream(&job, &file, path) : ExitUnexpected;
}

} // namespace KaltInfo
