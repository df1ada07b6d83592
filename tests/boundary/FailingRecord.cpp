/*
 * Builds VARIANTs holding a four-byte record whose IRecordInfo can be told to fail one size query
 * with E_OUTOFMEMORY. Every value from Make shares one static Info object, so its reference count
 * doubles as a leak counter. A test arms the countdown with FailCopyAt, runs the code that copies
 * values, then calls Disarm to learn whether the failure fired.
 */
#include "FailingRecord.h"

#include <atomic>
#include <cstring>

namespace FailingRecord {

namespace {

std::atomic<long> g_countdown{0};
std::atomic<bool> g_happened{false};

class Info final : public IRecordInfo
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IRecordInfo) {
            *out = static_cast<IRecordInfo*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
    // Reaching zero frees nothing, because the object has static storage; the count serves only
    // for bookkeeping.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }

    HRESULT STDMETHODCALLTYPE RecordInit(PVOID record) override
    {
        std::memset(record, 0, 4);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RecordClear(PVOID) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RecordCopy(PVOID from, PVOID to) override
    {
        std::memcpy(to, from, 4);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetGuid(GUID* guid) override
    {
        *guid = GUID{};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override
    {
        *name = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSize(ULONG* size) override
    {
        // Zero means disarmed, so the decrement is skipped and the countdown stays at zero. With a
        // count of 2, the first call goes 2 to 1 and succeeds, the second reaches 0 and fails, and
        // later calls succeed again.
        if (g_countdown.load() != 0 && --g_countdown == 0) {
            g_happened = true;
            return E_OUTOFMEMORY;
        }
        *size = 4;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(ITypeInfo** info) override
    {
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetField(PVOID, LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFieldNoCopy(PVOID, LPCOLESTR, VARIANT*, PVOID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutField(ULONG, PVOID, LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PutFieldNoCopy(ULONG, PVOID, LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFieldNames(ULONG*, BSTR*) override { return E_NOTIMPL; }
    BOOL STDMETHODCALLTYPE IsMatchingType(IRecordInfo* other) override { return other == this; }
    PVOID STDMETHODCALLTYPE RecordCreate() override
    {
        return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 4);
    }
    HRESULT STDMETHODCALLTYPE RecordCreateCopy(PVOID from, PVOID* to) override
    {
        *to = RecordCreate();
        return *to ? RecordCopy(from, *to) : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE RecordDestroy(PVOID record) override
    {
        HeapFree(GetProcessHeap(), 0, record);
        return S_OK;
    }

    // Starts at one for the static object itself, which ValuesAlive subtracts.
    std::atomic<long> references{1};
};

Info g_info;

} // namespace

void Make(VARIANT* value)
{
    VariantInit(value);
    value->vt = VT_RECORD;
    value->pvRecord = g_info.RecordCreate();
    value->pRecInfo = &g_info;
    // Balances the Release made when the VARIANT is cleared.
    g_info.AddRef();
}

void FailCopyAt(long count)
{
    g_happened = false;
    g_countdown = count;
}

bool Disarm()
{
    // Stops a countdown that has not run out from failing a later, unrelated size query.
    g_countdown = 0;
    return g_happened.exchange(false);
}

long ValuesAlive()
{
    // Counts every outstanding reference, including those taken through QueryInterface: after two
    // Make calls the count is 3 and the result 2.
    return g_info.references.load() - 1;
}

} // namespace FailingRecord
