// A printer's strings file (UTF-8), one entry to a line:
//
//   /* Attribute: media-source */
//   "media-source.tray-1" = "Tray 1";
//
//   entry    *blank quoted *blank "=" *blank quoted *blank ";" [ anything ]
//   quoted   DQUOTE *( char | "\" char ) DQUOTE      on one line
//   blank    space, tab or carriage return
//
// Key and value are the texts between their quotes, escapes left as they stand ("\"" stays two
// characters); a "\" keeps the character after it from closing the text. A line that holds no
// entry is passed over, and so is every line inside a "/* ... */" comment that opens where an entry
// could start or after an entry; a comment may also stand before an entry on its line. A
// byte-order mark at the start is skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Wire {

struct StringsEntry
{
    std::string key;
    std::string value;
};

// The entries in the order of the file, each key once: a key that occurs again keeps its first
// value. Bytes are taken as they are; the caller converts them from UTF-8.
std::vector<StringsEntry> ReadStringsFile(std::string_view text);

} // namespace Wire
