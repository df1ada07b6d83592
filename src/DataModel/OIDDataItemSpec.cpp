#include "Kaltrix/OIDDataItemSpec.h"

#include "logging/Logging.h"
#include "src/DataModel/DomRead.h"
#include "src/DataModel/ItemText.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

OIDDataItemSpec* OIDDataItemSpec::CreateOIDDataItemSpec()
{
    return new OIDDataItemSpec();
}

OIDDataItemSpec* OIDDataItemSpec::CreateOIDDataItemSpec(IXMLDOMNode* node)
{
    return new OIDDataItemSpec(node);
}

OIDDataItemSpec* OIDDataItemSpec::CreateOIDDataItemSpec(const wchar_t* name, const wchar_t* oid,
                                                        const wchar_t* group, bool transient,
                                                        const wchar_t* prefix, unsigned long long lifespan,
                                                        const wchar_t* type)
{
    return new OIDDataItemSpec(name, oid, group, transient, prefix, lifespan, type);
}

OIDDataItemSpec::OIDDataItemSpec() = default;

OIDDataItemSpec::OIDDataItemSpec(IXMLDOMNode* node) : DataItemSpec(node)
{
    auto attributes = DomRead::AttributesOf(node);
    Oid = TextValueOf(attributes.Get(), const_cast<wchar_t*>(L"OID"));
    Group = TextValueOf(attributes.Get(), const_cast<wchar_t*>(L"GroupID"));
}

OIDDataItemSpec::OIDDataItemSpec(const wchar_t* name, const wchar_t* oid, const wchar_t* group,
                                 bool transient, const wchar_t* prefix, unsigned long long lifespan,
                                 const wchar_t* type)
    : DataItemSpec(name, transient, prefix, lifespan, type), Group(ItemText::Duplicate(group)),
      Oid(ItemText::Duplicate(oid))
{}

OIDDataItemSpec::OIDDataItemSpec(const OIDDataItemSpec& other)
    : DataItemSpec(other), Group(ItemText::Duplicate(other.Group)), Oid(ItemText::Duplicate(other.Oid))
{}

OIDDataItemSpec& OIDDataItemSpec::operator=(const OIDDataItemSpec& other)
{
    if (this != &other) {
        DataItemSpec::operator=(other);
        ItemText::Replace(Group, other.Group);
        ItemText::Replace(Oid, other.Oid);
    }
    return *this;
}

OIDDataItemSpec::~OIDDataItemSpec()
{
    ItemText::Free(Group);
    ItemText::Free(Oid);
}

void OIDDataItemSpec::Initialize()
{
    ItemText::Free(Group);
    ItemText::Free(Oid);
}

NextOIDDataItemSpec* OIDDataItemSpec::GetNextOIDDataItemSpec()
{
    return nullptr;
}

OIDGetDataItemsSpec* OIDDataItemSpec::GetOIDGetDataItemsSpec()
{
    return nullptr;
}

const wchar_t* OIDDataItemSpec::GetGroup() const
{
    return Group;
}

const wchar_t* OIDDataItemSpec::GetOid() const
{
    return Oid;
}

} // namespace Kaltrix
