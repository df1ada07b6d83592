// Conversion rules: how a raw device value is matched and what it becomes.
#include "Dom.h"
#include "kaltdm32.h"
#include <comdef.h>
#include <memory>

using namespace DomTest;

namespace {

// "BSTR:text", "I4:n" or "VT:n" for any other type.
std::wstring Render(const VARIANT& v)
{
    switch (v.vt) {
    case VT_BSTR:
        return v.bstrVal ? L"BSTR:" + std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : L"BSTR:<NULL>";
    case VT_I4:
        return L"I4:" + std::to_wstring(v.lVal);
    default:
        return L"VT:" + std::to_wstring(v.vt);
    }
}

// An item whose rules are the given Conversion elements.
std::unique_ptr<Kaltrix::DataItemSpec> ItemWithRules(const std::wstring& conversions)
{
    Element element(L"<DataItem Name=\"item\">" + conversions + L"</DataItem>");
    return std::make_unique<Kaltrix::DataItemSpec>(element.get());
}

std::wstring Convert(const Kaltrix::KlxDataItem& item, Win32::Variant& value)
{
    Win32::Variant result;
    *result.Put() = item.ConvertValue(*value.Get());
    return Render(*result.Get());
}

Win32::Variant R8(double value)
{
    Win32::Variant v;
    v->vt = VT_R8;
    v->dblVal = value;
    return v;
}

struct Case
{
    const char* what;
    const wchar_t* rules;
    Win32::Variant (*value)();
    const wchar_t* expected;
};

#define EQ(key, value) L"<Conversion Equals=\"" key L"\" Value=\"" value L"\"/>"
#define CO(key, value) L"<Conversion Contains=\"" key L"\" Value=\"" value L"\"/>"

const Case kCases[] = {
    {"without rules a value is copied as it is", L"", [] { return I4(42); }, L"I4:42"},
    {"an integer is matched by its decimal text", EQ("3", "Ready"), [] { return I4(3); }, L"BSTR:Ready"},
    {"a negative integer keeps its sign", EQ("-5", "Minus"), [] { return I4(-5); }, L"BSTR:Minus"},
    {"keys and texts are compared with A to Z folded", EQ("Idle", "I"), [] { return Str(L"IDLE"); },
     L"BSTR:I"},
    {"only A to Z are folded", EQ("\u00e4b", "hit"), [] { return Str(L"\u00c4B"); }, L"BSTR:\u00c4B"},
    {"a text ends at its first NUL", EQ("ab", "hit"),
     [] {
         Win32::Variant v;
         v->vt = VT_BSTR;
         v->bstrVal = SysAllocStringLen(L"ab\0cd", 5);
         return v;
     },
     L"BSTR:hit"},
    {"a NULL BSTR is the empty text", EQ("", "empty"), [] { return Str(nullptr); }, L"BSTR:empty"},
    {"an unmatched integer keeps its type", EQ("1", "One"), [] { return I4(2); }, L"I4:2"},
    {"an empty value maps through default", EQ("default", "Offline"), [] { return Win32::Variant(); },
     L"BSTR:Offline"},
    {"an empty value without default stays empty", EQ("x", "X"), [] { return Win32::Variant(); }, L"VT:0"},
    {"Equals default wins over Contains default", EQ("default", "E") CO("default", "C"), [] { return I4(9); },
     L"BSTR:E"},
    {"Contains default applies when nothing else does", CO("default", "C"), [] { return I4(9); }, L"BSTR:C"},
    {"an Equals rule is tried before Contains rules", EQ("a,b", "EQ") CO("a,b", "CO"),
     [] { return Str(L"a,b"); }, L"BSTR:EQ"},
    {"keys with more commas are tried first", CO("a", "A") CO("b,c", "BC"), [] { return Str(L"b,c,a"); },
     L"BSTR:BC"},
    {"keys with as many commas keep key order", CO("x,y", "1") CO("p,q", "2"), [] { return Str(L"p,q,x,y"); },
     L"BSTR:2"},
    {"every part between semicolons must occur", CO("a,b;c", "hit"), [] { return Str(L"x,a,b,c"); },
     L"BSTR:hit"},
    {"a comma key is a substring, not a set", CO("a,b", "hit"), [] { return Str(L"b,a"); }, L"BSTR:b,a"},
    {"a part longer than the text fails", CO("abc,d;x", "hit"), [] { return Str(L"x"); }, L"BSTR:x"},
    {"a key without comma may equal one list item", CO("tray2", "T2"), [] { return Str(L"tray1,tray2"); },
     L"BSTR:T2"},
    {"a list item must be equal, not contained", CO("tray", "T"), [] { return Str(L"tray1,tray2"); },
     L"BSTR:tray1,tray2"},
    {"the empty item after the last comma counts", CO("", "E"), [] { return Str(L"a,"); }, L"BSTR:E"},
    {"a semicolon key without comma is one whole text", CO("a;b", "hit"), [] { return Str(L"a;b"); },
     L"BSTR:hit"},
    {"a semicolon key may equal a list item", CO("a;b", "hit"), [] { return Str(L"z,a;b"); }, L"BSTR:hit"},
    {"a semicolon key does not match one of its parts", CO("a;b", "hit"), [] { return Str(L"a"); },
     L"BSTR:a"},
    {"a real number is the empty text", EQ("", "empty"), [] { return R8(1.5); }, L"BSTR:empty"},
    {"a real number keeps its type when unmatched", EQ("1.5", "x"), [] { return R8(1.5); }, L"VT:5"},
    {"a byte array is two big-endian numbers", EQ("-1-2", "range"),
     [] {
         return Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02});
     },
     L"BSTR:range"},
    {"bytes after the eighth are ignored", EQ("1-100", "res"),
     [] {
         return Bytes({0, 0, 0, 1, 0, 0, 0, 0x64, 3});
     },
     L"BSTR:res"},
    {"a byte array shorter than eight bytes is the empty text", EQ("", "short") EQ("0-0", "zero"),
     [] {
         return Bytes({0, 0, 0, 0, 0, 0, 0});
     },
     L"BSTR:short"},
    {"an empty rule value gives an empty text", EQ("1", ""), [] { return I4(1); }, L"BSTR:"},
    {"a later rule of the same key replaces the earlier", EQ("1", "first") EQ("1", "second"),
     [] { return I4(1); }, L"BSTR:second"},
    {"one element may give an Equals and a Contains rule",
     L"<Conversion Equals=\"x\" Contains=\"y\" Value=\"both\"/>", [] { return Str(L"w,y"); }, L"BSTR:both"},
    {"a Conversion without Value adds no rule", L"<Conversion Equals=\"5\"/>", [] { return I4(5); }, L"I4:5"},
    {"a Value without key adds no rule", L"<Conversion Value=\"v\"/>" EQ("z", "Z"), [] { return Str(L""); },
     L"BSTR:"},
    {"Conversion is found in any case and with a namespace prefix",
     L"<conversion Equals=\"1\" Value=\"a\"/><n:CONVERSION xmlns:n=\"urn:n\" Equals=\"2\" Value=\"b\"/>",
     [] { return I4(2); }, L"BSTR:b"},
    {"rule attribute names are case-sensitive", L"<Conversion equals=\"1\" value=\"a\"/>",
     [] { return I4(1); }, L"I4:1"},
};

} // namespace

class ConvertValue : public ComTest
{};

TEST_F(ConvertValue, FollowsTheRules)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        auto item = ItemWithRules(c.rules);
        auto value = c.value();
        EXPECT_EQ(Convert(*item, value), c.expected);
    }
}

TEST_F(ConvertValue, LeavesTheCallersValueAlone)
{
    auto item = ItemWithRules(L"");
    auto value = Str(L"kept");
    Win32::Variant result;
    *result.Put() = item->ConvertValue(*value.Get());
    ASSERT_EQ(result->vt, VT_BSTR);
    EXPECT_NE(result->bstrVal, value->bstrVal);
    EXPECT_STREQ(value->bstrVal, L"kept");
    EXPECT_STREQ(result->bstrVal, L"kept");
}

TEST_F(ConvertValue, RaisesComErrorWhenTheValueCannotBeCopied)
{
    auto item = ItemWithRules(L"");
    Win32::Variant bad;
    bad->vt = 0x7FFF;
    try {
        VARIANT result = item->ConvertValue(*bad.Get());
        VariantClear(&result);
        FAIL() << "no exception";
    } catch (const _com_error& e) {
        EXPECT_TRUE(FAILED(e.Error()));
    }
    bad->vt = VT_EMPTY;
}

TEST_F(ConvertValue, ScansLongTextsWithoutDepth)
{
    std::wstring list;
    for (int i = 0; i < 40000; ++i) {
        list += L"tray,";
    }
    auto item = ItemWithRules(CO("bin", "B") CO("tray,tray;tray,", "TT"));
    auto tail = Str((list + L"bin").c_str());
    EXPECT_EQ(Convert(*item, tail), L"BSTR:TT");
    auto single = ItemWithRules(CO("bin", "B"));
    EXPECT_EQ(Convert(*single, tail), L"BSTR:B");
}
