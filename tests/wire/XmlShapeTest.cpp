// The markup of an XML text, measured for a DTD and for its element depth.
#include "src/Wire/XmlShape.h"
#include <gtest/gtest.h>

namespace {

TEST(XmlShape, TellsADtdAndTheDeepestNestingOutsideCommentsCdataAndQuotes)
{
    const struct
    {
        const wchar_t* text;
        bool dtd;
        std::size_t depth;
    } cases[] = {
        {L"<?xml version=\"1.0\"?><v><w>x</w><w/></v>", false, 2},
        {L"<v><w a=\"x>y\" b='<c>'/></v>", false, 2},
        {L"<!DOCTYPE v [<!ENTITY e \"x\">]><v>&e;</v>", true, 0},
        {L"<v></v><!DOCTYPE v>", true, 1},
        {L"<!-- <!DOCTYPE v> <a><b><c> --><v/>", false, 1},
        {L"<v><![CDATA[<!DOCTYPE v><a><b>]]></v>", false, 1},
        {L"<?pi <!DOCTYPE v> <a>?><v><w><x/></w></v>", false, 3},
        {L"<a><b><c><d/></c></b></a>", false, 4}, // an empty element nests as deep as any
        {L"<a><b><c><d><e>", false, 4},           // stops once past the limit of 3
        {L"</v></v><v>", false, 1},
        {L"<v", false, 1},
        {L"", false, 0},
    };
    for (const auto& c : cases) {
        const Wire::XmlShape shape = Wire::MeasureXml(c.text, 3);
        EXPECT_EQ(shape.declaresDtd, c.dtd) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(shape.depth, c.depth) << testing::PrintToString(std::wstring(c.text));
    }
}

} // namespace
