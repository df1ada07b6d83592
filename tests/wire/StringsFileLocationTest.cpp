// Where a strings file is fetched from: the URI's own path and query, and its authority's port.
#include "src/Wire/StringsFileLocation.h"
#include <gtest/gtest.h>

namespace {

// The location as "path|secure|port text|631 or 80", "-" for no port text.
std::wstring Locate(std::wstring_view uri)
{
    const Wire::StringsFileLocation location = Wire::LocateStringsFile(uri);
    return std::wstring(location.path) + L"|" + (location.secure ? L"secure" : L"plain") + L"|" +
           std::wstring(location.portText.value_or(L"-")) + L"|" + (location.onIppPort ? L"631" : L"80");
}

TEST(LocateStringsFile, IsThePathWithItsQueryAndTheAuthoritysPort)
{
    const struct
    {
        const wchar_t* uri;
        const wchar_t* location;
    } cases[] = {
        {L"http://192.168.1.20:631/ipp/strings/fr.strings", L"/ipp/strings/fr.strings|plain|631|631"},
        {L"https://192.168.1.20:631/ipp/en.strings", L"/ipp/en.strings|secure|631|631"},
        {L"http://192.168.1.20/ipp/en.strings", L"/ipp/en.strings|plain|-|80"},
        {L"https://192.168.1.20:443/ipp/en.strings", L"/ipp/en.strings|secure|443|80"},
        {L"http://192.168.1.20:0631/x.strings", L"/x.strings|plain|0631|80"},
        // Port digits, "localhost" and ":" in the path stay where they are.
        {L"http://192.168.1.20:631/res/631/x.strings", L"/res/631/x.strings|plain|631|631"},
        {L"http://localhost:631/localhost/a:b.strings", L"/localhost/a:b.strings|plain|631|631"},
        {L"http://192.168.1.20/ipp/192.168.1.20/fr.strings", L"/ipp/192.168.1.20/fr.strings|plain|-|80"},
        {L"http://192.168.1.20/x.strings?next=https://h", L"/x.strings?next=https://h|plain|-|80"},
        // Whatever the host's form, the path is the path and the port the port.
        {L"https://printer.local:631/ipp/fr.strings", L"/ipp/fr.strings|secure|631|631"},
        {L"https://[fe80::1]:631/ipp/fr.strings", L"/ipp/fr.strings|secure|631|631"},
        {L"http://[::1]/ipp/fr.strings", L"/ipp/fr.strings|plain|-|80"},
        {L"http://[2001:db8::631]/strings", L"/strings|plain|-|80"},
        {L"http://printer.local:/fr.strings", L"/fr.strings|plain|-|80"},
        // The query goes with the request, the fragment does not.
        {L"http://192.168.1.20:631/strings?lang=fr#top", L"/strings?lang=fr|plain|631|631"},
        {L"HTTPS://192.168.1.20/x", L"/x|plain|-|80"},
        // Nothing to request.
        {L"http://192.168.1.20:631", L"|plain|631|631"},
        {L"http://192.168.1.20#frag", L"|plain|-|80"},
        {L"/ipp/fr.strings", L"|plain|-|80"},
        {L"https://[fe80::1/x", L"|plain|-|80"},
        {L"", L"|plain|-|80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Locate(c.uri), c.location) << c.uri;
    }
}

} // namespace
