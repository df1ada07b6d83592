// Entry point of every test program.
#include "support/SkipReport.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return SkipReport::RunAllTests();
}
