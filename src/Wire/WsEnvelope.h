// SOAP 1.2 envelopes of the web-service requests that the WS provider sends, as UTF-8 text.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Wire::WsEnvelope {

// The longest address text, in UTF-8 bytes, that a GetPrinterElements request carries: with it the
// request takes 2,047 bytes, the fixed 1,180 bytes of the envelope included.
constexpr std::size_t kMaxAddressBytes = 867;

// The GetPrinterElements request of the print service for all five element groups, addressed to
// "address:3910". messageId and fromId are UUIDs in their 36-character text form. The address is
// used as it stands: no scheme and no brackets around an IPv6 literal.
//
//   <?xml?> <soap:Envelope xmlns:soap xmlns:wsa xmlns:UNS1 xmlns:pri>
//     <soap:Header> To, Action, MessageID, ReplyTo/Address, From/Address, ServiceIdentifier </soap:Header>
//     <soap:Body> <pri:GetPrinterElementsRequest> <pri:RequestedElements> 5 x <pri:Name>
//   ... </soap:Envelope>
//
// One space separates consecutive tags; nothing follows the closing envelope tag.
std::string GetPrinterElements(std::string_view address, std::string_view messageId, std::string_view fromId);

// A WS-Transfer Get (September 2004) of a WS-Management resource, sent to
// "https://address:7627path", with an empty body.
std::string TransferGet(std::string_view resourceUri, std::string_view address, std::string_view path,
                        std::string_view messageId);

} // namespace Wire::WsEnvelope
