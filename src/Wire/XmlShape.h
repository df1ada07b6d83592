// The markup of an XML text, read only far enough to see whether it declares a DTD and how deeply
// its elements nest (XML 1.0, sections 2.5 to 2.8 and 3.1):
//
//   <?xml version="1.0"?>  <!-- note -->  <!DOCTYPE v [ ... ]>  <v a="x>y"><w/><![CDATA[<z>]]></v>
//   '- PI --------------'  '- comment -'  '- a DTD ----------'  depth 1  '-' 2    '- text -----'
//
// Comments, processing instructions, CDATA sections and quoted attribute values hold no markup.
// The text is not checked for being well-formed: the parser that loads it does that.
#pragma once

#include <cstddef>
#include <string_view>

namespace Wire {

struct XmlShape
{
    bool declaresDtd = false; // a <!DOCTYPE declaration outside comments and CDATA sections
    std::size_t depth = 0;    // the deepest element nesting seen, empty elements included, or
                              // depthLimit + 1 once passed
};

// Stops reading at a DTD or once the nesting passes depthLimit.
XmlShape MeasureXml(std::wstring_view text, std::size_t depthLimit);

} // namespace Wire
