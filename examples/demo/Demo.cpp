// kalt_demo: reads a printer's values over IPP and over SNMP with two data maps, then prints a file to
// it, streamed in pieces through the library. scripts/demo runs it beside a local printer.
//
// Exit codes: 0 done, 2 wrong arguments, 3 a value could not be read, 4 the file cannot be read,
// 5 the printer did not take the job.
#include <windows.h>
#include <objbase.h>

#include "NetAddress.h"
#include "kaltdm32.h"
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Checks the arguments, loads the whole file, shows three printer values over two protocols, then
// streams the file as one print job. wmain brackets Run with COM set-up and tear-down, and Run
// turns the first step that fails into the exit code. ShowValues runs once per data map over the
// same NetAddress, and Print starts after both runs have succeeded. Held releases the library
// objects as each function returns, so they are gone before COM is closed.
constexpr int kUsage = 2, kNoValue = 3, kNoFile = 4, kNotPrinted = 5;
// Both the read buffer, which lies on the stack, and the largest piece handed to the printer.
constexpr DWORD kPiece = 64 * 1024;

// The same three values, from the printer's IPP attributes and from its Printer MIB (RFC 2790, 3805).
const wchar_t kIppMap[] =
    L"<DataMaps><IPPDataMap><IPPParams Name=\"printer\" ResourceURI=\"/ipp/print\"/>"
    L"<DataItem Name=\"Model\" Prefix=\"IPP\" AttributeID=\"printer-make-and-model\" Command=\"\" "
    L"JobURI=\"\"/>"
    L"<DataItem Name=\"Location\" Prefix=\"IPP\" AttributeID=\"printer-location\" Command=\"\" JobURI=\"\"/>"
    L"<DataItem Name=\"State\" Prefix=\"IPP\" AttributeID=\"printer-state\" Command=\"\" JobURI=\"\"/>"
    L"</IPPDataMap></DataMaps>";
// The item names must match those of kIppMap, and Prefix the one passed to ShowValues, which asks
// for keys such as "SNMP:Model".
const wchar_t kOidMap[] = L"<DataMaps><OIDDataMap>"
                          L"<DataItem Name=\"Model\" Prefix=\"SNMP\" OID=\"1.3.6.1.2.1.25.3.2.1.3.1\"/>"
                          L"<DataItem Name=\"Location\" Prefix=\"SNMP\" OID=\"1.3.6.1.2.1.1.6.0\"/>"
                          L"<DataItem Name=\"State\" Prefix=\"SNMP\" OID=\"1.3.6.1.2.1.25.3.5.1.1.1\"/>"
                          L"</OIDDataMap></DataMaps>";

void Usage(FILE* to)
{
    std::fwprintf(to, L"usage: kalt_demo ADDRESS FILE\n"
                      L"Shows the model, location and state of the printer at ADDRESS (an IPv4 or IPv6\n"
                      L"literal) over IPP and over SNMP, then prints FILE (a PDF) to it over IPP.\n");
}

// Owns one library object and gives it back through Dispose, not delete. A null object is allowed
// and skipped at the end, but operator-> does not test for it. Copying is off because two holders
// would dispose of the same object twice.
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
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    T* operator->() const { return object; }
};

// Prints the map's three values; false when one cannot be read.
bool ShowValues(KaltHost::NetAddress* address, const wchar_t* map, const wchar_t* prefix)
{
    Kaltrix::DataCollection* made = nullptr;
    const HRESULT created = CreateDataCollectionFromXML(address, map, &made, nullptr);
    // Takes ownership before the check, so the early return releases whatever was made.
    Held<Kaltrix::DataCollection> collection(made);
    if (FAILED(created) || !made) {
        std::fwprintf(stderr, L"kalt_demo: no %ls data collection (0x%08lX)\n", prefix,
                      static_cast<unsigned long>(created));
        return false;
    }
    // A failed value clears this but does not stop the loop, so the remaining ones are still
    // shown.
    bool all = true;
    for (const wchar_t* name : {L"Model", L"Location", L"State"}) {
        const std::wstring key = std::wstring(prefix) + L":" + name;
        VARIANT value;
        VariantInit(&value);
        VARIANT text;
        VariantInit(&text);
        const HRESULT read = collection->GetValue(key.c_str(), &value, 0);
        // The value may come back as a number, so it is converted into a second variant: an
        // integer 3 becomes "3". Both variants are cleared in each round, since text holds a
        // string of its own.
        if (SUCCEEDED(read) && SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR))) {
            std::wprintf(L"%-14ls %ls\n", key.c_str(), text.bstrVal ? text.bstrVal : L"");
        } else {
            std::fwprintf(stderr, L"kalt_demo: %ls cannot be read (0x%08lX)\n", key.c_str(),
                          static_cast<unsigned long>(read));
            all = false;
        }
        VariantClear(&text);
        VariantClear(&value);
    }
    return all;
}

// Appends the whole file to bytes. An empty file counts as a failure: Print's loop would not run
// for it, and the closing call would come without a PrintJob.
bool ReadFile(const wchar_t* path, std::vector<BYTE>& bytes)
{
    FILE* file = _wfopen(path, L"rb");
    if (!file) {
        return false;
    }
    BYTE buffer[kPiece];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // fread gives 0 at the end of the file and on an error alike; ferror tells them apart and has
    // to be asked before fclose.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok && !bytes.empty();
}

// The job's results are not plain HRESULTs: only 0 means that the printer took the piece or the job.
int Print(KaltHost::NetAddress* address, const std::vector<BYTE>& document)
{
    const std::wstring host = address->GetAddress();
    // An IPv6 literal contains colons and needs brackets in a URI, or its last part would read as
    // a port.
    const std::wstring uri =
        L"ipp://" + (host.find(L':') != std::wstring::npos ? L"[" + host + L"]" : host) + L"/ipp/print";
    Held<Kaltrix::IPPProvider> provider(CreateIPPPrintProvider(address, uri.c_str()));
    if (!provider.object) {
        std::fwprintf(stderr, L"kalt_demo: no IPP printer (error 0x%08lX)\n", GetLastError());
        return kNotPrinted;
    }
    Held<Kaltrix::IPPRequestBase> request(CreateIPPRequest());
    Held<Kaltrix::IPPResponseBase> response(CreateIPPResponse());
    request->SetRequestingUserName("demo");
    request->SetJobName("kalt_demo");
    request->SetDocumentFormat("application/pdf");
    std::size_t sent = 0;
    HRESULT result = S_OK;
    // A document of 150,000 bytes goes out as 65,536, 65,536 and 18,928. The first failure ends
    // the loop, so sent is 0 for the first piece alone and PrintJob is called once.
    while (result == S_OK && sent < document.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(kPiece, document.size() - sent));
        // The last argument is true even for a file that fits in one piece, because the closing
        // call still follows.
        result = sent == 0 ? provider->PrintJob(request.object, response.object, document.data(), count, true)
                           : provider->PrintJobWrite(request.object, response.object, document.data() + sent,
                                                     count);
        sent += result == S_OK ? count : 0;
        // The carriage return rewrites the same line, and without a newline the output needs the
        // flush to show at once.
        std::wprintf(L"\rsent %zu of %zu bytes", sent, document.size());
        std::fflush(stdout);
    }
    std::wprintf(L"\n");
    if (result == S_OK) {
        // Null and 0 close the job. This comes before GetJobID, which reads the response that the
        // call was given.
        result = provider->PrintJobWrite(request.object, response.object, nullptr, 0);
    }
    // FAILED would not do here: a result of 1 counts as a success for that macro, yet means that
    // the job was not taken.
    if (result != S_OK) {
        std::fwprintf(stderr, L"kalt_demo: the printer did not take the job (0x%08lX)\n",
                      static_cast<unsigned long>(result));
        return kNotPrinted;
    }
    std::wprintf(L"printed as job %d\n", response->GetJobID());
    return 0;
}

// The file is read before the printer is contacted, so a wrong path ends the run early. address
// outlives the collections and the provider built on it, which ShowValues and Print release before
// they return.
int Run(int argc, wchar_t** argv)
{
    if (argc == 2 && (std::wcscmp(argv[1], L"--help") == 0 || std::wcscmp(argv[1], L"-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    if (argc != 3) {
        Usage(stderr);
        return kUsage;
    }
    std::vector<BYTE> document;
    if (!ReadFile(argv[2], document)) {
        std::fwprintf(stderr, L"kalt_demo: %ls cannot be read, or is empty\n", argv[2]);
        return kNoFile;
    }
    Held<KaltHost::NetAddress> address(KaltHost::NetAddress::Create(argv[1]));
    if (!address.object) {
        std::fwprintf(stderr, L"kalt_demo: WinHTTP cannot be opened\n");
        return kNoValue;
    }
    const bool ipp = ShowValues(address.object, kIppMap, L"IPP");
    // Runs even when IPP has failed, so the user sees the outcome of both protocols; joining the
    // calls with && would skip it.
    const bool snmp = ShowValues(address.object, kOidMap, L"SNMP");
    if (!ipp || !snmp) {
        return kNoValue;
    }
    return Print(address.object, document);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return kNoValue;
    }
    // Kept apart from wmain so that the holders in Run are destroyed before CoUninitialize.
    const int code = Run(argc, argv);
    CoUninitialize();
    return code;
}
