// IEEE 1284 device IDs: items read as written and looked up by their exact key.
#include "src/Wire/DeviceId.h"
#include <gtest/gtest.h>

namespace {

// The value of key in id, or "<none>".
std::wstring Find(std::wstring_view id, std::wstring_view key)
{
    const std::optional<std::wstring_view> value = Wire::FindDeviceIdItem(Wire::ReadDeviceId(id), key);
    return value ? std::wstring(*value) : L"<none>";
}

TEST(DeviceId, FindsTheValueOfAnExactKey)
{
    const wchar_t* const id = L"MFG:Example;CMD:PCL,PDF;MDL:X1;";
    const struct
    {
        const wchar_t* id;
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {id, L"CMD", L"PCL,PDF"},
        {id, L"MFG", L"Example"},
        {id, L"MDL", L"X1"},
        {id, L"cmd", L"<none>"},
        {id, L"CM", L"<none>"},
        {id, L"", L"<none>"},
        {L"MFG:Example;MDL:X1", L"MDL", L"X1"},
        {L"DES:Office: colour;CLS:PRINTER;", L"DES", L"Office: colour"},
        {L"MFG:;MDL:X1;", L"MFG", L""},
        {L"MFG:A;MFG:B;", L"MFG", L"A"},
        {L":anonymous;", L"", L"anonymous"},
        // A piece without ":" is no item and does not run into the next key.
        {L"MFG:A;junk;CMD:B;", L"CMD", L"B"},
        {L"MFG:A;junk;CMD:B;", L"junk;CMD", L"<none>"},
        // Nothing is trimmed.
        {L"MFG:A; CMD:B ;", L"CMD", L"<none>"},
        {L"MFG:A; CMD:B ;", L" CMD", L"B "},
        {L"MANUFACTURER:ACME;COMMAND SET:PCL;", L"COMMAND SET", L"PCL"},
        {L"", L"MFG", L"<none>"},
        {L";;;", L"MFG", L"<none>"},
        {L"MFG", L"MFG", L"<none>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Find(c.id, c.key), c.value) << c.id << L" / " << c.key;
    }
}

TEST(DeviceId, ReadsItemsInTheOrderWritten)
{
    const std::vector<Wire::DeviceIdItem> items = Wire::ReadDeviceId(L"MFG:A;x;CMD:B:C;;MDL:");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].key, L"MFG");
    EXPECT_EQ(items[1].value, L"B:C");
    EXPECT_EQ(items[2].key, L"MDL");
    EXPECT_EQ(items[2].value, L"");
}

TEST(DeviceId, ReadsTextsOfAnyLengthAndShape)
{
    const std::wstring longValue(300000, L':');
    EXPECT_EQ(Find(L"K:" + longValue, L"K"), longValue);
    std::wstring many;
    for (int i = 0; i < 50000; ++i) {
        many += L"K" + std::to_wstring(i) + L":" + std::to_wstring(i) + L";";
    }
    EXPECT_EQ(Find(many, L"K49999"), L"49999");
    EXPECT_TRUE(Wire::ReadDeviceId(std::wstring(100000, L';')).empty());
    EXPECT_EQ(Wire::ReadDeviceId(std::wstring(100000, L':')).size(), 1u);
}

} // namespace
