// The printer UUID: read through an IPP print provider made on first need, copied out only with room
// for its terminator, and the creation's failures as the caller sees them.
#include "CertTest.h"

using namespace CertTest;

namespace {

constexpr wchar_t kUuid[] = L"4e1a9c2f-53b7-4d0e-9a61-0c8f2b7d3e15"; // 36 characters

struct CapacityCase
{
    const char* name;
    bool withBuffer;
    DWORD capacity;
    HRESULT result;
    const wchar_t* copied; // what the buffer holds afterwards
};

TEST(Uuid, TheTextIsCopiedOnlyWithRoomForItsTerminator)
{
    const CapacityCase cases[] = {
        {"too small", true, 10, E_FAIL, L"untouched"},
        {"no room for the terminator", true, 36, E_FAIL, L"untouched"},
        {"room for all", true, 37, S_OK, kUuid},
        {"length query", false, 37, E_FAIL, L"untouched"},
        {"length query, too small", false, 0, E_FAIL, L"untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost::FakeDevice device;
        UuidScript script;
        script.text = kUuid;
        Provider provider = MakeUuidProvider(device.Address(), script);
        wchar_t buffer[64] = L"untouched";
        DWORD length = 99;
        EXPECT_EQ(provider->GetDeviceUUID(c.withBuffer ? buffer : nullptr, c.capacity, &length), c.result);
        EXPECT_EQ(length, 36u);
        EXPECT_STREQ(buffer, c.copied);
    }
}

TEST(Uuid, TheIPPProviderIsMadeOnceAskedForTheUuidAndReleasedWithTheProvider)
{
    FakeHost::FakeDevice device;
    UuidScript script;
    script.text = kUuid;
    Provider provider = MakeUuidProvider(device.Address(), script);
    EXPECT_EQ(script.creations, 0) << "nothing is made before it is needed";
    wchar_t buffer[37] = {};
    DWORD length = 0;
    EXPECT_EQ(provider->GetDeviceUUID(buffer, 37, &length), S_OK);
    EXPECT_EQ(provider->GetDeviceUUID(buffer, 37, &length), S_OK);
    EXPECT_EQ(script.creations, 1);
    EXPECT_EQ(script.creationAddress, device.Address());
    EXPECT_EQ(script.creationArguments, std::vector<std::string>{"/ipp/printer|en|printer-uuid"});
    EXPECT_EQ(script.reads, (std::vector<std::string>{"printer-uuid", "printer-uuid"}));
    EXPECT_EQ(script.cacheOnly, (std::vector<int>{0, 0})) << "each read may ask the printer";
    EXPECT_EQ(script.liveReferences, 1);
    provider.reset();
    EXPECT_EQ(script.liveReferences, 0);
    EXPECT_EQ(device.RequestsMade(), 0) << "the UUID needs no TLS request of the provider's own";
    EXPECT_EQ(device.AddressReferences(), 1);
}

struct ValueCase
{
    const char* name;
    HRESULT result;
    bool withText;
    const wchar_t* text;
    DWORD length;   // afterwards
    DWORD winError; // GetWinErrorCode afterwards
};

TEST(Uuid, AnswersThatAreNoTextFailAndAFailedReadKeepsTheProvidersCode)
{
    const ValueCase cases[] = {
        {"empty text", S_OK, true, L"", 0, 0},
        {"an integer", S_OK, false, L"", 99, 0},
        {"read failed", E_FAIL, true, L"", 99, 404},
        {"S_FALSE is no failure", S_FALSE, true, kUuid, 36, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost::FakeDevice device;
        UuidScript script;
        script.result = c.result;
        script.withText = c.withText;
        script.text = c.text;
        script.winError = c.result == E_FAIL ? 404 : 0;
        Provider provider = MakeUuidProvider(device.Address(), script);
        wchar_t buffer[64] = {};
        DWORD length = 99;
        EXPECT_EQ(provider->GetDeviceUUID(buffer, 64, &length), c.result == S_FALSE ? S_OK : E_FAIL);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(provider->GetWinErrorCode(), c.winError);
    }
}

// A COM error raised by a read becomes a result: E_OUTOFMEMORY when memory ran out, else E_FAIL.
TEST(Uuid, ARaisedComErrorBecomesAResultAndTheProviderStaysUsable)
{
    const struct
    {
        HRESULT raised;
        HRESULT result;
    } cases[] = {{E_OUTOFMEMORY, E_OUTOFMEMORY}, {DISP_E_TYPEMISMATCH, E_FAIL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raised);
        FakeHost::FakeDevice device;
        UuidScript script;
        script.raise = c.raised;
        script.text = kUuid;
        Provider provider = MakeUuidProvider(device.Address(), script);
        wchar_t buffer[64] = L"untouched";
        DWORD length = 99;
        HRESULT result = S_OK;
        EXPECT_NO_THROW(result = provider->GetDeviceUUID(buffer, 64, &length));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(length, 99u);
        EXPECT_STREQ(buffer, L"untouched");
        script.raise = S_OK;
        EXPECT_EQ(provider->GetDeviceUUID(buffer, 64, &length), S_OK);
        EXPECT_EQ(script.creations, 1);
    }
}

struct CreationCase
{
    DWORD lastError;
    DWORD winError;
};

TEST(Uuid, AFailedCreationIsReportedAsTheCallersCodeAndTriedAgain)
{
    const CreationCase cases[] = {
        {403, 0x80190193},        {404, 0x80190194}, {503, 0x801901F7}, {0x20000001, 0x80190194},
        {0x20000009, 0x80190194}, {0x20000002, 321}, {12029, 12029},    {401, 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastError);
        FakeHost::FakeDevice device;
        UuidScript script;
        script.create = false;
        script.creationError = c.lastError;
        Provider provider = MakeUuidProvider(device.Address(), script);
        wchar_t buffer[64] = L"untouched";
        DWORD length = 99;
        EXPECT_EQ(provider->GetDeviceUUID(buffer, 64, &length), E_FAIL);
        EXPECT_EQ(provider->GetWinErrorCode(), c.winError);
        EXPECT_EQ(length, 99u);
        script.create = true;
        script.text = kUuid;
        EXPECT_EQ(provider->GetDeviceUUID(buffer, 64, &length), S_OK);
        EXPECT_EQ(script.creations, 2);
    }
}

TEST(Uuid, ANullLengthFailsBeforeAnythingIsMade)
{
    FakeHost::FakeDevice device;
    UuidScript script;
    script.text = kUuid;
    Provider provider = MakeUuidProvider(device.Address(), script);
    wchar_t buffer[64] = {};
    EXPECT_EQ(provider->GetDeviceUUID(buffer, 64, nullptr), E_FAIL);
    EXPECT_EQ(script.creations, 0);
}

} // namespace
