// How every test program ends: each skipped case is named on a line of its own with its reason
// ("skipped: Suite.Case: reason", which scripts/test gathers), and a program whose cases all pass but
// some skip exits with kSkippedExit, which CTest reports as skipped rather than passed.
#pragma once

#include <gtest/gtest.h>
#include <cstdio>
#include <string>

namespace SkipReport {

// The SKIP_RETURN_CODE of every test in cmake/Testing.cmake.
constexpr int kSkippedExit = 77;

class Listener : public testing::EmptyTestEventListener
{
    void OnTestPartResult(const testing::TestPartResult& part) override
    {
        if (!part.skipped()) {
            return;
        }
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string name =
            test ? std::string(test->test_suite_name()) + "." + test->name() : "every case";
        std::string reason = part.message();
        reason = reason.substr(0, reason.find('\n'));
        std::printf("skipped: %s: %s\n", name.c_str(), reason.empty() ? "(no reason given)" : reason.c_str());
        std::fflush(stdout);
    }
};

// Runs the selected cases. A filter that selects none fails, so that a case run apart under a
// name that no longer exists cannot pass.
inline int RunAllTests()
{
    testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    unit.listeners().Append(new Listener);
    if (RUN_ALL_TESTS() != 0) {
        return 1;
    }
    if (unit.test_to_run_count() == 0 && !GTEST_FLAG_GET(list_tests)) {
        std::printf("no case matches the filter\n");
        return 1;
    }
    return unit.skipped_test_count() > 0 ? kSkippedExit : 0;
}

} // namespace SkipReport
