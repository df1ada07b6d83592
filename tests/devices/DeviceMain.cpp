// Entry point of the device tests. They need the servers that scripts/with-devices starts, and fail
// when those are absent rather than skip.
#include <windows.h>
#include <objbase.h>

#include "../support/SkipReport.h"
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

class DevicesPresent : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("KALT_DEVICE_SPOOL"), nullptr)
            << "the device tests run through scripts/with-devices, which starts the devices they use";
    }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new DevicesPresent);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = SkipReport::RunAllTests();
    CoUninitialize();
    return result;
}
