#include "Kaltrix/OIDGetDataItemsSpec.h"

#include "logging/Logging.h"
#include "src/DataModel/DomRead.h"
#include "src/DataModel/ItemText.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

OIDGetDataItemsSpec* OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec()
{
    return new OIDGetDataItemsSpec();
}

OIDGetDataItemsSpec* OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec(IXMLDOMNode* node)
{
    return new OIDGetDataItemsSpec(node);
}

OIDGetDataItemsSpec* OIDGetDataItemsSpec::CreateOIDGetDataItemsSpec(
    const wchar_t* name, const wchar_t* oid, const wchar_t* group, bool transient, const wchar_t* prefix,
    unsigned long long lifespan, const wchar_t* type, bool untilEnd, int count, const wchar_t* n)
{
    return new OIDGetDataItemsSpec(name, oid, group, transient, prefix, lifespan, type, untilEnd, count, n);
}

OIDGetDataItemsSpec::OIDGetDataItemsSpec() : NText(ItemText::Duplicate(L""))
{}

OIDGetDataItemsSpec::OIDGetDataItemsSpec(IXMLDOMNode* node) : OIDDataItemSpec(node)
{
    auto attributes = DomRead::AttributesOf(node);
    UntilEnd = BoolValueOf(attributes.Get(), const_cast<wchar_t*>(L"UntilEnd"));
    CountValue = IntValueOf(attributes.Get(), const_cast<wchar_t*>(L"Count"));
    NText = TextValueOf(attributes.Get(), const_cast<wchar_t*>(L"N"));
    NCounter = ItemText::ParseInt(NText);
}

OIDGetDataItemsSpec::OIDGetDataItemsSpec(const wchar_t* name, const wchar_t* oid, const wchar_t* group,
                                         bool transient, const wchar_t* prefix, unsigned long long lifespan,
                                         const wchar_t* type, bool untilEnd, int count, const wchar_t* n)
    : OIDDataItemSpec(name, oid, group, transient, prefix, lifespan, type), NText(ItemText::Duplicate(n)),
      CountValue(count), UntilEnd(untilEnd)
{}

OIDGetDataItemsSpec::OIDGetDataItemsSpec(const OIDGetDataItemsSpec& other)
    : OIDDataItemSpec(other), NText(ItemText::Duplicate(other.NText)), NCounter(other.NCounter),
      CountValue(other.CountValue), UntilEnd(other.UntilEnd)
{}

OIDGetDataItemsSpec& OIDGetDataItemsSpec::operator=(const OIDGetDataItemsSpec& other)
{
    if (this != &other) {
        OIDDataItemSpec::operator=(other);
        ItemText::Replace(NText, other.NText);
        NCounter = other.NCounter;
        CountValue = other.CountValue;
        UntilEnd = other.UntilEnd;
    }
    return *this;
}

OIDGetDataItemsSpec::~OIDGetDataItemsSpec()
{
    ItemText::Free(NText);
}

void OIDGetDataItemsSpec::Initialize()
{
    ItemText::Replace(NText, L"");
    NCounter = 0;
    CountValue = 0;
    UntilEnd = false;
}

NextOIDDataItemSpec* OIDGetDataItemsSpec::GetNextOIDDataItemSpec()
{
    return nullptr;
}

OIDGetDataItemsSpec* OIDGetDataItemsSpec::GetOIDGetDataItemsSpec()
{
    return this;
}

bool OIDGetDataItemsSpec::IsUntilEnd() const
{
    return UntilEnd;
}

int OIDGetDataItemsSpec::Count() const
{
    return CountValue;
}

wchar_t* OIDGetDataItemsSpec::GetN() const
{
    return NText;
}

void OIDGetDataItemsSpec::ResetNCounter()
{
    NCounter = ItemText::ParseInt(NText);
}

std::wstring OIDGetDataItemsSpec::GetOid()
{
    return NText ? FindAndReplaceNInOID() : std::wstring();
}

std::wstring OIDGetDataItemsSpec::GetNextOid()
{
    return FindAndReplaceNInOID();
}

int OIDGetDataItemsSpec::IntValueOf(IXMLDOMNamedNodeMap* attributes, wchar_t* attributeName)
{
    const auto text = DomRead::AttributeText(attributes, attributeName);
    return text ? ItemText::ParseInt(text->c_str()) : 0;
}

std::wstring OIDGetDataItemsSpec::FindAndReplaceNInOID()
{
    const std::wstring oid = Oid ? Oid : L"";
    const std::size_t at = oid.find(L'N');
    if (at == std::wstring::npos) {
        return {};
    }
    const std::wstring result = oid.substr(0, at) + std::to_wstring(NCounter) + oid.substr(at + 1);
    // The running number wraps instead of overflowing.
    NCounter = static_cast<int>(static_cast<unsigned int>(NCounter) + 1u);
    return result;
}

} // namespace Kaltrix
