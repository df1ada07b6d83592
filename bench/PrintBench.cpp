// Figures of printing on the real printer that scripts/with-devices starts, through the built DLL and
// the example host:
//   stream_ratio       throughput of a 256 MiB document through PrintJobWrite in 1 MiB pieces over that
//                      of the same host writing the same chunks itself (the best of three runs of
//                      each, alternated in one run of this program)
//   stream_memory_mib  peak working set after the library's job less the working set before it
//   job_end_ms         the closing PrintJobWrite less the printer's own answer to the closing chunk
//   leaked_handles     handles and heap bytes gained over 1,000 rounds of creating a provider,
//   leaked_bytes       reading a value, printing a small document and releasing it all, counted from
//                      the end of a warm-up
// Usage: bench_print [MIB]   (the document's size, 256 by default)
#include <windows.h>
#include <psapi.h>

#include "BenchTiming.h"
#include "NetAddress.h"
#include "kaltdm32.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPort = 631;
constexpr wchar_t kUri[] = L"ipp://127.0.0.1/ipp/print";
constexpr DWORD kPiece = 1u << 20;

template <class T> struct Held
{
    T* object = nullptr;
    explicit Held(T* made) : object(made) {}
    ~Held()
    {
        if (object) {
            object->Dispose();
        }
    }
    Held(Held&& other) noexcept : object(other.object) { other.object = nullptr; }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return object; }
};

double Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

[[noreturn]] void Fail(const char* what, long code)
{
    std::fprintf(stderr, "bench_print: %s (0x%08lX)\n", what, static_cast<unsigned long>(code));
    std::exit(1);
}

// The printer keeps every document; the big ones go as soon as they are measured.
void EmptySpool()
{
    const char* spool = std::getenv("KALT_DEVICE_SPOOL");
    if (!spool) {
        Fail("KALT_DEVICE_SPOOL is not set: run through scripts/with-devices", 0);
    }
    std::wstring folder = L"Z:";
    for (const char* c = spool; *c; ++c) {
        folder += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    }
    folder += L"\\631\\";
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            DeleteFileW((folder + found.cFileName).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::vector<BYTE> Piece()
{
    std::vector<BYTE> piece(kPiece);
    unsigned state = 7;
    for (BYTE& byte : piece) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<BYTE>(state >> 24);
    }
    const char signature[] = "%PDF-1.7\n"; // the printer types the document by its first bytes
    std::copy(signature, signature + sizeof signature - 1, piece.begin());
    return piece;
}

Held<Kaltrix::IPPRequestBase> Request(const char* user)
{
    Held<Kaltrix::IPPRequestBase> request(CreateIPPRequest());
    request->SetRequestingUserName(user);
    request->SetJobName("bench");
    request->SetDocumentFormat("application/pdf");
    return request;
}

struct Run
{
    double seconds = 0;    // the whole job, from the first piece to the printer's answer
    double endSeconds = 0; // the closing call
};

// The library's job: PrintJob with the first piece, PrintJobWrite with the others and with 0.
Run LibraryJob(KaltHost::NetAddress* address, const std::vector<BYTE>& piece, int pieces)
{
    Held<Kaltrix::IPPProvider> provider(CreateIPPPrintProvider(address, kUri));
    if (!provider.object) {
        Fail("no provider", GetLastError());
    }
    auto request = Request("bench-library");
    Held<Kaltrix::IPPResponseBase> response(CreateIPPResponse());
    Run run;
    const double start = Now();
    HRESULT result = provider->PrintJob(request.object, response.object, piece.data(), kPiece, true);
    if (result != S_OK) {
        Fail("PrintJob", result);
    }
    for (int i = 1; i < pieces; ++i) {
        if ((result = provider->PrintJobWrite(request.object, response.object, piece.data(), kPiece)) !=
            S_OK) {
            Fail("PrintJobWrite", result);
        }
    }
    const double end = Now();
    if ((result = provider->PrintJobWrite(request.object, response.object, nullptr, 0)) != S_OK) {
        Fail("the closing PrintJobWrite", result);
    }
    run.endSeconds = Now() - end;
    run.seconds = Now() - start;
    return run;
}

// The Print-Job request of RFC 8010, drawn by hand: version 2.0, operation 2, request-id 1, the
// operation attributes, the end tag; the document follows it.
std::vector<BYTE> PrintJobHeader(const char* user)
{
    std::vector<BYTE> bytes = {2, 0, 0, 2, 0, 0, 0, 1, 0x01};
    auto attribute = [&bytes](BYTE tag, const std::string& name, const std::string& value) {
        bytes.push_back(tag);
        bytes.push_back(0);
        bytes.push_back(static_cast<BYTE>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(static_cast<BYTE>(value.size() >> 8));
        bytes.push_back(static_cast<BYTE>(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
    };
    attribute(0x47, "attributes-charset", "utf-8");
    attribute(0x48, "attributes-natural-language", "en");
    attribute(0x45, "printer-uri", "ipp://127.0.0.1/ipp/print");
    attribute(0x42, "requesting-user-name", user);
    attribute(0x42, "job-name", "bench");
    attribute(0x49, "document-format", "application/pdf");
    bytes.push_back(0x03);
    return bytes;
}

// One chunk of RFC 9112 chunked coding, framed in a buffer that is used again.
void Frame(std::vector<BYTE>& chunk, const BYTE* data, DWORD length)
{
    char size[32];
    const int digits = std::snprintf(size, sizeof size, "%lX\r\n", static_cast<unsigned long>(length));
    chunk.assign(size, size + digits);
    chunk.insert(chunk.end(), data, data + length);
    chunk.push_back('\r');
    chunk.push_back('\n');
}

// The same host writing the same chunks with no library in between.
Run HostJob(KaltHost::NetAddress* address, const std::vector<BYTE>& piece, int pieces)
{
    Kaltrix::HTTPRequest* made = nullptr;
    if (FAILED(address->CreateHTTPRequestEx(&made, kPort)) || !made) {
        Fail("no host request", 0);
    }
    auto* request = static_cast<Kaltrix::TarnHTTPRequestEx*>(made);
    request->SetVerb(L"POST");
    request->SetPath(L"/ipp/print");
    request->SetContentType(L"application/ipp");
    request->AddHeader(L"Transfer-Encoding", L"chunked");
    std::vector<BYTE> first = PrintJobHeader("bench-host");
    first.insert(first.end(), piece.begin(), piece.end());
    std::vector<BYTE> chunk;
    Run run;
    const double start = Now();
    if (FAILED(request->BeginRequest(nullptr))) {
        Fail("BeginRequest", request->GetWinErrorCode());
    }
    Frame(chunk, first.data(), static_cast<DWORD>(first.size()));
    for (int i = 0; i < pieces; ++i) {
        if (i > 0) {
            Frame(chunk, piece.data(), kPiece);
        }
        if (FAILED(request->WriteData(chunk.data(), static_cast<DWORD>(chunk.size()), nullptr))) {
            Fail("WriteData", request->GetWinErrorCode());
        }
    }
    const double end = Now();
    static const BYTE last[] = {'0', '\r', '\n', '\r', '\n'};
    Kaltrix::HTTPResponse* response = nullptr;
    if (FAILED(request->WriteData(last, sizeof last, nullptr)) || FAILED(request->GetResponse(&response)) ||
        !response || response->GetStatusCode() != 200) {
        Fail("the printer's answer", request->GetWinErrorCode());
    }
    const BYTE* body = response->GetBody();
    if (!body || response->GetBodyLength() < 4 || body[2] != 0 || body[3] != 0) {
        Fail("the printer refused the job",
             body && response->GetBodyLength() >= 4 ? (body[2] << 8 | body[3]) : -1);
    }
    run.endSeconds = Now() - end;
    run.seconds = Now() - start;
    request->Dispose();
    return run;
}

// Waits for an idle printer, so that the host's job is not refused as busy while the last one prints.
void AwaitIdle(KaltHost::NetAddress* address)
{
    for (int i = 0; i < 300; ++i) {
        Held<Kaltrix::IPPProvider> provider(CreateIPPPrintProvider(address, kUri));
        VARIANT value;
        VariantInit(&value);
        const bool idle = provider.object && provider->GetValue("printer-state", &value, 0) == S_OK &&
                          value.vt == VT_BSTR && value.bstrVal && wcscmp(value.bstrVal, L"3") == 0;
        VariantClear(&value);
        if (idle) {
            return;
        }
        Sleep(100);
    }
    Fail("the printer does not become idle", 0);
}

SIZE_T WorkingSet(bool peak)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize;
}

// The handles of this process in the system's handle list (Wine's GetProcessHandleCount answers 0).
long HandleCount()
{
    struct Entry
    {
        ULONG process;
        BYTE type;
        BYTE flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    struct List
    {
        ULONG count;
        Entry entries[1];
    };
    using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    constexpr ULONG kSystemHandleInformation = 16;
    constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    std::vector<BYTE> buffer(1 << 20);
    LONG status = kLengthMismatch;
    for (ULONG needed = 0; query && status == kLengthMismatch; buffer.resize(buffer.size() * 2)) {
        status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status != kLengthMismatch) {
            break;
        }
    }
    if (!query || status != 0) {
        Fail("the handle list cannot be read", status);
    }
    const auto* list = reinterpret_cast<const List*>(buffer.data());
    long count = 0;
    for (ULONG i = 0; i < list->count; ++i) {
        count += list->entries[i].process == GetCurrentProcessId();
    }
    // A live process holds handles (its threads' and the printer connection's, at least): none listed
    // means the list does not show this process, and a leak would pass unseen.
    if (count == 0) {
        Fail("the handle list shows no handle of this process", 0);
    }
    return count;
}

// The bytes in use in every heap of the process.
long long HeapBytes()
{
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    long long total = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i])) {
            continue;
        }
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                total += entry.cbData;
            }
        }
        HeapUnlock(heaps[i]);
    }
    return total;
}

void Round(const std::vector<BYTE>& document)
{
    Held<KaltHost::NetAddress> address(KaltHost::NetAddress::Create(L"127.0.0.1"));
    Held<Kaltrix::IPPProvider> provider(CreateIPPPrintProvider(address.object, kUri));
    if (!provider.object) {
        Fail("no provider", GetLastError());
    }
    VARIANT value;
    VariantInit(&value);
    if (provider->GetValue("printer-make-and-model", &value, 0) != S_OK) {
        Fail("no printer-make-and-model", 0);
    }
    VariantClear(&value);
    auto request = Request("bench-rounds");
    Held<Kaltrix::IPPResponseBase> response(CreateIPPResponse());
    const HRESULT printed = provider->PrintJob(request.object, response.object, document.data(),
                                               static_cast<int>(document.size()), false);
    if (printed != S_OK) {
        Fail("PrintJob", printed);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int mib = argc > 1 ? std::atoi(argv[1]) : 256;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    Held<KaltHost::NetAddress> address(KaltHost::NetAddress::Create(L"127.0.0.1"));
    const std::vector<BYTE> piece = Piece();
    // Warm-up: a short job each way, so that neither side pays for first calls in the measure.
    AwaitIdle(address.object);
    LibraryJob(address.object, piece, 2);
    AwaitIdle(address.object);
    HostJob(address.object, piece, 2);
    EmptySpool();

    // The library's job first, so that its peak working set is its own; then each way in turn.
    constexpr int kRuns = 3;
    Run library[kRuns];
    Run host[kRuns];
    AwaitIdle(address.object);
    const SIZE_T before = WorkingSet(false);
    library[0] = LibraryJob(address.object, piece, mib);
    const SIZE_T peak = WorkingSet(true);
    for (int i = 0; i < kRuns; ++i) {
        EmptySpool();
        AwaitIdle(address.object);
        host[i] = HostJob(address.object, piece, mib);
        if (i + 1 < kRuns) {
            EmptySpool();
            AwaitIdle(address.object);
            library[i + 1] = LibraryJob(address.object, piece, mib);
        }
    }
    EmptySpool();
    auto best = [](const Run* runs, double Run::*field) {
        double least = runs[0].*field;
        for (int i = 1; i < kRuns; ++i) {
            least = std::min(least, runs[i].*field);
        }
        return least;
    };
    const double bestLibrary = best(library, &Run::seconds);
    const double bestHost = best(host, &Run::seconds);
    const double libraryEnd = best(library, &Run::endSeconds);
    const double hostEnd = best(host, &Run::endSeconds);
    std::printf("stream_ratio %.3f\n", bestHost / bestLibrary);
    std::printf("stream_mib_per_s %.0f\n", mib / bestLibrary);
    std::printf("stream_memory_mib %.1f\n", double(peak > before ? peak - before : 0) / (1 << 20));
    std::printf("job_end_ms %.1f\n", (libraryEnd - hostEnd) * 1000);

    const std::vector<BYTE> small(piece.begin(), piece.begin() + 4096);
    for (int i = 0; i < 50; ++i) {
        AwaitIdle(address.object);
        Round(small);
    }
    const long handles = HandleCount();
    const long long bytes = HeapBytes();
    if (bytes <= 0) {
        Fail("the heaps cannot be walked", GetLastError());
    }
    for (int i = 0; i < 1000; ++i) {
        AwaitIdle(address.object);
        Round(small);
    }
    EmptySpool();
    std::printf("leaked_handles %ld\n", HandleCount() - handles);
    std::printf("leaked_bytes %lld\n", HeapBytes() - bytes);
    CoUninitialize();
    return 0;
}
