#include "Kaltrix/XMLDataItemSpec.h"

#include "logging/Logging.h"
#include "src/DataModel/DomRead.h"
#include "src/DataModel/ItemText.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

XMLDataItemSpec* XMLDataItemSpec::CreateXMLDataItem()
{
    return new XMLDataItemSpec();
}

XMLDataItemSpec* XMLDataItemSpec::CreateXMLDataItem(IXMLDOMNode* node)
{
    return new XMLDataItemSpec(node);
}

XMLDataItemSpec* XMLDataItemSpec::CreateXMLDataItem(const wchar_t* name, const wchar_t* uri,
                                                    const wchar_t* xpath, const wchar_t* prefix,
                                                    bool transient, unsigned long long lifespan,
                                                    const wchar_t* type)
{
    return new XMLDataItemSpec(name, uri, xpath, prefix, transient, lifespan, type);
}

XMLDataItemSpec::XMLDataItemSpec() = default;

XMLDataItemSpec::XMLDataItemSpec(IXMLDOMNode* node) : DataItemSpec(node)
{
    auto attributes = DomRead::AttributesOf(node);
    Uri = TextValueOf(attributes.Get(), const_cast<wchar_t*>(L"URI"));
    XPath = TextValueOf(attributes.Get(), const_cast<wchar_t*>(L"XPath"));
}

XMLDataItemSpec::XMLDataItemSpec(const wchar_t* name, const wchar_t* uri, const wchar_t* xpath,
                                 const wchar_t* prefix, bool transient, unsigned long long lifespan,
                                 const wchar_t* type)
    : DataItemSpec(name, transient, prefix, lifespan, type), Uri(ItemText::Duplicate(uri)),
      XPath(ItemText::Duplicate(xpath))
{}

XMLDataItemSpec::XMLDataItemSpec(const XMLDataItemSpec& other)
    : DataItemSpec(other), Uri(ItemText::Duplicate(other.Uri)), XPath(ItemText::Duplicate(other.XPath))
{}

XMLDataItemSpec& XMLDataItemSpec::operator=(const XMLDataItemSpec& other)
{
    if (this != &other) {
        DataItemSpec::operator=(other);
        ItemText::Replace(Uri, other.Uri);
        ItemText::Replace(XPath, other.XPath);
    }
    return *this;
}

XMLDataItemSpec::~XMLDataItemSpec()
{
    ItemText::Free(Uri);
    ItemText::Free(XPath);
}

void XMLDataItemSpec::Initialize()
{
    ItemText::Free(Uri);
    ItemText::Free(XPath);
}

const wchar_t* XMLDataItemSpec::GetUri() const
{
    return Uri;
}

const wchar_t* XMLDataItemSpec::GetXPath() const
{
    return XPath;
}

} // namespace Kaltrix
