// Finds the Bearer challenge of a WWW-Authenticate value and checks that its parameters lie inside
// the value and start no new challenge. Input bytes are taken in pairs as UTF-16 code units.
#include "src/Wire/AuthChallenge.h"
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::wstring input;
    for (std::size_t at = 0; at + 1 < size; at += 2) {
        input.push_back(static_cast<wchar_t>(data[at] | (data[at + 1] << 8)));
    }
    const std::wstring_view header(input);
    const std::optional<std::wstring_view> parameters =
        Wire::Http::FindChallengeParameters(header, L"bearer");
    if (parameters && !parameters->empty()) {
        if (parameters->data() < header.data() ||
            parameters->data() + parameters->size() > header.data() + header.size()) {
            std::abort();
        }
        // A Bearer challenge stays one when the parameters follow it as the rest of the list.
        const std::wstring alone = L"Bearer, " + std::wstring(*parameters);
        const std::optional<std::wstring_view> again = Wire::Http::FindChallengeParameters(alone, L"BEARER");
        if (!again || again->size() > parameters->size()) {
            std::abort();
        }
    }
    return 0;
}
