// WWW-Authenticate values: a challenge is found by its auth-scheme and keeps its own parameters.
#include "src/Wire/AuthChallenge.h"
#include <gtest/gtest.h>

namespace {

// The Bearer challenge's parameters in header, or "<none>".
std::wstring BearerParameters(std::wstring_view header)
{
    const std::optional<std::wstring_view> found = Wire::Http::FindChallengeParameters(header, L"Bearer");
    return found ? std::wstring(*found) : L"<none>";
}

TEST(AuthChallenge, OnlyAChallengeWhoseSchemeIsBearerCountsWithItsOwnParameters)
{
    const struct
    {
        const wchar_t* header;
        const wchar_t* parameters;
    } cases[] = {
        {L"Bearer", L""},
        {L"Bearer realm=\"print\"", L"realm=\"print\""},
        {L"bEARER error=\"invalid_token\"", L"error=\"invalid_token\""},
        {L"Bearer error=\"invalid_token\", error_description=\"gone\"",
         L"error=\"invalid_token\", error_description=\"gone\""},
        {L"Basic realm=\"Bearer\"", L"<none>"},
        {L"Basic realm=Bearer", L"<none>"},
        {L"Bearerish realm=\"x\"", L"<none>"},
        {L"Basic", L"<none>"},
        {L"", L"<none>"},
        // Several challenges in one value: the parameters end where the next challenge begins.
        {L"Basic realm=\"a\", Bearer error=\"invalid_token\", error_description=\"d\"",
         L"error=\"invalid_token\", error_description=\"d\""},
        {L"Bearer error=\"insufficient_scope\" , Basic realm=\"a\"", L"error=\"insufficient_scope\""},
        {L"Basic realm=\"a\", charset=\"UTF-8\", Bearer", L""},
        {L"Negotiate dG9rZW4=, Bearer realm=\"p\"", L"realm=\"p\""},
        {L"Bearer, Basic realm=\"a\"", L""},
        // Commas, quotes and scheme words inside a quoted string are its text.
        {L"Basic realm=\"a, Bearer error=x\", title=\"say \\\"hi\\\", Bearer\"", L"<none>"},
        {L"Bearer realm=\"a, b\", error=\"invalid_token\"", L"realm=\"a, b\", error=\"invalid_token\""},
        {L"Bearer error = invalid_token ,, scope=\"print\"", L"error = invalid_token ,, scope=\"print\""},
        {L"Bearer a=1, Bearer b=2", L"a=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BearerParameters(c.header), c.parameters) << testing::PrintToString(std::wstring(c.header));
    }
}

} // namespace
