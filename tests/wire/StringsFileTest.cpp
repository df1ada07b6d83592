// Reading a printer's strings file: entries between quotes, comments and other lines passed over.
#include "src/Wire/StringsFile.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>

namespace {

// The entries as "key=value;" one after the other, in the order read.
std::string Read(std::string_view text)
{
    std::string joined;
    for (const Wire::StringsEntry& entry : Wire::ReadStringsFile(text)) {
        joined += entry.key + "=" + entry.value + ";";
    }
    return joined;
}

TEST(ReadStringsFile, ReadsEachEntryBetweenItsQuotes)
{
    const struct
    {
        const char* text;
        const char* entries;
    } cases[] = {
        {"\"Cancel\" = \"Annuler\";\n", "Cancel=Annuler;"},
        {"\"Cancel\" = \"Annuler\";", "Cancel=Annuler;"},
        {"\"a\"=\"b\";\n\t \"c\"\t=  \"d\"  ;  \n", "a=b;c=d;"},
        {"\"a\" = \"b\";\r\n\"c\" = \"d\";\r\n", "a=b;c=d;"},
        {"\xEF\xBB\xBF\"a\" = \"b\";\n", "a=b;"},
        {"\"\" = \"empty key\";\n\"empty value\" = \"\";\n", "=empty key;empty value=;"},
        {"\"Druck\xC3\xA9\" = \"\xE5\x8D\xB0\xE5\x88\xB7\";\n", "Druck\xC3\xA9=\xE5\x8D\xB0\xE5\x88\xB7;"},
        // A ";" or "=" inside a quoted text is part of it.
        {"\"a;b\" = \"c; d;\";\n", "a;b=c; d;;"},
        {"\"x = y\" = \"=\";\n", "x = y==;"},
        // A key that ends in a blank or "=" keeps its value.
        {"\"Cancel \" = \"Annuler\";\n", "Cancel =Annuler;"},
        {"\"a=\" = \"b\";\n", "a==b;"},
        {"\"a =\" = \"b\";\n\"c\" = \"d\";\n", "a ==b;c=d;"},
        // Escapes stay as they stand, and an escaped quote does not close the text.
        {R"("say \"hi\"" = "dis \"salut\"\n";)", R"(say \"hi\"=dis \"salut\"\n;)"},
        {R"("back\\" = "slash\\";)", R"(back\\=slash\\;)"},
        // What follows the ";" is not read.
        {"\"a\" = \"b\"; // note\n\"c\" = \"d\"; \"e\" = \"f\";\n", "a=b;c=d;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.text), c.entries) << c.text;
    }
}

TEST(ReadStringsFile, PassesOverCommentsBlankLinesAndLinesThatAreNoEntry)
{
    const struct
    {
        const char* text;
        const char* entries;
    } cases[] = {
        {"/* Attribute: media-source */\n\"media-source\" = \"Media Source\";\n",
         "media-source=Media Source;"},
        {"\n\n   \n\"a\" = \"b\";\n", "a=b;"},
        {"/* one */ /* two */ \"a\" = \"b\";\n", "a=b;"},
        {"/* a\n\"in\" = \"comment\";\n*/\n\"a\" = \"b\";\n", "a=b;"},
        {"/* a\n*/ \"after\" = \"close\";\n", "after=close;"},
        {"\"a\" = \"b\"; /* opens\n\"in\" = \"comment\";\n */\n\"c\" = \"d\";\n", "a=b;c=d;"},
        {"/* never closed\n\"a\" = \"b\";\n", ""},
        {"// line comment\n\"a\" = \"b\";\n", "a=b;"},
        {"garbage\n\"a\" = \"b\";\n", "a=b;"},
        {"\"no semicolon\" = \"x\"\n\"a\" = \"b\";\n", "a=b;"},
        {"\"no equals\" \"x\";\n\"a\" = \"b\";\n", "a=b;"},
        {"\"unclosed = \"x;\n\"a\" = \"b\";\n", "a=b;"},
        {"\"key only\";\n\"a\" = \"b\";\n", "a=b;"},
        {"\"value\" = unquoted;\n\"a\" = \"b\";\n", "a=b;"},
        {"\"two\nlines\" = \"x\";\n\"a\" = \"b\";\n", "a=b;"},
        {"x \"a\" = \"b\";\n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.text), c.entries) << c.text;
    }
}

TEST(ReadStringsFile, KeepsTheFirstValueOfAKeyThatOccursTwice)
{
    EXPECT_EQ(Read("\"a\" = \"first\";\n\"b\" = \"c\";\n\"a\" = \"second\";\n"), "a=first;b=c;");
}

TEST(ReadStringsFile, ReadsACatalogueWithACommentBeforeNearlyEveryEntry)
{
    const char* const catalogue = "/* IPP strings, French */\n"
                                  "\n"
                                  "/* Attribute: media-source */\n"
                                  "\"media-source\" = \"Source du papier\";\n"
                                  "/* Value: media-source=tray-1 */\n"
                                  "\"media-source.tray-1\" = \"Bac 1\";\n"
                                  "/* Value: media-source=manual */\n"
                                  "\"media-source.manual\" = \"Manuel; feuille \\\"une\\\"\";\n"
                                  "\"print-quality\" = \"Qualit\xC3\xA9\";\n"
                                  "/* Attribute: sides */\r\n"
                                  "\"sides.two-sided-long-edge\" = \"Recto verso\";\r\n";
    std::map<std::string, std::string> entries;
    for (Wire::StringsEntry& entry : Wire::ReadStringsFile(catalogue)) {
        entries.emplace(std::move(entry.key), std::move(entry.value));
    }
    const std::map<std::string, std::string> expected = {
        {"media-source", "Source du papier"},
        {"media-source.tray-1", "Bac 1"},
        {"media-source.manual", "Manuel; feuille \\\"une\\\""},
        {"print-quality", "Qualit\xC3\xA9"},
        {"sides.two-sided-long-edge", "Recto verso"},
    };
    EXPECT_EQ(entries, expected);
}

// Every cut of a file reads without a fault, and gives only entries of the whole file.
TEST(ReadStringsFile, ReadsEveryCutOfAFileSafely)
{
    const std::string whole = "/* c */\n\"a\" = \"b;\\\"\";\n\"k\\\\\" = \"\";\n/*\n*/ \"x\" = \"y\";\n";
    const std::vector<Wire::StringsEntry> all = Wire::ReadStringsFile(whole);
    ASSERT_EQ(all.size(), 3u);
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        for (const Wire::StringsEntry& entry :
             Wire::ReadStringsFile(std::string_view(whole).substr(0, size))) {
            const bool known = std::any_of(all.begin(), all.end(), [&](const Wire::StringsEntry& e) {
                return e.key == entry.key && e.value == entry.value;
            });
            EXPECT_TRUE(known) << "cut at " << size << ": " << entry.key << "=" << entry.value;
        }
    }
}

TEST(ReadStringsFile, ReadsTextsOfAnyLengthAndShape)
{
    for (const char* text :
         {"", "\"", "\"\\", "\"a\\\"", "\"a\" =", "\"a\" = \"", "\"a\" = \"b\\\"", "\"a\" = \"b\"", "/*", "/",
          "*/", "\n\n\n", "\";", "=;", "\"\"=\"\"", "\xEF\xBB", "\xEF\xBB\xBF"}) {
        EXPECT_EQ(Read(text), "") << text;
    }
    EXPECT_EQ(Read(std::string_view("\"a\0b\" = \"c\";", 13)), std::string("a\0b=c;", 6));

    const std::string longKey(300000, 'k');
    const std::string longValue(300000, ';');
    EXPECT_EQ(Read("\"" + longKey + "\" = \"" + longValue + "\";"), longKey + "=" + longValue + ";");
    std::string many;
    for (int i = 0; i < 20000; ++i) {
        many += "/* " + std::to_string(i) + " */\n\"k" + std::to_string(i % 1000) + "\" = \"v\";\n";
    }
    EXPECT_EQ(Wire::ReadStringsFile(many).size(), 1000u);
    EXPECT_EQ(Read(std::string(100000, '\\')), "");
    EXPECT_EQ(Read(std::string(100000, '"')), "");
}

} // namespace
