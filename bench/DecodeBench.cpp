// What decoding a reply costs while logging is switched off, inside an open outermost scope.
//   decode_us         one decode of a reply: each file given, else a built-in Get-Printer-Attributes
//                     reply of the usual size and shape
//   decode_us_per_kb  the same per 1024 bytes of reply
//   decode_growth     time per byte to decode and look up a member in a reply with 4,096 collection
//                     values, over that with 256
// Prints one "name value" line per figure; a file's figures are named "name:FILE".
#include "logging/Logging.h"
#include "src/DataModel/IPPOperations.h"
#include "src/Win32/Bstr.h"
#include "src/Win32/Variant.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Builds IPP replies byte by byte, or reads them from files, and times how long IPPOperations
// takes to decode them. Reply is the writer behind both built-in bodies, and MediaCol fills one
// collection for either. main tries a reply once with Decodes and then hands it to Report, whose
// timed calls ignore the result and lean on that trial. At the end main compares two built
// replies, one with 16 times the collections of the other, to see whether time grows in step with
// size.
TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace {

// The reply is written out value by value (RFC 8010, 3.1).
class Reply
{
public:
    // The length is given because the header holds zero bytes: without it the string would end
    // after the first byte. The nine bytes are version 2.0, status 0, request-id 100 and the tag
    // that opens the operation attributes.
    Reply() { bytes_ = std::string("\x02\x00\x00\x00\x00\x00\x00\x64\x01", 9); }

    // Writes tag, name length, name, value length, value. An empty name makes a further value of
    // the attribute before it, so the order of calls decides what a value belongs to. Name and
    // value must stay below 65,536 bytes, since U16 keeps the low 16 bits.
    Reply& Add(std::uint8_t tag, const std::string& name, const std::string& value)
    {
        bytes_.push_back(static_cast<char>(tag));
        U16(name.size()).append(name);
        U16(value.size()).append(value);
        return *this;
    }
    Reply& Int(std::uint8_t tag, const std::string& name, std::uint32_t v) { return Add(tag, name, U32(v)); }
    // A group delimiter is a bare byte without the two lengths, so it cannot go through Add.
    Reply& Group(char tag)
    {
        bytes_.push_back(tag);
        return *this;
    }
    // An empty name opens a nested collection after Member, or a further value of the current
    // attribute. The caller keeps Begin and End in balance.
    Reply& Begin(const std::string& name) { return Add(0x34, name, ""); }
    // IPP carries a member's name in the value field; the member's own value follows as a separate
    // entry with an empty name.
    Reply& Member(const std::string& name) { return Add(0x4A, "", name); }
    Reply& End() { return Add(0x37, "", ""); }
    // Returns a copy with the end-of-attributes tag; bytes_ itself stays without it.
    std::string Done() { return bytes_ + "\x03"; }

    // Big-endian, as IPP wants: 21000 is 0x5208 and becomes 00 00 52 08. The braces make a string
    // of exactly four characters, zeros included.
    static std::string U32(std::uint32_t v)
    {
        return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                static_cast<char>(v)};
    }

private:
    // Returns the buffer, not the Reply, so that Add can append the text right behind its length.
    std::string& U16(std::size_t v)
    {
        bytes_.push_back(static_cast<char>(v >> 8));
        bytes_.push_back(static_cast<char>(v));
        return bytes_;
    }
    std::string bytes_;
};

// Fills a collection that the caller has opened and leaves it open for the caller's End; the End
// in here closes media-size alone. i varies the content: 5 gives an x-dimension of 21005,
// stationery and tray-2.
Reply& MediaCol(Reply& reply, int i)
{
    reply.Member("media-size").Begin("").Member("x-dimension").Int(0x21, "", 21000 + i);
    reply.Member("y-dimension").Int(0x21, "", 29700).End();
    reply.Member("media-type").Add(0x44, "", i % 2 ? "stationery" : "photographic-glossy");
    reply.Member("media-source").Add(0x44, "", "tray-" + std::to_string(i % 4 + 1));
    reply.Member("media-top-margin").Int(0x21, "", 300);
    return reply.Member("media-bottom-margin").Int(0x21, "", 300);
}

// About 9 KB and 110 attributes: 1setOf keywords and enums, URIs, texts with and without language,
// ranges, resolutions, an octet string, dates and a media-col-database of 12 collections.
std::string PrinterAttributesReply()
{
    Reply reply;
    reply.Add(0x47, "attributes-charset", "utf-8").Add(0x48, "attributes-natural-language", "en").Group(0x04);
    reply.Add(0x45, "printer-uri-supported", "ipps://192.168.1.20:631/ipp/print")
        .Add(0x45, "", "ipp://192.168.1.20:631/ipp/print");
    reply.Add(0x44, "uri-security-supported", "tls").Add(0x44, "", "none");
    reply.Add(0x44, "uri-authentication-supported", "requesting-user-name").Add(0x44, "", "none");
    reply.Add(0x42, "printer-name", "Office-Printer").Add(0x41, "printer-location", "");
    reply.Add(0x41, "printer-info", "Office printer on the second floor");
    reply.Add(0x41, "printer-make-and-model", "Model 5000 Series").Int(0x23, "printer-state", 3);
    reply.Add(0x44, "printer-state-reasons", "none").Add(0x44, "ipp-versions-supported", "1.0");
    reply.Add(0x44, "", "1.1").Add(0x44, "", "2.0");
    reply.Int(0x23, "operations-supported", 2);
    // The empty names join these codes to the 2 above, as one attribute of 12 values.
    for (std::uint32_t op : {4u, 5u, 6u, 8u, 9u, 10u, 11u, 0x3Bu, 0x3Cu, 0x12u, 0x13u}) {
        reply.Int(0x23, "", op);
    }
    reply.Add(0x47, "charset-configured", "utf-8").Add(0x47, "charset-supported", "utf-8");
    reply.Add(0x48, "natural-language-configured", "en")
        .Add(0x48, "generated-natural-language-supported", "en");
    reply.Add(0x49, "document-format-default", "application/octet-stream");
    reply.Add(0x49, "document-format-supported", "application/octet-stream");
    for (const char* format :
         {"application/pdf", "image/jpeg", "image/pwg-raster", "image/urf", "text/plain"}) {
        reply.Add(0x49, "", format);
    }
    reply.Add(0x22, "printer-is-accepting-jobs", "\x01").Int(0x21, "queued-job-count", 0);
    reply.Add(0x41, "printer-message-from-operator", "")
        .Add(0x45, "printer-more-info", "http://192.168.1.20/");
    reply.Int(0x21, "printer-up-time", 12345).Add(0x31, "printer-current-time", std::string(11, '\x01'));
    reply.Add(0x44, "pdl-override-supported", "attempted").Add(0x22, "color-supported", "\x01");
    // Text with language nests two length-prefixed strings: 2 + 2 + 2 + 6 = 12 bytes, counted by
    // hand because the first is zero. The literal is split so that the e of "en" is not read as a
    // hex digit of \x02.
    reply.Add(0x35, "printer-organization",
              std::string("\x00\x02"
                          "en\x00\x06"
                          "Office",
                          12));
    // A range is its lower and upper bound, eight bytes in all.
    reply.Add(0x33, "copies-supported", Reply::U32(1) + Reply::U32(99)).Int(0x21, "copies-default", 1);
    reply.Add(0x44, "sides-supported", "one-sided").Add(0x44, "", "two-sided-long-edge");
    reply.Add(0x44, "", "two-sided-short-edge").Add(0x44, "sides-default", "one-sided");
    reply.Add(0x44, "media-default", "iso_a4_210x297mm").Add(0x44, "media-supported", "iso_a4_210x297mm");
    for (const char* media :
         {"iso_a5_148x210mm", "iso_a6_105x148mm", "iso_b5_176x250mm", "na_letter_8.5x11in",
          "na_legal_8.5x14in", "na_executive_7.25x10.5in", "na_number-10_4.125x9.5in", "iso_dl_110x220mm",
          "iso_c5_162x229mm", "na_index-4x6_4x6in", "na_5x7_5x7in", "om_small-photo_100x150mm",
          "custom_min_89x127mm", "custom_max_215.9x355.6mm", "jpn_hagaki_100x148mm",
          "na_monarch_3.875x7.5in"}) {
        reply.Add(0x44, "", media);
    }
    reply.Add(0x44, "media-type-supported", "stationery");
    for (const char* type :
         {"photographic-glossy", "photographic-matte", "envelope", "labels", "transparency"}) {
        reply.Add(0x44, "", type);
    }
    reply.Add(0x44, "media-source-supported", "auto").Add(0x44, "", "main").Add(0x44, "", "manual");
    reply.Begin("media-col-default");
    MediaCol(reply, 0).End();
    reply.Begin("media-col-database");
    for (int i = 0; i < 12; ++i) {
        // The attribute's name was written before the loop, so the first round fills that
        // collection and later rounds open their own with an empty name.
        MediaCol(i ? reply.Begin("") : reply, i).End();
    }
    reply.Begin("media-col-ready");
    MediaCol(reply, 1).End().Begin("");
    MediaCol(reply, 2).End();
    // A resolution is two 32-bit numbers and a unit byte, 3 for dots per inch.
    reply.Add(0x32, "printer-resolution-supported", Reply::U32(300) + Reply::U32(300) + "\x03");
    reply.Add(0x32, "", Reply::U32(600) + Reply::U32(600) + "\x03");
    reply.Add(0x32, "", Reply::U32(1200) + Reply::U32(1200) + "\x03");
    reply.Add(0x32, "printer-resolution-default", Reply::U32(600) + Reply::U32(600) + "\x03");
    reply.Int(0x23, "print-quality-supported", 3).Int(0x23, "", 4).Int(0x23, "", 5);
    reply.Int(0x23, "print-quality-default", 4).Int(0x23, "finishings-supported", 3);
    reply.Add(0x30, "printer-firmware-version", "version=2.1.4;build=20260114;branch=release");
    reply.Add(0x45, "printer-strings-uri", "https://192.168.1.20:631/ipp/strings/en.strings?lang=en");
    reply.Add(0x45, "printer-icons", "https://192.168.1.20/icons/small.png");
    reply.Add(0x45, "", "https://192.168.1.20/icons/large.png");
    reply.Add(0x45, "printer-uuid", "urn:uuid:3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    reply.Add(0x44, "print-color-mode-supported", "auto").Add(0x44, "", "color").Add(0x44, "", "monochrome");
    reply.Add(0x44, "print-color-mode-default", "auto").Add(0x44, "output-bin-supported", "face-down");
    reply.Add(0x13, "printer-geo-location", "").Add(0x44, "which-jobs-supported", "completed");
    reply.Add(0x44, "", "not-completed").Add(0x44, "job-creation-attributes-supported", "copies");
    for (const char* name :
         {"finishings", "ipp-attribute-fidelity", "job-name", "media", "media-col", "orientation-requested",
          "output-bin", "print-color-mode", "print-quality", "printer-resolution", "sides"}) {
        reply.Add(0x44, "", name);
    }
    // The number in the names keeps them distinct, so the 32 rounds add 64 attributes rather than
    // more values of two.
    for (int i = 0; i < 32; ++i) {
        const std::string n = std::to_string(i);
        reply.Add(0x44, "vendral-feature-" + n + "-supported", "feature-value-" + n).Add(0x44, "", "none");
        reply.Int(0x21, "vendral-counter-" + n, static_cast<std::uint32_t>(i * 37));
    }
    return reply.Done();
}

// One attribute with count collections, so the size grows almost in proportion to count: about 54
// KB for 256 and 862 KB for 4,096. count must be at least 1, because the first collection is
// opened before the loop.
std::string CollectionsReply(int count)
{
    Reply reply;
    reply.Add(0x47, "attributes-charset", "utf-8").Group(0x04).Begin("media-col-database");
    for (int i = 0; i < count; ++i) {
        MediaCol(i ? reply.Begin("") : reply, i).End();
    }
    return reply.Done();
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Best of several rounds, in microseconds per call.
template <class Call> double MicrosecondsPerCall(Call call, int calls, int rounds)
{
    // Higher than a real round can take, so the first round replaces it. Keeping the least drops
    // rounds that other work on the machine slowed down.
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        LARGE_INTEGER start;
        LARGE_INTEGER end;
        QueryPerformanceCounter(&start);
        for (int i = 0; i < calls; ++i) {
            call();
        }
        QueryPerformanceCounter(&end);
        const double each = Seconds(start, end) * 1e6 / calls;
        best = each < best ? each : best;
    }
    return best;
}

// Aims at about 4,000,000 bytes decoded per round, so small and large replies are timed over
// similar work: 9,216 bytes give 434 calls. Replies above 1,000,000 bytes still get 4, and an
// empty one counts as 1 byte to avoid dividing by zero.
int CallsFor(std::size_t bytes)
{
    return static_cast<int>(std::max<std::size_t>(4, 4000000 / std::max<std::size_t>(bytes, 1)));
}

// Fails loudly: a figure for a reply that does not decode would mean nothing.
bool Decodes(const std::string& body)
{
    Kaltrix::IPPOperations ops(nullptr);
    return SUCCEEDED(ops.ParseIPPContent(body.data(), static_cast<DWORD>(body.size()), nullptr));
}

// One IPPOperations serves all the calls, so its construction stays out of the figure.
double DecodeMicroseconds(const std::string& body)
{
    Kaltrix::IPPOperations ops(nullptr);
    return MicrosecondsPerCall(
        [&] { ops.ParseIPPContent(body.data(), static_cast<DWORD>(body.size()), nullptr); },
        CallsFor(body.size()), 15);
}

double DecodeAndLookUpPerByte(const std::string& body)
{
    Kaltrix::IPPOperations ops(nullptr);
    // Made once, outside the timed call, so that building the name is not measured.
    Win32::Bstr name(L"media-col-database.media-size.x-dimension");
    const double us = MicrosecondsPerCall(
        [&] {
            ops.ParseIPPContent(body.data(), static_cast<DWORD>(body.size()), nullptr);
            Win32::Variant value;
            ops.GetValueFromIPPMap(name.Get(), value.Get());
        },
        std::max(2, CallsFor(body.size()) / 2), 9);
    return us / double(body.size());
}

void Report(const std::string& suffix, const std::string& body)
{
    const double us = DecodeMicroseconds(body);
    std::printf("decode_us%s %.1f\n", suffix.c_str(), us);
    std::printf("decode_us_per_kb%s %.2f\n", suffix.c_str(), us * 1024.0 / double(body.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // Stays open until main returns, so scopes opened while decoding are nested ones and the cost
    // of an outermost scope stays out of the figures.
    TARN_SCOPE(L"Bench::Outer");
    std::vector<std::pair<std::string, std::string>> replies;
    for (int i = 1; i < argc; ++i) {
        // Binary mode matters on Windows: text mode would turn CR LF pairs into LF and could stop
        // at a 0x1A byte, both of which may occur in a reply.
        std::ifstream in(argv[i], std::ios::binary);
        // The extra parentheses keep this from being parsed as the declaration of a function.
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string name = argv[i];
        // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the
        // whole name.
        replies.emplace_back(":" + name.substr(name.find_last_of("\\/") + 1), body);
    }
    if (replies.empty()) {
        replies.emplace_back("", PrinterAttributesReply());
    }
    for (const auto& [suffix, body] : replies) {
        // The first reply that fails ends the program with 1, before decode_growth; figures of
        // earlier files are already printed.
        if (!Decodes(body)) {
            std::fprintf(stderr, "reply%s (%zu bytes) does not decode\n", suffix.c_str(), body.size());
            return 1;
        }
        Report(suffix, body);
        std::printf("decode_bytes%s %zu\n", suffix.c_str(), body.size());
    }
    const std::string small = CollectionsReply(256);
    const std::string large = CollectionsReply(4096);
    // Per-byte times are compared, so a cost in proportion to size gives about 1, while a
    // quadratic one would come near 16, the ratio of the sizes.
    std::printf("decode_growth %.2f\n", DecodeAndLookUpPerByte(large) / DecodeAndLookUpPerByte(small));
    return 0;
}
