// What the device tests share: the example host on a device of the namespace that scripts/with-devices
// makes, owners for the library's counted objects, and reading values as text.
#pragma once

#include <windows.h>

#include "NetAddress.h"
#include "kaltdm32.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace DeviceTest {

// The printer, the agent and the web server.
inline const wchar_t kDevice[] = L"127.0.0.1";
// The agent alone: no printer and no web server answer there.
inline const wchar_t kSnmpOnly[] = L"127.0.0.2";
inline const wchar_t kPrinterModel[] = L"Demo Printer 100";
inline const wchar_t kSerial[] = L"DP100-0001";
inline const wchar_t kLocation[] = L"Room 101";

// One reference on a counted object, given back at the end of the scope.
template <class T> class Held
{
public:
    Held() = default;
    explicit Held(T* object) : object_(object) {}
    ~Held()
    {
        if (object_) {
            object_->Dispose();
        }
    }
    Held(Held&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T** Put() { return &object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

inline Held<KaltHost::NetAddress> Address(const wchar_t* device = kDevice)
{
    return Held<KaltHost::NetAddress>(KaltHost::NetAddress::Create(device));
}

// A VARIANT as text, "" when it has none.
inline std::wstring Text(VARIANT* value)
{
    VARIANT text;
    VariantInit(&text);
    std::wstring out;
    if (SUCCEEDED(VariantChangeType(&text, value, 0, VT_BSTR)) && text.bstrVal) {
        out = text.bstrVal;
    }
    VariantClear(&text);
    return out;
}

struct Read
{
    HRESULT result = E_UNEXPECTED;
    std::wstring text;
};

inline Read ReadValue(Kaltrix::DataCollection* collection, const wchar_t* key)
{
    VARIANT value;
    VariantInit(&value);
    Read read;
    read.result = collection->GetValue(key, &value, 0);
    read.text = Text(&value);
    VariantClear(&value);
    return read;
}

inline Read ReadIpp(Kaltrix::IPPProvider* provider, const char* name)
{
    VARIANT value;
    VariantInit(&value);
    Read read;
    read.result = provider->GetValue(name, &value, 0);
    read.text = Text(&value);
    VariantClear(&value);
    return read;
}

// A data collection from a document, or none.
inline Held<Kaltrix::DataCollection> Collect(Kaltrix::Address* address, const std::wstring& document,
                                             Kaltrix::ICacheProvider* cache = nullptr)
{
    Held<Kaltrix::DataCollection> collection;
    const HRESULT made = CreateDataCollectionFromXML(address, document.c_str(), collection.Put(), cache);
    EXPECT_EQ(made, S_OK) << "no collection from the document";
    return collection;
}

struct Finished
{
    DWORD exitCode = 0xFFFFFFFF;
    std::string output; // stdout and stderr together
};

// The folder of the running program, with a trailing separator.
inline std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Runs a program to its end, its stdout and stderr caught together.
inline Finished RunProgram(const std::wstring& program, const std::wstring& arguments)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    Finished run;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    std::wstring command = L"\"" + program + L"\" " + arguments;
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(writeEnd);
    if (started) {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) {
            run.output.append(buffer, read);
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        ADD_FAILURE() << "the program does not start: " << GetLastError();
    }
    CloseHandle(readEnd);
    return run;
}

// A file's bytes; none when it cannot be read.
inline std::vector<BYTE> ReadWholeFile(const std::wstring& path)
{
    std::vector<BYTE> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    BYTE buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    CloseHandle(file);
    return bytes;
}

// The two printers: ipp on port 631 and ipps on port 443, each keeping its documents in a spool
// folder of its own.
struct Printer
{
    const wchar_t* name;
    bool secure;
    const wchar_t* uri;
    int port;
};

inline const Printer kPrinters[] = {
    {L"ipp", false, L"ipp://127.0.0.1/ipp/print", 631},
    {L"ipps", true, L"ipps://127.0.0.1/ipp/print", 443},
};

// The flags of a secure provider that accepts the printer's own certificate.
inline constexpr DWORD kSelfSigned = 0x00803100;

inline Held<Kaltrix::IPPProvider> Provider(KaltHost::NetAddress* address, const Printer& printer)
{
    return Held<Kaltrix::IPPProvider>(printer.secure
                                          ? CreateSecureIPPPrintProvider(address, printer.uri, kSelfSigned)
                                          : CreateIPPPrintProvider(address, printer.uri));
}

// The spool folder of a printer, as Wine sees the host's root (drive Z:).
inline std::wstring SpoolFolder(int port)
{
    const char* spool = std::getenv("KALT_DEVICE_SPOOL");
    std::wstring folder = L"Z:";
    for (const char* c = spool ? spool : ""; *c; ++c) {
        folder += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    }
    return folder + L"\\" + std::to_wstring(port) + L"\\";
}

// The document that the printer kept for a PDF job: its file is "<job-id>-<name>.pdf".
inline std::optional<std::vector<BYTE>> Spooled(int port, int jobId)
{
    const std::wstring folder = SpoolFolder(port);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + std::to_wstring(jobId) + L"-*.pdf").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    FindClose(search);
    return ReadWholeFile(folder + found.cFileName);
}

// Whether the printer kept exactly these bytes for the job (it may still be writing the file).
inline testing::AssertionResult SpooledAsSent(int port, int jobId, const std::vector<BYTE>& sent)
{
    if (jobId <= 0) {
        return testing::AssertionFailure() << "no job-id in the response";
    }
    std::optional<std::vector<BYTE>> kept;
    for (int attempt = 0; attempt < 100; ++attempt, Sleep(100)) {
        kept = Spooled(port, jobId);
        if (kept && *kept == sent) {
            return testing::AssertionSuccess();
        }
    }
    if (!kept) {
        return testing::AssertionFailure() << "job " << jobId << " is not in the spool of port " << port;
    }
    return testing::AssertionFailure() << "job " << jobId << " was kept with " << kept->size()
                                       << " bytes, not the " << sent.size() << " sent";
}

} // namespace DeviceTest
