#include "Kaltrix/NextOIDDataItemSpec.h"

#include "logging/Logging.h"
#include "src/DataModel/DomRead.h"
#include "src/DataModel/ItemText.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

NextOIDDataItemSpec* NextOIDDataItemSpec::CreateNextOidDataItemSpec()
{
    return new NextOIDDataItemSpec();
}

NextOIDDataItemSpec* NextOIDDataItemSpec::CreateNextOidDataItemSpec(IXMLDOMNode* node)
{
    return new NextOIDDataItemSpec(node);
}

NextOIDDataItemSpec* NextOIDDataItemSpec::CreateNextOidDataItemSpec(
    const wchar_t* name, const wchar_t* oid, const wchar_t* group, bool transient, const wchar_t* prefix,
    unsigned long long lifespan, const wchar_t* type, bool untilEnd, int count)
{
    return new NextOIDDataItemSpec(name, oid, group, transient, prefix, lifespan, type, untilEnd, count);
}

NextOIDDataItemSpec::NextOIDDataItemSpec() = default;

NextOIDDataItemSpec::NextOIDDataItemSpec(IXMLDOMNode* node) : OIDDataItemSpec(node)
{
    auto attributes = DomRead::AttributesOf(node);
    UntilEnd = BoolValueOf(attributes.Get(), const_cast<wchar_t*>(L"UntilEnd"));
    CountValue = IntValueOf(attributes.Get(), const_cast<wchar_t*>(L"Count"));
}

NextOIDDataItemSpec::NextOIDDataItemSpec(const wchar_t* name, const wchar_t* oid, const wchar_t* group,
                                         bool transient, const wchar_t* prefix, unsigned long long lifespan,
                                         const wchar_t* type, bool untilEnd, int count)
    : OIDDataItemSpec(name, oid, group, transient, prefix, lifespan, type), CountValue(count),
      UntilEnd(untilEnd)
{}

NextOIDDataItemSpec::NextOIDDataItemSpec(const NextOIDDataItemSpec& other) = default;

NextOIDDataItemSpec& NextOIDDataItemSpec::operator=(const NextOIDDataItemSpec& other) = default;

NextOIDDataItemSpec::~NextOIDDataItemSpec() = default;

void NextOIDDataItemSpec::Initialize()
{
    CountValue = 0;
    UntilEnd = false;
}

NextOIDDataItemSpec* NextOIDDataItemSpec::GetNextOIDDataItemSpec()
{
    return this;
}

OIDGetDataItemsSpec* NextOIDDataItemSpec::GetOIDGetDataItemsSpec()
{
    return nullptr;
}

bool NextOIDDataItemSpec::IsUntilEnd() const
{
    return UntilEnd;
}

int NextOIDDataItemSpec::Count() const
{
    return CountValue;
}

int NextOIDDataItemSpec::IntValueOf(IXMLDOMNamedNodeMap* attributes, wchar_t* attributeName)
{
    const auto text = DomRead::AttributeText(attributes, attributeName);
    return text ? ItemText::ParseInt(text->c_str()) : 0;
}

} // namespace Kaltrix
