#include "CertTest.h"

#include <comdef.h>
#include <cstdio>
#include <utility>

namespace CertTest {

namespace {

constexpr ULONGLONG kTicksPerDay = 24ULL * 60 * 60 * 10000000;

SYSTEMTIME DaysFromNow(int days)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(days)) * kTicksPerDay;
    FILETIME shifted{t.LowPart, t.HighPart};
    SYSTEMTIME out{};
    FileTimeToSystemTime(&shifted, &out);
    return out;
}

} // namespace

Win32::CertContext MakeCertificate(const wchar_t* subject, int startDays, int endDays)
{
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
        ADD_FAILURE() << "no key provider: " << GetLastError();
        return {};
    }
    HCRYPTKEY key = 0;
    Win32::CertContext made;
    BYTE name[256];
    DWORD nameSize = sizeof(name);
    const std::wstring x500 = std::wstring(L"CN=") + subject;
    if (CryptGenKey(provider, AT_SIGNATURE, 1024u << 16, &key) &&
        CertStrToNameW(X509_ASN_ENCODING, x500.c_str(), CERT_X500_NAME_STR, nullptr, name, &nameSize,
                       nullptr)) {
        CERT_NAME_BLOB subjectBlob{nameSize, name};
        SYSTEMTIME start = DaysFromNow(startDays);
        SYSTEMTIME end = DaysFromNow(endDays);
        made = Win32::CertContext(CertCreateSelfSignCertificate(provider, &subjectBlob,
                                                                CERT_CREATE_SELFSIGN_NO_KEY_INFO, nullptr,
                                                                nullptr, &start, &end, nullptr));
    }
    EXPECT_TRUE(made) << "no certificate: " << GetLastError();
    if (key) {
        CryptDestroyKey(key);
    }
    CryptReleaseContext(provider, 0);
    return made;
}

Bytes Encoded(PCCERT_CONTEXT certificate)
{
    return Bytes(certificate->pbCertEncoded, certificate->pbCertEncoded + certificate->cbCertEncoded);
}

Bytes Sha1(const Bytes& encoded)
{
    Bytes hash(20);
    DWORD size = static_cast<DWORD>(hash.size());
    EXPECT_TRUE(CryptHashCertificate(0, CALG_SHA1, 0, encoded.data(), static_cast<DWORD>(encoded.size()),
                                     hash.data(), &size));
    hash.resize(size);
    return hash;
}

std::string Hex(const Bytes& bytes)
{
    std::string out;
    for (BYTE b : bytes) {
        char two[4];
        std::snprintf(two, sizeof(two), "%02X ", b);
        out += two;
    }
    return out;
}

DeviceTest::DeviceTest() : store_(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr))
{
    const Win32::CertContext made = MakeCertificate(L"printer.test");
    if (!made ||
        !CertAddCertificateContextToStore(store_, made.Get(), CERT_STORE_ADD_ALWAYS, certificate_.Put())) {
        ADD_FAILURE() << "the device certificate could not be stored";
        return;
    }
    CERT_CHAIN_PARA parameters{};
    parameters.cbSize = sizeof(parameters);
    EXPECT_TRUE(CertGetCertificateChain(nullptr, certificate_.Get(), nullptr, store_, &parameters, 0, nullptr,
                                        chain_.Put()));
    device_.SetCertificateChain(chain_.Get());
}

DeviceTest::~DeviceTest()
{
    device_.SetCertificateChain(nullptr);
    chain_.Reset();
    certificate_.Reset();
    if (store_) {
        CertCloseStore(store_, 0);
    }
}

void DeviceTest::TearDown()
{
    EXPECT_EQ(device_.LiveRequests(), 0) << "a request was not given back";
    EXPECT_EQ(device_.AddressReferences(), 1) << "the address was counted";
}

bool DeviceTest::StoreClosesClean()
{
    device_.SetCertificateChain(nullptr);
    chain_.Reset();
    certificate_.Reset();
    const BOOL closed = CertCloseStore(std::exchange(store_, nullptr), CERT_CLOSE_STORE_CHECK_FLAG);
    return closed == TRUE;
}

namespace {

UuidScript* g_script = nullptr;

// Answers GetValue from the script; every other operation is not wanted here.
class ScriptedIPPProvider : public Kaltrix::IPPProvider
{
public:
    explicit ScriptedIPPProvider(UuidScript& script) : script_(script) { ++script_.liveReferences; }

    long AddRef() override
    {
        ++script_.liveReferences;
        return ++refs_;
    }
    long AddRefAlias() override { return AddRef(); }
    long Dispose() override
    {
        --script_.liveReferences;
        const long n = --refs_;
        if (n == 0) {
            delete this;
        }
        return n;
    }
    long DisposeAlias() override { return Dispose(); }

    HRESULT GetValue(const char* name, VARIANT* value, int cacheOnly) override
    {
        script_.reads.emplace_back(name ? name : "");
        script_.cacheOnly.push_back(cacheOnly);
        if (FAILED(script_.raise)) {
            throw _com_error(script_.raise);
        }
        if (script_.withText) {
            value->vt = VT_BSTR;
            value->bstrVal = SysAllocStringLen(script_.text.data(), static_cast<UINT>(script_.text.size()));
        } else {
            value->vt = VT_I4;
            value->lVal = 7;
        }
        return script_.result;
    }
    DWORD GetWinErrorCode() override { return script_.winError; }

    HRESULT GetIPPValue(const char*, int, VARIANT*, const char*, const char*, DWORD, int,
                        const char*) override
    {
        return Unwanted();
    }
    HRESULT PrintUri(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*) override { return Unwanted(); }
    HRESULT SendURI(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*) override { return Unwanted(); }
    HRESULT CreateJob(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*) override { return Unwanted(); }
    HRESULT ValidateJob(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*) override { return Unwanted(); }
    HRESULT GetPrinterAttributes(Kaltrix::Address*, const char*, bool, const char*, const char*, DWORD,
                                 std::string*) override
    {
        return Unwanted();
    }
    HRESULT SendDocument(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*, const BYTE*, int) override
    {
        return Unwanted();
    }
    HRESULT SendDocumentWrite(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*, const BYTE*, int) override
    {
        return Unwanted();
    }
    HRESULT CancelJob(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*) override { return Unwanted(); }
    HRESULT PrintJob(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*, const BYTE*, int, bool) override
    {
        return Unwanted();
    }
    HRESULT PrintJobWrite(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*, const BYTE*, int) override
    {
        return Unwanted();
    }
    HRESULT GetJobAttributes(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*) override
    {
        return Unwanted();
    }
    HRESULT GetJobsOnPrinter(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*, bool) override
    {
        return Unwanted();
    }
    void SetWinHttpTimeOuts(DWORD, DWORD, DWORD) override { Unwanted(); }
    void SetWinErrorCode(DWORD) override { Unwanted(); }
    void WritePrinterAttributesResponse(Kaltrix::IPPAttributeMap*, std::string*) override { Unwanted(); }
    HRESULT RequestAuthorization(Kaltrix::IPPRequestBase*, Kaltrix::IPPResponseBase*) override
    {
        return Unwanted();
    }
    int GetExpectedAuthScheme() override { return Unwanted(); }
    int GetAuthSchemeError(wchar_t*, DWORD, DWORD*) override { return Unwanted(); }

private:
    static HRESULT Unwanted()
    {
        ADD_FAILURE() << "the certificate provider called an IPP operation it has no use for";
        return E_NOTIMPL;
    }

    UuidScript& script_;
    long refs_ = 1;
};

Kaltrix::IPPProvider* MakeScripted(Kaltrix::Address* address, const char* resource, const char* language,
                                   const char* attributes)
{
    UuidScript& script = *g_script;
    ++script.creations;
    script.creationAddress = address;
    script.creationArguments.push_back(std::string(resource) + "|" + language + "|" + attributes);
    if (!script.create) {
        SetLastError(script.creationError);
        return nullptr;
    }
    return new ScriptedIPPProvider(script);
}

} // namespace

Provider MakeUuidProvider(Kaltrix::Address* address, UuidScript& script)
{
    g_script = &script;
    return Provider(Kaltrix::DeviceX509CertProviderImpl::Create(address, MakeScripted));
}

} // namespace CertTest
