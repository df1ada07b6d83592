// What a host sees when memory runs out inside the library: every exported function, and every
// operation of a handed-out object that copies a caller's data, gives E_OUTOFMEMORY, or NULL with
// last error 8 where it hands out an object; no exception reaches the host, nothing is left behind,
// and the object called can be used again. Each allocation of a call is made to fail in turn.
#include "AllocationFault.h"
#include "FailingRecord.h"
#include "Kaltrix/CacheProviders.h"
#include "Kaltrix/ClientAPI.h"
#include "Kaltrix/DataCollection.h"
#include "Kaltrix/DataItemSpec.h"
#include "Kaltrix/DataMapSpec.h"
#include "Kaltrix/DataMapSpecCollection.h"
#include "Kaltrix/DeviceInformation.h"
#include "Kaltrix/DeviceX509CertProvider.h"
#include "Kaltrix/KDXMProvider.h"
#include "Kaltrix/OIDProvider.h"
#include "Kaltrix/WSProvider.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableRef.h"
#include "orlin/Shared/Common/Utils/UtilsLib/DisposableSet.h"
#include "src/DataModel/RegCacheProvider.h"
#include "src/DataModel/VariantText.h"
#include "src/Win32/ComApartment.h"
#include "src/Win32/ComPtr.h"
#include "src/Win32/Variant.h"
#include "support/SpoolerPrinter.h"
#include "tests/ipp_print/PrintFixture.h"
#include <msxml.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <list>

using namespace PrintFixture;

namespace {

// How a call ended.
struct Outcome
{
    bool done = false; // the call did its work
    // Calls without an HRESULT leave this at S_OK. Sweep therefore compares it only for rows that
    // expect OutOfMemory or Nothing, and looks at lastError alone for NullObject.
    HRESULT result = S_OK;
    DWORD lastError = 0;
};

// How a failure is injected: each allocation of a call in turn, or each copy of a VARIANT whose
// copies run out of memory (VariantCopy then answers E_OUTOFMEMORY, which the library raises as a
// COM error).
struct Injection
{
    // The count starts at 1 for the next allocation or copy. disarm must be called after each arm:
    // it tells whether the failure came about, and this is how Sweep knows when to stop.
    void (*arm)(long count);
    bool (*disarm)();
};
constexpr Injection kEachAllocation{AllocationFault::FailAt, AllocationFault::Disarm};
constexpr Injection kEachVariantCopy{FailingRecord::FailCopyAt, FailingRecord::Disarm};

// What a call gives when one of its allocations fails.
enum class Expect
{
    OutOfMemory, // E_OUTOFMEMORY
    NullObject,  // NULL, last error ERROR_NOT_ENOUGH_MEMORY
    NoMore,      // it has no result: it does no more than it had done
    Nothing,     // it allocates nothing, so nothing can fail
};

const wchar_t kModelOid[] = L"1.3.6.1.2.1.25.3.2.1.3.1"; // also the OID provider's probe
const wchar_t kWritableOid[] = L"1.3.6.1.4.1.99.7";
const wchar_t kRecordOid[] = L"1.3.6.1.4.1.99.8"; // answers a value whose copies can fail

// The prefix and the names make the keys that the tests ask a collection for: "P:Model" and
// "P:Record". The text is plain ASCII, which the first test relies on when it writes it to a file
// byte by byte.
std::wstring OidMaps()
{
    return std::wstring(L"<DataMaps><OIDDataMap><DataItem Name=\"Model\" Prefix=\"P\" OID=\"") + kModelOid +
           L"\" LifeSpan=\"600\"/><DataItem Name=\"Record\" Prefix=\"P\" OID=\"" + kRecordOid +
           L"\" LifeSpan=\"600\"/><StaticDataItem Name=\"Map\">OID</StaticDataItem></OIDDataMap></DataMaps>";
}

// The smallest document for a single read or write: one map with one item, which has neither a
// prefix nor a life span.
std::wstring SingleRequest(const wchar_t* oid)
{
    return std::wstring(L"<DataMaps><OIDDataMap><DataItem Name=\"A\" OID=\"") + oid +
           L"\"/></OIDDataMap></DataMaps>";
}

const Bytes kPrinterValues =
    IppBytes::Int(IppBytes::kEnum, "printer-state", 3) +
    IppBytes::Value(IppBytes::kKeyword, "printer-state-reasons", "none") +
    IppBytes::Value(IppBytes::kKeyword, "media-type-supported", "stationery") +
    IppBytes::More(IppBytes::kKeyword, "photographic") +
    IppBytes::Value(IppBytes::kText, "printer-device-id", "MFG:Example;MDL:X1;") +
    IppBytes::Value(IppBytes::kUri, "printer-strings-uri", "http://127.0.0.1/fr.strings") +
    IppBytes::Value(IppBytes::kLanguage, "natural-language-configured", "fr") +
    IppBytes::Value(IppBytes::kLanguage, "generated-natural-language-supported", "fr") +
    IppBytes::Value(IppBytes::kUri, "printer-uuid", "urn:uuid:4e1a9c2f-53b7-4d0e-9a61-0c8f2b7d3e15");

class Boundary : public PrintTest
{
protected:
    // Sets up what the fake device answers for all rows of the tests: the printer attributes, a
    // strings file, a discovery tree, a WS device document and the OIDs. A row that needs
    // something else sets it in its own before step.
    void SetUp() override
    {
        PrintTest::SetUp();
        // A skip in the base class's SetUp returns only from that function, so it has to be asked
        // for here before the device is used.
        if (IsSkipped()) {
            return;
        }
        On(kGetPrinterAttributes, HttpAnswer::Ok(ProviderFixture::PrinterReply({}, kPrinterValues)));
        device.Serve(80, L"/fr.strings", HttpAnswer::Ok("\"Cancel\" = \"Annuler\";\n"));
        // The tree maps the resource type in kProductConfig to "/c.xml". The second test serves
        // that document itself, so a lookup by type takes two steps: the tree first, then the
        // document it names.
        device.Serve(
            8080, L"/DevMgmt/DiscoveryTree.xml",
            HttpAnswer::Ok("<t xmlns:dd=\"urn:d\"><r><dd:ResourceType>kdxm:vendralKdxmProductConfigDyn"
                           "</dd:ResourceType><dd:ResourceURI>/c.xml</dd:ResourceURI></r></t>"));
        device.Serve(3910, L"/device",
                     HttpAnswer::Ok("<e xmlns:wprt=\"urn:p\"><wprt:DeviceId>SN:1</wprt:DeviceId></e>"));
        device.SetOidText(kModelOid, L"O-Model");
        device.SetOidInt(kWritableOid, 1);
        // Only kRecordOid is answered here, with a value whose copies can be made to fail. For any
        // other OID the handler returns false and leaves value untouched.
        device.AnswerOids([](const std::wstring& oid, VARIANT* value) {
            if (oid != kRecordOid) {
                return false;
            }
            FailingRecord::Make(value);
            return true;
        });
    }

    // Calls call with each of its allocations (or VARIANT copies) failing in turn, until one call needs no
    // more than were let through; that call must have done its work. A failed allocation that the library
    // lives without (one of a log line) leaves a call that did its work; every other call gives
    // expected, and no failed call leaves an object of the library's or a host request or reference
    // behind. before runs ahead of each call (with memory to spare) and after behind it: what a host
    // does around the call, which gives back what before made.
    void Sweep(const char* name, Injection injection, Expect expected, const std::function<Outcome()>& call,
               const std::function<void()>& before = {},
               const std::function<void(const Outcome&)>& after = {})
    {
        int failed = 0;
        // n is the number of the allocation that fails. A call with three allocations runs four
        // times: n = 1, 2 and 3 each fail one of them, and at n = 4 the failure never comes about,
        // which ends the loop.
        for (long n = 1;; ++n) {
            // The four baselines are taken ahead of before. What before makes must therefore be
            // gone again once after has run, or stand in for something it gave back, as when a row
            // disposes a collection and creates an empty one.
            const std::size_t objects = TarnUtils::CDisposableSet::Count();
            const long requests = device.LiveRequests();
            const long references = device.AddressReferences();
            const long values = FailingRecord::ValuesAlive();
            if (before) {
                const AllocationFault::Paused spare;
                before();
            }
            // Armed right before the call and disarmed right behind it, so n numbers only the
            // allocations of the call. What before and after allocate neither shifts the count nor
            // fails.
            injection.arm(n);
            const Outcome outcome = call();
            // This has to come before after runs: a row's after step often ends a stream and
            // expects S_OK, which an armed failure could spoil.
            const bool happened = injection.disarm();
            if (after) {
                after(outcome);
            }
            // The clean call leaves the loop ahead of the comparisons below, so what it keeps on
            // purpose, such as a map filed in a collection, does not count as left behind.
            if (!happened) {
                EXPECT_TRUE(outcome.done) << name << ": the call with every allocation let through";
                break;
            }
            // A call that did its work although an allocation failed is accepted and not counted
            // in failed; the comparisons of what it left behind still apply to it.
            if (!outcome.done) {
                ++failed;
                // Such a row has neither a result nor an error code to compare. It inspects the
                // object or file itself and puts the verdict into done, and the counts below are
                // still checked.
                if (expected == Expect::NoMore) {
                } else if (expected == Expect::NullObject) {
                    EXPECT_EQ(outcome.lastError, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY))
                        << name << ", allocation " << n;
                } else {
                    EXPECT_EQ(outcome.result, E_OUTOFMEMORY) << name << ", allocation " << n;
                }
            }
            EXPECT_EQ(TarnUtils::CDisposableSet::Count(), objects) << name << ", allocation " << n;
            EXPECT_EQ(device.LiveRequests(), requests)
                << name << ", allocation " << n << ", result " << std::hex << outcome.result;
            EXPECT_EQ(device.AddressReferences(), references) << name << ", allocation " << n;
            EXPECT_EQ(FailingRecord::ValuesAlive(), values) << name << ", allocation " << n;
            // HasFailure covers the whole test so far. Stopping here keeps one broken allocation
            // from being reported again for every later n, and it also cuts short the sweeps of
            // rows that follow a failed one.
            if (testing::Test::HasFailure()) {
                return;
            }
        }
        // Zero failures are right only for a row that expects Nothing. For the others a sweep
        // without a single failed call would prove nothing, because the injection would never have
        // reached the code that the row names.
        if (expected == Expect::Nothing) {
            EXPECT_EQ(failed, 0) << name;
        } else {
            EXPECT_GT(failed, 0) << name << " never failed";
        }
    }

    template <class T> static Outcome Made(T* object)
    {
        // Read before anything else runs, since a later call, Dispose included, could overwrite
        // the thread's last error.
        const DWORD error = GetLastError();
        if (!object) {
            // E_FAIL only fills the field: rows that expect NullObject are judged by the error
            // code beside it.
            return {false, E_FAIL, error};
        }
        // A made object goes back at once, so the count of disposable objects returns to its
        // baseline also when the creation succeeded in spite of a failed allocation.
        object->Dispose();
        return {true, S_OK, error};
    }
    // The call under test is written as the argument and has therefore ended before GetLastError
    // runs in the body. Only the exact success value counts as done, so S_FALSE is a failure
    // unless a row passes it as success.
    static Outcome Gave(HRESULT result, HRESULT success = S_OK)
    {
        return {result == success, result, GetLastError()};
    }
    // The collection, if one was made, goes back at once.
    template <class Create> static Outcome Collection(Create create)
    {
        Kaltrix::DataCollection* collection = nullptr;
        // The outcome, last error included, is recorded before the collection is disposed. The
        // pointer is tested rather than the result, so a collection handed out by a failed call
        // would be given back as well.
        const Outcome outcome = Gave(create(&collection));
        if (collection) {
            collection->Dispose();
        }
        return outcome;
    }

    Kaltrix::Address* Address() const { return device.Address(); }

    // Gives a row a request that has no job name yet. Without it the name set by an earlier call
    // would still be there, and a setter that ran out of memory could go unnoticed.
    void FreshRequest()
    {
        request.reset(CreateIPPRequest());
        request->SetRequestingUserName("ann");
    }

    // Constructed with the fixture, so it exists before SetUp and through the whole test body.
    // Loaded calls CoCreateInstance, which needs COM on the calling thread.
    Win32::ComApartment com;
};

// A text as the library's functions hand out, made with memory to spare.
wchar_t* Text()
{
    const AllocationFault::Paused callersOwn;
    // Three letters and the terminating null take exactly four characters.
    auto* text = new wchar_t[4];
    wcscpy(text, L"abc");
    return text;
}

template <class Dispose> Outcome Freed(Dispose dispose)
{
    // Text allocates while failures are paused, so the armed count is still untouched when dispose
    // starts.
    dispose(Text());
    return {true};
}

struct Row
{
    const char* function;
    Expect expected;
    // Runs once for each n of a sweep, so a row must make and give back whatever one call needs
    // instead of carrying it over to the next.
    std::function<Outcome(Boundary&)> call;
};

// A data-map document loaded into a DOM document.
Win32::ComPtr<IXMLDOMDocument> Loaded(const std::wstring& xml)
{
    Win32::ComPtr<IXMLDOMDocument> document;
    CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                     reinterpret_cast<void**>(document.Put()));
    // The flag is not consulted. If the text does not load, selectSingleNode finds no DataMaps
    // element and the ASSERT_TRUE behind it stops the test.
    VARIANT_BOOL ok = VARIANT_FALSE;
    BSTR text = SysAllocString(xml.c_str());
    // The pointer stays null when the DOM class cannot be created; the caller asserts on the
    // returned document.
    if (document) {
        document->loadXML(text, &ok);
    }
    SysFreeString(text);
    return document;
}

// Prepares each form of input once (text, file, DOM document, DOM nodes), then sweeps one row per
// function. The rows capture these locals by reference, so they must stay unchanged until the last
// sweep has ended.
TEST_F(Boundary, EveryExportedFunctionGivesOutOfMemoryAndLeavesNothingWhenAnAllocationFails)
{
    const std::wstring maps = OidMaps();
    wchar_t path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, path);
    const std::wstring file = std::wstring(path) + L"kalt-boundary-maps.xml";
    {
        // Each wide character becomes one byte, which is right only because the document holds
        // nothing beyond ASCII.
        const std::string bytes(maps.begin(), maps.end());
        // CREATE_ALWAYS replaces a file that an interrupted run left in the temp folder.
        HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(h);
    }
    const Win32::ComPtr<IXMLDOMDocument> document = Loaded(maps);
    ASSERT_TRUE(document);
    // Two nodes of the same document serve different rows: the DataMaps element builds a whole
    // collection of specs, the OIDDataMap element inside it builds a single spec.
    Win32::ComPtr<IXMLDOMNode> dataMaps;
    BSTR query = SysAllocString(L"DataMaps");
    document->selectSingleNode(query, dataMaps.Put());
    SysFreeString(query);
    ASSERT_TRUE(dataMaps);
    Win32::ComPtr<IXMLDOMNode> oidMap;
    query = SysAllocString(L"DataMaps/OIDDataMap");
    document->selectSingleNode(query, oidMap.Put());
    SysFreeString(query);
    ASSERT_TRUE(oidMap);
    const std::wstring get = SingleRequest(kModelOid);
    const std::wstring set = SingleRequest(kWritableOid);

    using E = Expect;
    const Row rows[] = {
        {"CreateDataCollectionFromFile", E::OutOfMemory,
         [&](Boundary&) {
             return Collection([&](Kaltrix::DataCollection** out) {
                 return CreateDataCollectionFromFile(Address(), file.c_str(), out, nullptr);
             });
         }},
        {"CreateDataCollectionFromXML", E::OutOfMemory,
         [&](Boundary&) {
             return Collection([&](Kaltrix::DataCollection** out) {
                 return CreateDataCollectionFromXML(Address(), maps.c_str(), out, nullptr);
             });
         }},
        {"CreateDataCollectionFromDOM", E::OutOfMemory,
         [&](Boundary&) {
             return Collection([&](Kaltrix::DataCollection** out) {
                 return CreateDataCollectionFromDOM(Address(), document.Get(), out, nullptr);
             });
         }},
        {"CreateDataCollectionFromDataMapSpecsCollection", E::OutOfMemory,
         [&](Boundary&) {
             Kaltrix::DataMapSpecCollection* specs = nullptr;
             {
                 // The specs are input, not the subject, so they are made and later disposed while
                 // failures are paused. The scope ends before the creation, which has to run with
                 // the failure armed.
                 const AllocationFault::Paused callersOwn;
                 specs = Kaltrix::DataMapSpecCollection::CreateDataMapSpecCollection(dataMaps.Get());
             }
             const Outcome outcome = Collection([&](Kaltrix::DataCollection** out) {
                 return CreateDataCollectionFromDataMapSpecsCollection(Address(), specs, out, nullptr);
             });
             // By now Collection has already given back the data collection, so the specs are
             // disposed after the object that was made from them.
             const AllocationFault::Paused callersOwn;
             specs->Dispose();
             return outcome;
         }},
        {"DataMapSpecCollection::CreateDataMapSpecCollection", E::NullObject,
         [&](Boundary&) { return Made(Kaltrix::DataMapSpecCollection::CreateDataMapSpecCollection()); }},
        {"DataMapSpecCollection::CreateDataMapSpecCollection of a DataMaps element", E::NullObject,
         [&](Boundary&) {
             return Made(Kaltrix::DataMapSpecCollection::CreateDataMapSpecCollection(dataMaps.Get()));
         }},
        {"DataMapSpec::CreateDataMapSpec", E::NullObject,
         [&](Boundary&) { return Made(Kaltrix::DataMapSpec::CreateDataMapSpec()); }},
        {"DataMapSpec::CreateDataMapSpec of a type", E::NullObject,
         [&](Boundary&) { return Made(Kaltrix::DataMapSpec::CreateDataMapSpec(Kaltrix::DataMapType_OID)); }},
        {"DataMapSpec::CreateDataMapSpec of a map element", E::NullObject,
         [&](Boundary&) { return Made(Kaltrix::DataMapSpec::CreateDataMapSpec(oidMap.Get())); }},
        {"GetValueFromSingleRequest", E::OutOfMemory,
         [&](Boundary&) {
             Win32::Variant value;
             return Gave(GetValueFromSingleRequest(Address(), get.c_str(), value.Get()));
         }},
        {"SetValueFromSingleRequest", E::OutOfMemory,
         [&](Boundary&) {
             Win32::Variant value;
             value->vt = VT_INT;
             // SetUp gave this OID the value 1, so writing 2 differs from what the device starts
             // with.
             value->intVal = 2;
             return Gave(SetValueFromSingleRequest(Address(), set.c_str(), value.Get()));
         }},
        {"CreateKDXMProvider", E::NullObject, [&](Boundary&) { return Made(CreateKDXMProvider(Address())); }},
        {"CreateWSProvider", E::NullObject, [&](Boundary&) { return Made(CreateWSProvider(Address())); }},
        {"CreateOIDProvider", E::NullObject,
         [&](Boundary&) { return Made(Kaltrix::CreateOIDProvider(Address())); }},
        {"CreateRegCacheProvider", E::NullObject,
         [&](Boundary&) { return Made(CreateRegCacheProvider(L"SOFTWARE\\KaltBoundaryTest")); }},
        {"CreatePrintDataCacheProvider", E::NullObject,
         [&](Boundary&) { return Made(CreatePrintDataCacheProvider(reinterpret_cast<HANDLE>(1))); }},
        {"CreateIPPProvider", E::NullObject,
         [&](Boundary&) { return Made(Kaltrix::CreateIPPProvider(Address(), "/ipp/print")); }},
        {"CreateIPPProvider2", E::NullObject,
         [&](Boundary&) { return Made(Kaltrix::CreateIPPProvider2(Address(), "/ipp/print", "fr", "all")); }},
        {"CreateIPPPrintProvider", E::NullObject,
         [&](Boundary&) {
             return Made(Kaltrix::CreateIPPPrintProvider(Address(), L"ipp://127.0.0.1/ipp/print"));
         }},
        {"CreateIPPFaxProvider", E::NullObject,
         [&](Boundary&) {
             return Made(Kaltrix::CreateIPPFaxProvider(Address(), L"ipp://127.0.0.1/ipp/print"));
         }},
        {"CreateSecureIPPPrintProvider", E::NullObject,
         [&](Boundary&) {
             return Made(Kaltrix::CreateSecureIPPPrintProvider(Address(), L"ipps://127.0.0.1/ipp/print", 0));
         }},
        {"CreateSecureIPPFaxProvider", E::NullObject,
         [&](Boundary&) {
             return Made(Kaltrix::CreateSecureIPPFaxProvider(Address(), L"ipps://127.0.0.1/ipp/print", 0));
         }},
        {"CreateIPPRequest", E::NullObject, [&](Boundary&) { return Made(CreateIPPRequest()); }},
        {"CreateIPPResponse", E::NullObject, [&](Boundary&) { return Made(CreateIPPResponse()); }},
        {"CreateDeviceX509CertProvider", E::NullObject,
         [&](Boundary&) { return Made(Kaltrix::CreateDeviceX509CertProvider(Address())); }},
        {"GetDeviceLocaleStrings", E::OutOfMemory,
         [&](Boundary&) {
             wchar_t* strings = nullptr;
             wchar_t* language = nullptr;
             const Outcome outcome = Gave(GetDeviceLocaleStrings(Address(), L"fr", &strings, &language));
             // The buffers are given back only after a success. A failed call is expected to have
             // handed out nothing, so there is nothing to dispose.
             if (outcome.done) {
                 DisposeStringBuffer(strings, language);
             }
             return outcome;
         }},
        {"GetDeviceLocaleStringsCollection", E::OutOfMemory,
         [&](Boundary&) {
             std::map<std::wstring, std::wstring> entries;
             wchar_t* language = nullptr;
             const Outcome outcome =
                 Gave(GetDeviceLocaleStringsCollection(Address(), L"fr", &entries, &language));
             if (outcome.done) {
                 DisposeStringCollection(&entries, language);
             }
             return outcome;
         }},
        {"GetMediaTypesList", E::OutOfMemory,
         [&](Boundary&) {
             std::list<std::wstring> types;
             const Outcome outcome = Gave(GetMediaTypesList(Address(), &types));
             // Runs after a failure too, so a list that was filled in part before memory ran out
             // is emptied either way.
             DisposeMediaTypesList(&types);
             return outcome;
         }},
        {"GetMediaTypesString", E::OutOfMemory,
         [&](Boundary&) {
             wchar_t* types = nullptr;
             const Outcome outcome = Gave(GetMediaTypesString(Address(), &types));
             if (outcome.done) {
                 DisposeMediaTypesString(types);
             }
             return outcome;
         }},
        {"GetPrinterStringsUri", E::OutOfMemory,
         [&](Boundary&) {
             wchar_t* uri = nullptr;
             const Outcome outcome = Gave(GetPrinterStringsUri(Address(), L"fr", &uri));
             if (outcome.done) {
                 DisposePrinterStringsUri(uri);
             }
             return outcome;
         }},
        {"GetDeviceIDStringItem", E::OutOfMemory,
         [&](Boundary&) {
             wchar_t* value = nullptr;
             const Outcome outcome = Gave(GetDeviceIDStringItem(Address(), L"MDL", &value));
             if (outcome.done) {
                 DisposeDeviceIDStringItem(value);
             }
             return outcome;
         }},
        {"GetIPPPrinterAttributeValue", E::OutOfMemory,
         [&](Boundary&) {
             wchar_t* value = nullptr;
             // The attribute is asked for by name and its value comes back as a text of the
             // library's, which goes back through DisposeSStringBuffer.
             const Outcome outcome = Gave(GetIPPPrinterAttributeValue(Address(), L"printer-name", &value));
             if (outcome.done) {
                 DisposeSStringBuffer(value);
             }
             return outcome;
         }},
        // The buffers and lists that the functions above hand out go back without allocating.
        {"DisposeSStringBuffer", E::Nothing, [&](Boundary&) { return Freed(DisposeSStringBuffer); }},
        {"DisposeStringBuffer", E::Nothing,
         [&](Boundary&) { return Freed([](wchar_t* text) { DisposeStringBuffer(text, Text()); }); }},
        {"DisposeMediaTypesString", E::Nothing, [&](Boundary&) { return Freed(DisposeMediaTypesString); }},
        {"DisposePrinterStringsUri", E::Nothing, [&](Boundary&) { return Freed(DisposePrinterStringsUri); }},
        {"DisposeDeviceIDStringItem", E::Nothing,
         [&](Boundary&) { return Freed(DisposeDeviceIDStringItem); }},
        {"DisposeStringCollection", E::Nothing,
         [&](Boundary&) {
             std::map<std::wstring, std::wstring> entries;
             wchar_t* language = nullptr;
             {
                 // Filling the map and making the text are the host's part, so they run paused;
                 // the scope ends before the dispose call, which must meet the armed failure.
                 const AllocationFault::Paused callersOwn;
                 entries[L"Cancel"] = L"Annuler";
                 language = Text();
             }
             DisposeStringCollection(&entries, language);
             // The dispose function has no result, so the emptied map stands for the work done.
             return Outcome{entries.empty()};
         }},
        {"DisposeMediaTypesList", E::Nothing,
         [&](Boundary&) {
             std::list<std::wstring> types;
             {
                 const AllocationFault::Paused callersOwn;
                 types.push_back(L"stationery");
             }
             DisposeMediaTypesList(&types);
             return Outcome{types.empty()};
         }},
    };
    // Each row gets a full sweep of its own, beginning again at its first allocation.
    for (const Row& row : rows) {
        Sweep(row.function, kEachAllocation, row.expected, [&] { return row.call(*this); });
    }
    // Only now can the file go: the first row reads it again on every call of its sweep.
    DeleteFileW(file.c_str());
}

} // namespace

namespace {

// Unlike Row, this carries an injection and steps around the call, because these operations work
// on objects that live on from call to call and have to be brought back to a known state.
struct MethodRow
{
    const char* operation;
    Injection injection;
    std::function<Outcome()> call;
    std::function<void()> before;              // ahead of each call
    std::function<void(const Outcome&)> after; // behind each call
    // Stands last with a default, so rows that expect E_OUTOFMEMORY can leave it out.
    Expect expected = Expect::OutOfMemory;
};

// An operation with the buffer protocol of the device XML providers, given room to spare: memory
// running out leaves the length 0, which no short buffer gives.
template <class Call> Outcome Selected(const char* operation, Call call)
{
    wchar_t buffer[256] = {};
    // Starts at a value other than 0, so a 0 after the call shows that the operation wrote it and
    // did not merely leave the variable alone.
    DWORD length = 77;
    const HRESULT result = call(buffer, static_cast<DWORD>(std::size(buffer)), &length);
    // E_OUTOFMEMORY alone is ambiguous for these operations, since a buffer that is too short
    // gives it as well. With 256 characters of room and a length of 0 it can only mean that memory
    // ran out.
    if (result == E_OUTOFMEMORY) {
        EXPECT_EQ(length, 0u) << operation;
    }
    return {result == S_OK, result, GetLastError()};
}

const wchar_t kDeviceService[] = L"urn:vendral:imaging:con:service:device:DeviceService";
// Must be the same text as the ResourceType in the discovery tree that SetUp serves; otherwise the
// lookup by type finds no document.
const wchar_t kProductConfig[] = L"kdxm:vendralKdxmProductConfigDyn";
constexpr int kValidateJob = 0x0004;
const char kJobUri[] = "ipp://127.0.0.1:631/ipp/print/jobs/a-job-of-the-callers";

// The whole text of a file, or none.
std::string FileText(const std::string& path)
{
    std::string text;
    // A file that cannot be opened gives an empty text, so a dump that was never written fails the
    // search for its last line without a check of its own.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[512];
        // fread gives 0 at the end of the file, which ends the loop. A short last chunk is added
        // by its count, not up to a null character.
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
            text.append(chunk, got);
        }
        std::fclose(file);
    }
    return text;
}

const std::string kDocument = "%!PS a document of the caller's";

// Makes one object of each kind, then sweeps its operations in a table. The objects are shared by
// all calls, which is how their staying usable is shown: the object that just ran out of memory
// serves the next n, and the last call of each sweep must succeed on it.
TEST_F(Boundary, OperationsThatCopyTheCallersDataGiveOutOfMemoryAndTheObjectStaysUsable)
{
    Kaltrix::DataCollection* collection = nullptr;
    ASSERT_EQ(CreateDataCollectionFromXML(Address(), OidMaps().c_str(), &collection, nullptr), S_OK);
    // Points into kDocument, which lives as long as the program, so the rows may send these bytes
    // as often as they like.
    const auto bytes = reinterpret_cast<const BYTE*>(kDocument.data());
    const int size = static_cast<int>(kDocument.size());
    const Spooler::SpoolerPrinter printer(L"Boundary");
    ASSERT_NE(printer.Handle(), nullptr);
    // The cache works on the handle of printer, a local declared before it; the cache is disposed
    // in the test body, while the handle still exists.
    Kaltrix::ICacheProvider* cache = CreatePrintDataCacheProvider(printer.Handle());
    ASSERT_NE(cache, nullptr);
    // A null pointer with size 0 marks the end of the document. Rows use it both as the call under
    // test and to close a document that an earlier step opened.
    const auto endDocument = [this] {
        return provider->SendDocumentWrite(request.get(), response.get(), nullptr, 0);
    };
    // The document behind the resource type in kProductConfig: the row's path "//m" selects the
    // element with "X1".
    device.Serve(8080, L"/c.xml", HttpAnswer::Ok("<c><m>X1</m></c>"));
    // Made here so that the first before step of the two rows about adding specs finds something
    // to dispose; from then on each before step replaces the object.
    Kaltrix::DataMapSpecCollection* specs = Kaltrix::DataMapSpecCollection::CreateDataMapSpecCollection();
    Kaltrix::DataMapSpec* map = Kaltrix::DataMapSpec::CreateDataMapSpec();
    Kaltrix::KDXMProvider* kdxm = CreateKDXMProvider(Address());
    ASSERT_NE(kdxm, nullptr);
    Kaltrix::WSProvider* ws = CreateWSProvider(Address());
    ASSERT_NE(ws, nullptr);
    Kaltrix::OIDProvider* oid = Kaltrix::CreateOIDProvider(Address());
    ASSERT_NE(oid, nullptr);
    Kaltrix::DeviceX509CertProvider* cert = Kaltrix::CreateDeviceX509CertProvider(Address());
    ASSERT_NE(cert, nullptr);
    {
        // The print provider that reads the UUID is made on first need and kept.
        wchar_t uuid[64] = {};
        DWORD length = 0;
        // Run once ahead of the sweeps. Otherwise the kept print provider would appear in the
        // middle of the UUID row's sweep and the count of objects would no longer match its
        // baseline.
        ASSERT_EQ(cert->GetDeviceUUID(uuid, 64, &length), S_OK);
    }
    // Two OIDs joined by ";": the first is read, and the second, which starts out with 1, is set
    // after the read.
    const std::wstring readThenSet = std::wstring(kModelOid) + L";" + kWritableOid;
    Kaltrix::IPPAttributeMap attributes;
    // The values are longer than a string can hold inside itself, so handling them takes
    // allocations that can fail.
    attributes.emplace("printer-name", Kaltrix::VariantText::Of(L"a printer name longer than a short text"));
    attributes.emplace("printer-location", Kaltrix::VariantText::Of(L"the second floor, beside the stairs"));
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string dumpPath = std::string(temp) + "kalt-boundary-dump.txt";
    HttpAnswer challenge = HttpAnswer::Status(401);
    // The description in this header is the text that the GetAuthSchemeError row expects back,
    // word for word.
    challenge.headers[L"WWW-Authenticate"] =
        L"Bearer error=\"invalid_token\", error_description=\"the token has gone\"";
    const MethodRow rows[] = {
        {"IPPProvider::PrintJob of a whole document", kEachAllocation,
         [&] { return Gave(provider->PrintJob(request.get(), response.get(), bytes, size, false)); }, nullptr,
         nullptr},
        // A provider carries one streamed job, so each call has a provider of its own.
        {"IPPProvider::PrintJob of a first streamed piece", kEachAllocation,
         [&] { return Gave(provider->PrintJob(request.get(), response.get(), bytes, size, true)); },
         [&] { Fresh(); },
         [&](const Outcome& outcome) {
             // Only a stream that was opened has to be ended; after a failed first piece there is
             // no job to end.
             if (outcome.done) {
                 EXPECT_EQ(End(), S_OK);
             }
         }},
        // A later piece that could not go out leaves the stream open for the end.
        {"IPPProvider::PrintJobWrite of a later piece", kEachAllocation,
         [&] { return Gave(provider->PrintJobWrite(request.get(), response.get(), bytes, size)); },
         [&] {
             // A new provider comes first because the one before it has already carried its job.
             // The ASSERT_EQ leaves only this lambda: Sweep still makes the call and then stops
             // because the test has failed.
             Fresh();
             ASSERT_EQ(Start(), S_OK);
         },
         [&](const Outcome&) { EXPECT_EQ(End(), S_OK); }},
        // An end that ran out of memory gives the job up: its body may have ended.
        {"IPPProvider::PrintJobWrite of the end", kEachAllocation, [&] { return Gave(End()); },
         [&] {
             Fresh();
             ASSERT_EQ(Start(), S_OK);
         },
         [&](const Outcome& outcome) {
             if (!outcome.done) {
                 // Ending a second time shows that the job is gone for good: the answer is E_FAIL,
                 // not another E_OUTOFMEMORY and not a late success.
                 EXPECT_EQ(End(), E_FAIL);
             }
         }},
        {"IPPProvider::SendDocument of a first piece", kEachAllocation,
         [&] { return Gave(provider->SendDocument(request.get(), response.get(), bytes, size)); }, nullptr,
         [&](const Outcome& outcome) {
             // A document whose first piece went out is still open and must be ended before the
             // next call starts another one on the same provider.
             if (outcome.done) {
                 EXPECT_EQ(endDocument(), S_OK);
             }
         }},
        {"IPPProvider::SendDocumentWrite of a later piece", kEachAllocation,
         [&] { return Gave(provider->SendDocumentWrite(request.get(), response.get(), bytes, size)); },
         [&] { ASSERT_EQ(provider->SendDocument(request.get(), response.get(), bytes, size), S_OK); },
         [&](const Outcome&) { EXPECT_EQ(endDocument(), S_OK); }},
        {"IPPProvider::SendDocumentWrite of the end", kEachAllocation, [&] { return Gave(endDocument()); },
         [&] { ASSERT_EQ(provider->SendDocument(request.get(), response.get(), bytes, size), S_OK); },
         [&](const Outcome& outcome) {
             if (!outcome.done) {
                 // As with a streamed job, an end that failed cannot be repeated.
                 EXPECT_EQ(endDocument(), E_FAIL);
             }
         }},
        // A setter without a result keeps what it had; the job that would send the request says so.
        {"IPPRequestBase::SetJobName, then a whole job", kEachAllocation,
         [&] {
             request->SetJobName("Quarterly report for the board");
             // From here failures are paused, so the armed one can only hit the setter. If the
             // setter allocates once, n = 1 fails there and the job reports it; at n = 2 the
             // remaining count is set aside, the job prints and the sweep ends.
             const AllocationFault::Paused spare;
             return Gave(provider->PrintJob(request.get(), response.get(), bytes, size, false));
         },
         [&] { FreshRequest(); }, nullptr},
        // Once the caller sets the lost value again, the request is whole and its job prints.
        {"IPPRequestBase::SetJobName, set again, then a whole job", kEachAllocation,
         [&] {
             request->SetJobName("Quarterly report for the board");
             const AllocationFault::Paused spare;
             // The repeated setter runs while failures are paused and so cannot lose the name
             // again. The row expects Nothing although the first setter may fail, because no loss
             // may show in the job's result.
             request->SetJobName("Quarterly report for the board");
             return Gave(provider->PrintJob(request.get(), response.get(), bytes, size, false));
         },
         [&] { FreshRequest(); }, nullptr, Expect::Nothing},
        {"IPPRequestBase::SetPrinterURI", kEachAllocation,
         [&] { return Gave(request->SetPrinterURI("ipp://127.0.0.1:631/ipp/print/queue")); }, nullptr,
         nullptr},
        {"ICacheProvider::SetDataValue", kEachAllocation,
         [&] {
             // A short text could be kept inside the string object without an allocation; this one
             // is long enough that a copy has to ask for memory.
             Win32::Variant value = Kaltrix::VariantText::Of(L"a model name longer than any short text");
             return Gave(cache->SetDataValue(L"P:Model", value.Get(), 1));
         },
         nullptr, nullptr},
        {"DataCollection::GetValue", kEachAllocation,
         [&] {
             Win32::Variant value;
             // The item has a life span of 600, so a value kept from the last call could answer
             // without reading the device. The before step removes the values under "P" to make
             // each call fetch again.
             return Gave(collection->GetValue(L"P:Model", value.Get(), 0));
         },
         [&] { collection->RemoveValuesWithPrefix(L"P"); }, nullptr},
        {"DataCollection::GetValue of a value whose copy runs out of memory", kEachVariantCopy,
         [&] {
             Win32::Variant value;
             const Outcome outcome = Gave(collection->GetValue(L"P:Record", value.Get(), 0));
             // S_OK is not enough here: the caller's VARIANT must also hold the record, which
             // shows that the copy itself was made.
             return Outcome{outcome.done && value->vt == VT_RECORD, outcome.result, outcome.lastError};
         },
         [&] { collection->RemoveValuesWithPrefix(L"P"); }, nullptr},
        // Their E_OUTOFMEMORY also answers a short buffer, with the length needed.
        {"KDXMProvider::GetValue of a resource type", kEachAllocation,
         [&] {
             return Selected("KDXMProvider::GetValue", [&](wchar_t* buffer, DWORD chars, DWORD* length) {
                 // The type leads through the discovery tree to "/c.xml", so the failures fall on
                 // the lookup as well as on reading the document.
                 return kdxm->GetValue(kProductConfig, L"//m", buffer, chars, length, FALSE, 0);
             });
         },
         nullptr, nullptr},
        {"KDXMProvider::GetResourceURI", kEachAllocation,
         [&] {
             return Selected("KDXMProvider::GetResourceURI",
                             [&](wchar_t* buffer, DWORD chars, DWORD* length) {
                                 return kdxm->GetResourceURI(kProductConfig, buffer, chars, length, 0);
                             });
         },
         nullptr, nullptr},
        {"WSProvider::GetValue", kEachAllocation,
         [&] {
             return Selected("WSProvider::GetValue", [&](wchar_t* buffer, DWORD chars, DWORD* length) {
                 return ws->GetValue(kDeviceService, L"//wprt:DeviceId", buffer, chars, length, FALSE, 0);
             });
         },
         nullptr, nullptr},
        {"WSProvider::GetResourcePath", kEachAllocation,
         [&] {
             return Selected("WSProvider::GetResourcePath", [&](wchar_t* buffer, DWORD chars, DWORD* length) {
                 return ws->GetResourcePath(kDeviceService, buffer, chars, length);
             });
         },
         nullptr, nullptr},
        {"OIDProvider::GetValue", kEachAllocation,
         [&] {
             Win32::Variant value;
             return Gave(oid->GetValue(kModelOid, value.Get()));
         },
         nullptr, nullptr},
        {"OIDProvider::GetValue that sets after the read", kEachAllocation,
         [&] {
             Win32::Variant value;
             return Gave(oid->GetValue(readThenSet.c_str(), value.Get()));
         },
         nullptr, nullptr},
        {"OIDProvider::GetNextOidAndValue", kEachAllocation,
         [&] {
             wchar_t next[64] = {};
             Win32::Variant value;
             // The start is kModelOid without its last ".1", so the next OID that has a value is
             // kModelOid itself.
             return Gave(oid->GetNextOidAndValue(L"1.3.6.1.2.1.25.3.2.1.3", next, 64, value.Get()));
         },
         nullptr, nullptr},
        {"OIDProvider::GetMultipleValues", kEachAllocation,
         [&] {
             const wchar_t* oids[] = {kModelOid, kWritableOid};
             VARIANT read[2];
             // VariantClear reads the type of what it is given, so both entries need a valid empty
             // state even if the call fails before it writes to them.
             VariantInit(&read[0]);
             VariantInit(&read[1]);
             // The outcome is taken before the two values are cleared, so the recorded last error
             // belongs to the call.
             const Outcome outcome = Gave(oid->GetMultipleValues(oids, read, 2));
             VariantClear(&read[0]);
             VariantClear(&read[1]);
             return outcome;
         },
         nullptr, nullptr},
        {"DeviceX509CertProvider::GetDeviceUUID", kEachAllocation,
         [&] {
             wchar_t uuid[64] = {};
             DWORD length = 0;
             return Gave(cert->GetDeviceUUID(uuid, 64, &length));
         },
         nullptr, nullptr},
        // Without a result: the dump is written whole or not at all.
        {"IPPProvider::WritePrinterAttributesResponse", kEachAllocation,
         [&] {
             provider->WritePrinterAttributesResponse(&attributes, &dumpPath);
             // Reading the dump back is the test's own work and needs memory, so it is kept clear
             // of the armed failure.
             const AllocationFault::Paused callersOwn;
             const std::string text = FileText(dumpPath);
             // The closing line alone could follow a dump that lacks an entry, so one of the
             // attributes is looked for as well. The before step deletes the file, so an older
             // dump cannot pass for this one.
             return Outcome{text.find("End of Get-Printer-Attribute-Response") != std::string::npos &&
                            text.find("printer-location = the second floor") != std::string::npos};
         },
         [&] { DeleteFileA(dumpPath.c_str()); }, nullptr, Expect::NoMore},
        // A collection or map given what it cannot file gives it back (the map's reference, the item).
        {"DataMapSpecCollection::AddDataMapSpec", kEachAllocation,
         [&] {
             Kaltrix::DataMapSpec* map = nullptr;
             {
                 const AllocationFault::Paused callersOwn;
                 // Made while failures are paused, so the failure falls on filing the map and not
                 // on creating it. This local hides the outer map, which belongs to the next row.
                 map = Kaltrix::DataMapSpec::CreateDataMapSpec(Kaltrix::DataMapType_OID);
             }
             specs->AddDataMapSpec(map);
             // The collection was empty before the call, so a count of 1 can only be this map. The
             // count is tested first; when filing failed, the map has been given back and its
             // pointer is not looked up.
             return Outcome{specs->GetCount() == 1 && specs->GetDataMapSpec(0) == map};
         },
         [&] {
             // An empty collection for each call. The old one goes as the new one comes, which
             // keeps the number of live objects level with the baseline.
             specs->Dispose();
             specs = Kaltrix::DataMapSpecCollection::CreateDataMapSpecCollection();
         },
         nullptr, Expect::NoMore},
        {"DataMapSpec::AddDataItemSpec", kEachAllocation,
         [&] {
             Kaltrix::KlxDataItem* item = nullptr;
             {
                 const AllocationFault::Paused callersOwn;
                 item = new Kaltrix::DataItemSpec(L"Model", false, L"P", 600, L"text");
             }
             map->AddDataItemSpec(L"a name longer than any short text", item);
             // The lookup is the test's own check and may need memory for the long name, so it
             // runs paused.
             const AllocationFault::Paused callersOwn;
             return Outcome{map->SizeOf() == 1 &&
                            map->GetDataItemSpec(L"a name longer than any short text") == item};
         },
         [&] {
             // Replaces the map just as the row before replaces its collection, so SizeOf() == 1
             // can only mean the item added by this call.
             map->Dispose();
             map = Kaltrix::DataMapSpec::CreateDataMapSpec();
         },
         nullptr, Expect::NoMore},
        // The response object's setters have no result: one that runs out of memory keeps what it had.
        {"IPPResponseBase::SetJobURI", kEachAllocation,
         [&] {
             response->SetJobURI(kJobUri);
             const char* uri = response->GetJobURI();
             const bool done = uri && std::strcmp(uri, kJobUri) == 0;
             if (!done) {
                 // The before step cleared the URI, so the value from before the call is null.
                 // Anything else here would be a half-written text or one left from an earlier
                 // call.
                 EXPECT_EQ(uri, nullptr) << "the value it had";
             }
             return Outcome{done};
         },
         [&] { response->SetJobURI(nullptr); }, nullptr, Expect::NoMore},
        {"IPPResponseBase::SetDestinationStatuses", kEachAllocation,
         [&] {
             char first[] = "ipp://127.0.0.1/ipp/print/first-destination";
             char second[] = "ipp://127.0.0.1/ipp/print/second-destination";
             Kaltrix::DestinationStatus records[] = {{first, 3, 1}, {second, -1, 2}};
             const int count = 2;
             // The records and their texts are locals of this lambda, and the response is read
             // back while they still exist.
             response->SetDestinationStatuses(records, &count);
             const Kaltrix::DestinationStatus* kept = response->GetDestinationStatuses();
             // The second record is the one compared, so a copy that stopped after the first does
             // not count as done.
             const bool done = response->GetNumberOfDestinationStatuses() == 2 && kept &&
                               std::strcmp(kept[1].destinationUri, second) == 0;
             if (!done) {
                 // The setter must keep the old records as a whole: the before step left none, so
                 // a failed call has to show 0 and never 1.
                 EXPECT_EQ(response->GetNumberOfDestinationStatuses(), 0) << "the records it had";
             }
             return Outcome{done};
         },
         [&] {
             // A count of 0 takes the records of the last call away, which makes 0 the known state
             // that the call starts from.
             const int none = 0;
             response->SetDestinationStatuses(nullptr, &none);
         },
         nullptr, Expect::NoMore},
        // Its answer is an int: the challenge's description is copied into the caller's buffer.
        {"IPPProvider::GetAuthSchemeError", kEachAllocation,
         [&] {
             wchar_t description[64] = {};
             DWORD length = 0;
             const int error = provider->GetAuthSchemeError(description, 64, &length);
             const AllocationFault::Paused callersOwn;
             // The row takes 2 as the answer to "invalid_token" and wants the description with it.
             // Since it expects Nothing, a failed allocation may spoil neither of them.
             return Outcome{error == 2 && std::wstring(description) == L"the token has gone"};
         },
         [&] {
             // ValidateJob is answered with the 401, so it gives E_FAIL and the provider has a
             // challenge to report. This is done again before each call, so no call depends on
             // what the last one left.
             On(kValidateJob, challenge);
             ASSERT_EQ(provider->ValidateJob(request.get(), response.get()), E_FAIL);
         },
         nullptr, Expect::Nothing},
    };
    // The rows run in order on the same provider, request and response; a row that leaves a stream
    // open would disturb the ones behind it.
    for (const MethodRow& row : rows) {
        Sweep(row.operation, row.injection, row.expected, row.call, row.before, row.after);
    }
    DeleteFileA(dumpPath.c_str());
    collection->Dispose();
    cache->Dispose();
    kdxm->Dispose();
    ws->Dispose();
    oid->Dispose();
    cert->Dispose();
    // The before steps have replaced both objects many times. The lambdas hold the variables by
    // reference, so these are the last ones made and the only ones still to be given back.
    specs->Dispose();
    map->Dispose();
}

} // namespace

namespace {

// A collection made through the host's registry cache ties the cache to its device first; when that
// runs out of memory the cache stays on the device it had, whole: serial number, protocol and values.
TEST_F(Boundary, ARegistryCacheThatRunsOutOfMemoryWhileTiedToADeviceStaysOnTheDeviceItHad)
{
    const std::wstring first = L"first-device-serial-0001";
    const std::wstring second = L"second-device-serial-0002";
    auto cache = TarnUtils::CDisposableRef<Kaltrix::RegCacheProvider>::Adopt(
        Kaltrix::RegCacheProvider::Create(L"SOFTWARE\\KaltBoundaryCacheTest"));
    ASSERT_TRUE(cache);
    Kaltrix::ValueMap values;
    // Puts the cache back on the first device, with an empty map to fill. It also serves as the
    // sweep's before step, so each attempt to move to the second device starts from the same
    // state.
    const auto tieToFirst = [&] {
        values.clear();
        cache->PopulateFromRegistry(nullptr, &values, first, L"OID");
    };
    // Tied once ahead of the sweep, so the baselines of the first round are already those of a
    // cache that has a device.
    tieToFirst();
    Sweep(
        "RegCacheProvider::PopulateFromRegistry of another device", kEachAllocation, Expect::OutOfMemory,
        [&] {
            Kaltrix::ValueMap other;
            try {
                // This method reports a lack of memory by an exception, not by a result, so the
                // lambda turns std::bad_alloc into the E_OUTOFMEMORY that Sweep compares. Any
                // other exception would leave the sweep and fail the test.
                cache->PopulateFromRegistry(nullptr, &other, second, L"IPP");
            } catch (const std::bad_alloc&) {
                const AllocationFault::Paused spare;
                // Both must still be the old values: a new serial number beside the old protocol
                // would mean that the move was left half done.
                EXPECT_EQ(cache->GetSerialNumber(), first);
                EXPECT_EQ(cache->GetProtocol(), L"OID");
                return Outcome{false, E_OUTOFMEMORY};
            }
            return Outcome{true};
        },
        tieToFirst);
}

} // namespace
