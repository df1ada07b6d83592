// The collection tree of a reply: path queries by index and by filters, and the diagnostic dump of
// a reply that ends without its end tag.
#include "IppBytes.h"
#include "src/DataModel/IPPCollectionBuilder.h"
#include "src/Win32/Variant.h"
#include <gtest/gtest.h>
#include <set>

using namespace IppBytes;

namespace {

Bytes MediaCol(const std::string& source, const std::string& type, int x)
{
    return Member("media-source") + Value(kKeyword, "", source) + Member("media-type") +
           Value(kKeyword, "", type) + Member("media-size") + Begin() + Member("x-dimension") +
           Int(kInteger, "", x) + EndCol();
}

class Paths : public testing::Test
{
protected:
    void SetUp() override
    {
        const Bytes values = Begin("media-col-database") + MediaCol("tray-1", "plain", 1) + EndCol() +
                             Begin() + MediaCol("tray-2", "glossy", 2) + EndCol() + Begin() +
                             MediaCol("tray-2", "matte", 3) + EndCol() + MediaColDefault() + Begin("twice") +
                             Member("a") + Value(kKeyword, "", "first") + Member("a") +
                             Value(kKeyword, "", "second") + EndCol();
        ASSERT_EQ(Decode(ops, Reply(values)), S_OK);
        ASSERT_TRUE(ops.collectionBuilder);
    }

    std::wstring Query(const std::string& path)
    {
        Win32::Variant value;
        if (!ops.collectionBuilder->GetValueByPath(path, value.Get())) {
            return value->vt == VT_EMPTY ? L"<false>" : L"<false, but out was changed>";
        }
        return Text(*value.Get());
    }

    Kaltrix::IPPOperations ops{nullptr};
};

TEST_F(Paths, SelectARootByIndexOrFiltersAndWalkItsMembers)
{
    const struct
    {
        std::string path;
        const wchar_t* answer;
    } cases[] = {
        {"media-col-database.media-type", L"plain"},
        {"media-col-database[0].media-type", L"plain"},
        {"media-col-database[2].media-type", L"matte"},
        {"media-col-database[1].media-size.x-dimension", L"2"},
        {"media-col-database[media-source=tray-2].media-size.x-dimension", L"2"},
        {"media-col-database[media-source=tray-2,media-type=matte].media-type", L"matte"},
        {"media-col-database[media-source=tray-9].media-type", L"<false>"},
        {"media-col-database[missing=tray-2].media-type", L"<false>"},
        {"media-col-database[media-size=x].media-type", L"<false>"},
        {"media-col-default.media-type.extra", L"stationery"},
        {"media-col-default.media-size.y-dimension", L"200"},
        {"media-col-default.media-color", L"<false>"},
        {"media-col-default", L"<false>"},
        {"printer-info.media-type", L"<false>"},
        {"twice.a", L"second"},
        {"media-col-database[5].media-type", L"<false>"},
        // Past the last value of the attribute, into the next attribute's collection.
        {"media-col-database[3].media-type", L"<false>"},
        {"media-col-database[-1].media-type", L"<false>"},
        {"media-col-database[99999999999999999999].media-type", L"<false>"},
        {"[x]", L"<false>"},
        {"", L"<false>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Query(c.path), c.answer) << c.path;
    }
}

TEST_F(Paths, AVeryLongPathIsAnsweredWithoutHarm)
{
    std::string path = "media-col-database[";
    for (int i = 0; i < 20000; ++i) {
        path += "k" + std::to_string(i) + "=v-x,";
    }
    path += "].media-type";
    EXPECT_EQ(Query(path), L"<false>");
    EXPECT_EQ(Query("media-col-default" + std::string(100000, '.') + "media-type"), L"<false>");
    EXPECT_EQ(Query("media-col-default.media-size" + std::string(300000, '-')), L"<false>");
    EXPECT_EQ(Query(std::string(300000, 'a') + "=" + std::string(300000, 'b') + "." + "x"), L"<false>");
}

// job-presets-supported (PWG 5100.13) whose member finishings-col has two collections as values,
// and a member after them: each value keeps the member's name, whatever it holds.
TEST(MemberCollections, EveryValueOfAMemberIsReachedByTheMembersPath)
{
    const Bytes finishings = Member("finishings-col") + Begin() + Member("finishing-template") +
                             Value(kKeyword, "", "fold") + EndCol() + Begin() + Member("finishing-template") +
                             Value(kKeyword, "", "staple") + Member("stitching") + Begin() +
                             Member("stitching-reference-edge") + Value(kKeyword, "", "left") + EndCol() +
                             EndCol();
    const Bytes values = Begin("job-presets-supported") + Member("preset-name") +
                         Value(kName, "", "booklet") + finishings + Member("copies") + Int(kInteger, "", 2) +
                         EndCol();
    Kaltrix::IPPOperations ops{nullptr};
    ASSERT_EQ(Decode(ops, Reply(values)), S_OK);
    const struct
    {
        std::string path;
        const wchar_t* answer;
    } cases[] = {
        {"job-presets-supported.finishings-col.finishing-template", L"fold"},
        {"job-presets-supported.finishings-col.stitching.stitching-reference-edge", L"left"},
        {"job-presets-supported[preset-name=booklet].finishings-col.stitching.stitching-reference-edge",
         L"left"},
        {"job-presets-supported.copies", L"2"},
        {"job-presets-supported.job-presets-supported.stitching.stitching-reference-edge", L"<false>"},
        {"job-presets-supported.finishings-col.media-type", L"<false>"},
    };
    for (const auto& c : cases) {
        Win32::Variant value;
        const bool found = ops.collectionBuilder->GetValueByPath(c.path, value.Get());
        EXPECT_EQ(found ? Text(*value.Get()) : L"<false>", c.answer) << c.path;
    }
}

// The dump folder lives on the prefix's system drive; each test leaves it as it found it.
class Dump : public testing::Test
{
protected:
    void SetUp() override
    {
        existed_ = GetFileAttributesW(kFolder) != INVALID_FILE_ATTRIBUTES;
        ASSERT_FALSE(existed_) << "C:\\CollectionDumps\\ exists already; the test would change it";
        ASSERT_TRUE(CreateDirectoryW(kFolder, nullptr));
    }
    void TearDown() override
    {
        if (existed_) {
            return;
        }
        for (const auto& name : Files()) {
            DeleteFileW((std::wstring(kFolder) + L"\\" + name).c_str());
        }
        RemoveDirectoryW(kFolder);
    }

    static std::set<std::wstring> Files()
    {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(L"C:\\CollectionDumps\\*", &found);
        if (search == INVALID_HANDLE_VALUE) {
            return names;
        }
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                names.insert(found.cFileName);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

    static std::string Read(const std::wstring& name)
    {
        HANDLE file = CreateFileW((std::wstring(L"C:\\CollectionDumps\\") + name).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        std::string text(1 << 16, '\0');
        DWORD read = 0;
        if (file != INVALID_HANDLE_VALUE) {
            ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
            CloseHandle(file);
        }
        text.resize(read);
        return text;
    }

    static constexpr const wchar_t* kFolder = L"C:\\CollectionDumps";
    bool existed_ = true;
    Kaltrix::IPPOperations ops{nullptr};
};

TEST_F(Dump, AReplyWithoutEndTagAppendsItsCompletedCollections)
{
    Bytes body = Reply(MediaColDefault() + Begin("media-col-ready") + Member("media-type"));
    body.pop_back();
    ASSERT_EQ(Decode(ops, body), S_OK);
    ASSERT_EQ(Decode(ops, body), S_OK);
    EXPECT_EQ(Files(), std::set<std::wstring>{L"media-col-default.xml"});
    const std::string one = "<media-col-default>\r\n<media-type>stationery</media-type>\r\n"
                            "<x-dimension>100</x-dimension>\r\n<y-dimension>200</y-dimension>\r\n"
                            "</media-col-default>\r\n";
    EXPECT_EQ(Read(L"media-col-default.xml"), "<SOC>" + one + one);
}

TEST_F(Dump, AReplyWithItsEndTagDumpsNothing)
{
    ASSERT_EQ(Decode(ops, Reply(MediaColDefault())), S_OK);
    EXPECT_TRUE(Files().empty());
}

TEST_F(Dump, AttributeNamesCannotLeaveTheFolder)
{
    const Bytes resolution = Member("r") + Value(kResolution, "", U32(1) + U32(1) + "\x03");
    Bytes body = Header(0) + Bytes(1, kPrinter) + Begin("..\\..\\evil:name") + resolution + EndCol() +
                 Begin("../up") + EndCol() + Begin("CON") + EndCol() + Begin("lpt1") + EndCol() +
                 Begin("C:\\Windows\\x") + EndCol();
    ASSERT_EQ(Decode(ops, body), S_OK);
    EXPECT_EQ(Files(), (std::set<std::wstring>{L"______evil_name.xml", L"___up.xml", L"CON_.xml",
                                               L"lpt1_.xml", L"C__Windows_x.xml"}));
    EXPECT_EQ(Read(L"______evil_name.xml"),
              "<SOC><..\\..\\evil:name>\r\n<r>Range</r>\r\n</..\\..\\evil:name>\r\n");
    EXPECT_EQ(GetFileAttributesW(L"C:\\evil_name.xml"), INVALID_FILE_ATTRIBUTES);
}

TEST(DumpNames, KeepLettersDigitsHyphensAndUnderscores)
{
    EXPECT_EQ(Kaltrix::IPPCollectionBuilder::DumpFileName("media-col_2"), L"media-col_2.xml");
    EXPECT_EQ(Kaltrix::IPPCollectionBuilder::DumpFileName(".."), L"__.xml");
    EXPECT_EQ(Kaltrix::IPPCollectionBuilder::DumpFileName("nul"), L"nul_.xml");
    EXPECT_EQ(Kaltrix::IPPCollectionBuilder::DumpFileName("console"), L"console.xml");
    EXPECT_EQ(Kaltrix::IPPCollectionBuilder::DumpFileName("B\xC3\xBCro"), L"B__ro.xml");
}

} // namespace
