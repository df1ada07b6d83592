#include "support/SpoolerPrinter.h"

#include <gtest/gtest.h>
#include <winspool.h>

namespace Spooler {

namespace {

const std::wstring& DriverName()
{
    static const std::wstring name = L"Kaltdm Test Driver " + std::to_wstring(GetCurrentProcessId());
    return name;
}

// The driver lives as long as the program's tests. This file is linked only into the programs that
// make a printer, so only they add it.
class DriverEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        DRIVER_INFO_3W driver = {};
        driver.cVersion = 3;
        driver.pName = const_cast<wchar_t*>(DriverName().c_str());
        driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDataFile = const_cast<wchar_t*>(L"generic.ppd");
        driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
        ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES))
            << GetLastError();
    }
    void TearDown() override
    {
        EXPECT_TRUE(
            DeletePrinterDriverExW(nullptr, nullptr, const_cast<wchar_t*>(DriverName().c_str()), 0, 0))
            << GetLastError();
    }
};

testing::Environment* const g_driver = testing::AddGlobalTestEnvironment(new DriverEnvironment);

} // namespace

SpoolerPrinter::SpoolerPrinter(const std::wstring& name)
{
    static int made = 0;
    name_ = name + L" " + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++made);
    PRINTER_INFO_2W info = {};
    info.pPrinterName = name_.data();
    info.pPortName = const_cast<wchar_t*>(L"FILE:");
    info.pDriverName = const_cast<wchar_t*>(DriverName().c_str());
    info.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
    info.pDatatype = const_cast<wchar_t*>(L"RAW");
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    EXPECT_TRUE(added) << GetLastError();
    if (added) {
        ClosePrinter(added);
    }
    PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    EXPECT_TRUE(OpenPrinterW(name_.data(), &handle_, &access)) << GetLastError();
}

SpoolerPrinter::~SpoolerPrinter()
{
    if (handle_) {
        EXPECT_TRUE(DeletePrinter(handle_)) << GetLastError();
        ClosePrinter(handle_);
    }
}

} // namespace Spooler
