// OID data maps and single requests against the SNMP agent.
#include "DeviceSupport.h"

namespace DeviceTest {
namespace {

const wchar_t kOidMap[] =
    L"<DataMaps><OIDDataMap>"
    L"<DataItem Name=\"Model\" Prefix=\"S\" OID=\"1.3.6.1.2.1.25.3.2.1.3.1\" LifeSpan=\"600\"/>"
    L"<DataItem Name=\"Level1\" Prefix=\"S\" OID=\"1.3.6.1.2.1.43.11.1.1.9.1.1\" GroupID=\"levels\"/>"
    L"<DataItem Name=\"Level2\" Prefix=\"S\" OID=\"1.3.6.1.2.1.43.11.1.1.9.1.2\" GroupID=\"levels\"/>"
    L"<DataItem Name=\"Name\" Prefix=\"S\" OID=\"1.3.6.1.2.1.43.11.1.1.6.1.1\" GroupID=\"levels\"/>"
    L"<NextDataItem Name=\"Supplies\" Prefix=\"S\" OID=\"1.3.6.1.2.1.43.11.1.1.6.1.1\" Count=\"3\"/>"
    L"<NextDataItem Name=\"All\" Prefix=\"S\" OID=\"1.3.6.1.2.1.43.11.1.1.6.1.1\" UntilEnd=\"true\"/>"
    L"<GetDataItems Name=\"Levels\" Prefix=\"S\" OID=\"1.3.6.1.2.1.43.11.1.1.9.1.N\" N=\"1\" "
    L"UntilEnd=\"true\"/>"
    L"</OIDDataMap></DataMaps>";

TEST(Snmp, ReadsValuesGroupsAndBothWalksThroughAnOidMap)
{
    auto address = Address();
    auto collection = Collect(address.Get(), kOidMap);
    ASSERT_TRUE(collection);
    const struct
    {
        const wchar_t* key;
        const wchar_t* text;
    } cases[] = {
        {L"S:Model", kPrinterModel},
        {L"S:Level1", L"80,60,Black Toner"}, // the group in name order: Level1, Level2, Name
        {L"S:Supplies.000", L"Black Toner"},
        {L"S:Supplies.003", L"Yellow Toner"},
        {L"S:Levels.000", L"80"},
        {L"S:Levels.003", L"20"},
    };
    for (const auto& c : cases) {
        const Read read = ReadValue(collection.Get(), c.key);
        EXPECT_EQ(read.result, S_OK) << c.key;
        EXPECT_EQ(read.text, c.text) << c.key;
    }
    EXPECT_TRUE(FAILED(ReadValue(collection.Get(), L"S:Levels.004").result))
        << "past the template walk's end";
    // The get-next walk follows the agent past the table into the levels, and its result is the
    // failure that ended it (the end of the agent's values); what it read stays in the value map.
    EXPECT_EQ(ReadValue(collection.Get(), L"S:All.007").result, HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(ReadValue(collection.Get(), L"S:All.007").text, L"20");
    EXPECT_TRUE(FAILED(ReadValue(collection.Get(), L"S:All.008").result))
        << "past the end of the agent's values";
}

TEST(Snmp, WritesThroughASingleRequestAndReadsTheValueBack)
{
    auto address = Address();
    const wchar_t request[] = L"<DataMaps><OIDDataMap><DataItem Name=\"Reset\" "
                              L"OID=\"1.3.6.1.2.1.43.5.1.1.3.1\"/></OIDDataMap></DataMaps>";
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_INT;
    value.intVal = 5;
    ASSERT_EQ(SetValueFromSingleRequest(address.Get(), request, &value), S_OK);
    VariantInit(&value);
    ASSERT_EQ(GetValueFromSingleRequest(address.Get(), request, &value), S_OK);
    EXPECT_EQ(Text(&value), L"5");
    VariantClear(&value);
    value.vt = VT_INT;
    value.intVal = 3;
    EXPECT_EQ(SetValueFromSingleRequest(address.Get(), request, &value), S_OK);
}

TEST(Snmp, FallsBackFromAnIppMapToAnOidMapWhenThePrinterPortIsClosed)
{
    auto address = Address(kSnmpOnly);
    const std::wstring document =
        L"<DataMaps><IPPDataMap><DataItem Name=\"Model\" Prefix=\"D\" "
        L"AttributeID=\"printer-make-and-model\"/>"
        L"</IPPDataMap><OIDDataMap><DataItem Name=\"Model\" Prefix=\"D\" OID=\"1.3.6.1.2.1.25.3.2.1.3.1\"/>"
        L"</OIDDataMap></DataMaps>";
    auto collection = Collect(address.Get(), document);
    ASSERT_TRUE(collection);
    EXPECT_EQ(ReadValue(collection.Get(), L"D:Model").text, kPrinterModel);
}

} // namespace
} // namespace DeviceTest
