/*
 * Builds SOAP request texts by joining fixed pieces with the caller's values; nothing is sent and
 * no state is kept. GetPrinterElements wraps the results of Header and Body in an envelope, while
 * TransferGet writes its whole envelope in one join. The prefixes used in the pieces must agree
 * with the xmlns declarations of the same envelope, so Header and Body fit only the one that
 * GetPrinterElements writes.
 */
#include "src/Wire/WsEnvelope.h"

namespace Wire::WsEnvelope {

namespace {

constexpr std::string_view kSoap = "http://www.w3.org/2003/05/soap-envelope";
constexpr std::string_view kAddressing = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
constexpr std::string_view kTestDevice = "http://www.microsoft.com/windows/test/testdevice/11/2005";
constexpr std::string_view kPrint = "http://schemas.microsoft.com/windows/2006/08/wdp/print";
constexpr std::string_view kTransfer = "http://schemas.xmlsoap.org/ws/2004/09/transfer";
constexpr std::string_view kManagement = "http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd";

constexpr std::string_view kRequestedElements[] = {"PrinterDescription", "PrinterConfiguration",
                                                   "PrinterCapabilities", "DefaultPrintTicket",
                                                   "PrinterStatus"};

// The views have to live only until Join returns; strings that Header and Body return as
// temporaries last to the end of the calling expression.
std::string Join(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

std::string Header(std::string_view address, std::string_view messageId, std::string_view fromId)
{
    // The address occurs once, so each of its bytes adds one to the request. Changing fixed text
    // here, in Body or in the envelope shifts the total from which kMaxAddressBytes is derived:
    // 1,180 + 867 = 2,047.
    return Join({"<soap:Header> <wsa:To>", address, ":3910</wsa:To> <wsa:Action>", kPrint,
                 "/GetPrinterElements</wsa:Action> <wsa:MessageID>urn:uuid:", messageId,
                 "</wsa:MessageID> <wsa:ReplyTo> <wsa:Address>", kAddressing,
                 "/role/anonymous</wsa:Address> </wsa:ReplyTo> <wsa:From> <wsa:Address>urn:uuid:", fromId,
                 "</wsa:Address> </wsa:From> <UNS1:ServiceIdentifier>uri:prn</UNS1:ServiceIdentifier> "
                 "</soap:Header>"});
}

std::string Body()
{
    std::string body = "<soap:Body> <pri:GetPrinterElementsRequest> <pri:RequestedElements>";
    for (std::string_view name : kRequestedElements) {
        // The element's text carries the pri: prefix as well, so it too relies on the xmlns:pri
        // declaration in GetPrinterElements.
        body.append(Join({" <pri:Name>pri:", name, "</pri:Name>"}));
    }
    return body + " </pri:RequestedElements> </pri:GetPrinterElementsRequest> </soap:Body>";
}

} // namespace

std::string GetPrinterElements(std::string_view address, std::string_view messageId, std::string_view fromId)
{
    return Join({"<?xml version=\"1.0\" encoding=\"utf-8\"?> <soap:Envelope xmlns:soap=\"", kSoap,
                 "\" xmlns:wsa=\"", kAddressing, "\" xmlns:UNS1=\"", kTestDevice, "\" xmlns:pri=\"", kPrint,
                 "\"> ", Header(address, messageId, fromId), " ", Body(), " </soap:Envelope>"});
}

std::string TransferGet(std::string_view resourceUri, std::string_view address, std::string_view path,
                        std::string_view messageId)
{
    // The path follows the port digits directly, so it has to bring its own leading slash: "/x"
    // gives ":7627/x".
    return Join({"<s:Envelope xmlns:s=\"", kSoap, "\" xmlns:a=\"", kAddressing, "\" xmlns:h=\"", kManagement,
                 "\"><s:Header><a:Action s:mustUnderstand=\"1\">", kTransfer,
                 "/Get</a:Action><h:ResourceURI>", resourceUri,
                 "</h:ResourceURI><a:MessageID>urn:uuid:", messageId, "</a:MessageID><a:ReplyTo><a:Address>",
                 kAddressing, "/role/anonymous</a:Address></a:ReplyTo><a:To s:mustUnderstand=\"1\">https://",
                 address, ":7627", path, "</a:To></s:Header><s:Body></s:Body></s:Envelope>"});
}

} // namespace Wire::WsEnvelope
