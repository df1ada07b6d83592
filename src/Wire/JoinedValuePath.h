// Reading one attribute's values as a joined text: every text value followed by ",", with the
// markers that frame collections and octet strings kept in place, as in
//
//   IPP_Set_Start,COL1,media-size,x-dimension,100,y-dimension,200,media-type,stationery,IPP_Set_End,
//
// A dotted name picks a member out of it: media-col-default.media-type gives stationery, and
// media-col-default.media-size.x-dimension gives 100 (the member, then its leaf as a whole entry at
// or after the member). The bare name gives the joined text with the first pair of markers and the
// last "," removed; markers further in stay, as callers expect them.
#pragma once

#include <string>
#include <string_view>

namespace Wire {

// The attribute that a requested name looks up: the name cut before its first ".", unless that is
// its first character.
std::string_view LookupKey(std::string_view name);

// The answer for name out of the joined text of its attribute. False when the name asks for a
// member path that the text does not hold.
bool SelectJoinedValue(std::wstring_view joined, std::wstring_view name, std::wstring& result);

} // namespace Wire
