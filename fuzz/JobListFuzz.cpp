// Reads the jobs of a Get-Jobs reply, then checks what it read: no more jobs than job groups can fit
// in the input, and every text a part of it.
#include "src/Wire/IppJobList.h"
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const auto* body = reinterpret_cast<const char*>(data);
    const std::string_view input(body, size);
    const std::vector<Wire::IppListedJob> jobs = Wire::ReadJobList(body, size);
    if (jobs.size() > size) {
        std::abort();
    }
    for (const Wire::IppListedJob& job : jobs) {
        if (job.uri.size() > size || (!job.uri.empty() && input.find(job.uri) == std::string_view::npos)) {
            std::abort();
        }
        for (const std::string& reason : job.reasons) {
            if (!reason.empty() && input.find(reason) == std::string_view::npos) {
                std::abort();
            }
        }
    }
    return 0;
}
