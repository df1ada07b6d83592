// The export table of kaltdm32.dll, by name: what a host links against is there, with C linkage for
// the plain functions and with the special members, virtual tables and type information of the
// classes; nothing of the library's inner classes or of the C++ runtime is. The program is built at
// both widths, so each width's table is read.
#include "support/ProductLibrary.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const char* const kFunctions[] = {"CreateDataCollectionFromFile",
                                  "CreateDataCollectionFromXML",
                                  "CreateDataCollectionFromDOM",
                                  "CreateDataCollectionFromDataMapSpecsCollection",
                                  "GetValueFromSingleRequest",
                                  "SetValueFromSingleRequest",
                                  "CreateKDXMProvider",
                                  "CreateWSProvider",
                                  "CreateOIDProvider",
                                  "CreateRegCacheProvider",
                                  "CreatePrintDataCacheProvider",
                                  "CreateIPPProvider",
                                  "CreateIPPProvider2",
                                  "CreateIPPPrintProvider",
                                  "CreateIPPFaxProvider",
                                  "CreateSecureIPPPrintProvider",
                                  "CreateSecureIPPFaxProvider",
                                  "CreateIPPRequest",
                                  "CreateIPPResponse",
                                  "CreateDeviceX509CertProvider",
                                  "GetDeviceLocaleStrings",
                                  "GetDeviceLocaleStringsCollection",
                                  "GetMediaTypesList",
                                  "GetMediaTypesString",
                                  "GetPrinterStringsUri",
                                  "GetDeviceIDStringItem",
                                  "GetIPPPrinterAttributeValue",
                                  "DisposeSStringBuffer",
                                  "DisposeStringBuffer",
                                  "DisposeStringCollection",
                                  "DisposeMediaTypesList",
                                  "DisposeMediaTypesString",
                                  "DisposePrinterStringsUri",
                                  "DisposeDeviceIDStringItem"};

// The classes that hosts derive from or hold: the host interfaces and the two service interfaces.
const char* const kInterfaceClasses[] = {
    "Address",  "HTTPRequest",    "HTTPResponse",      "MIBConnection", "Stream",
    "Notifier", "TarnNetAddress", "TarnHTTPRequestEx", "IPPProvider",   "DeviceX509CertProvider"};

struct DataModelClass
{
    const char* name;
    const char* creation; // the static creation function, or nullptr
};

const DataModelClass kDataModelClasses[] = {
    {"KlxDataItem", nullptr},
    {"DataItemSpec", nullptr},
    {"XMLDataItemSpec", "CreateXMLDataItem"},
    {"OIDDataItemSpec", "CreateOIDDataItemSpec"},
    {"NextOIDDataItemSpec", "CreateNextOidDataItemSpec"},
    {"OIDGetDataItemsSpec", "CreateOIDGetDataItemsSpec"},
    {"IPPDataItemSpec", "CreateIPPDataItemSpec"},
    {"StaticDataItemSpec", "CreateStaticDataItemSpec"},
    {"DataMapSpec", "CreateDataMapSpec"},
    {"DataMapSpecCollection", "CreateDataMapSpecCollection"},
};

std::string Length(const std::string& name)
{
    return std::to_string(name.size()) + name;
}

// The nested name of a member of a class of ours, without its parameters.
std::string Member(const std::string& className, const std::string& member)
{
    return "_ZN7Kaltrix" + Length(className) + member;
}

std::vector<std::string> VirtualTableAndTypeInformation(const std::string& className)
{
    const std::string name = "N7Kaltrix" + Length(className) + "E";
    return {"_ZTV" + name, "_ZTI" + name};
}

class ExportTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(library_) << "kaltdm32.dll not found beside the program: " << GetLastError();
        names_ = library_.ExportedNames();
        ASSERT_FALSE(names_.empty());
    }

    void ExpectExported(const std::vector<std::string>& symbols) const
    {
        for (const std::string& symbol : symbols) {
            EXPECT_EQ(names_.count(symbol), 1u) << symbol << " is not exported";
        }
    }

    ProductLibrary::Loaded library_;
    std::set<std::string> names_;
};

TEST_F(ExportTable, EveryPlainFunctionIsExportedUndecorated)
{
    for (const char* name : kFunctions) {
        EXPECT_EQ(names_.count(name), 1u) << name << " is not exported by its plain name";
    }
}

TEST_F(ExportTable, InterfaceClassesExportTheirSpecialMembersVirtualTablesAndTypeInformation)
{
    for (const char* className : kInterfaceClasses) {
        ExpectExported({Member(className, "C1Ev"), Member(className, "C2Ev"), Member(className, "C1ERKS0_"),
                        Member(className, "aSERKS0_"), Member(className, "D1Ev"), Member(className, "D0Ev")});
        ExpectExported(VirtualTableAndTypeInformation(className));
    }
}

TEST_F(ExportTable, DataModelClassesExportTheirMembersVirtualTablesAndCreationFunctions)
{
    for (const DataModelClass& c : kDataModelClasses) {
        ExpectExported({Member(c.name, "C1Ev"), Member(c.name, "D1Ev")});
        ExpectExported(VirtualTableAndTypeInformation(c.name));
        if (c.creation) {
            const std::string creation = Member(c.name, Length(c.creation));
            ExpectExported({creation + "Ev", creation + "EP11IXMLDOMNode"});
        }
    }
    ExpectExported({"_ZNK7Kaltrix11KlxDataItem12ConvertValueE10tagVARIANT",
                    "_ZN7Kaltrix11DataMapSpec17CreateDataMapSpecENS_15DataMapTypeEnumE"});
}

TEST_F(ExportTable, NothingOfTheLibrarysInnerClassesOrTheRuntimeIsExported)
{
    // The counting interfaces are abstract with nothing out of line, so each side has its own copy.
    const char* const inner[] = {"9TarnUtils", "11TarnLogging", "5Win32",  "11IDisposable",
                                 "_ZNSt",      "_ZSt",          "__cxxabi"};
    for (const auto& name : names_) {
        for (const char* part : inner) {
            EXPECT_EQ(name.find(part), std::string::npos) << name;
        }
    }
}

} // namespace
