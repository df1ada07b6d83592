#include "Kaltrix/StaticDataItemSpec.h"

#include "logging/Logging.h"
#include "src/DataModel/DomRead.h"
#include "src/DataModel/ItemText.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

StaticDataItemSpec* StaticDataItemSpec::CreateStaticDataItemSpec()
{
    return new StaticDataItemSpec();
}

StaticDataItemSpec* StaticDataItemSpec::CreateStaticDataItemSpec(IXMLDOMNode* node)
{
    return new StaticDataItemSpec(node);
}

StaticDataItemSpec* StaticDataItemSpec::CreateStaticDataItemSpec(const wchar_t* name, const wchar_t* value,
                                                                 const wchar_t* prefix)
{
    return new StaticDataItemSpec(name, value, prefix);
}

StaticDataItemSpec::StaticDataItemSpec() = default;

StaticDataItemSpec::StaticDataItemSpec(IXMLDOMNode* node)
    : KlxDataItem(node), Value(ItemText::Duplicate(DomRead::TextOf(node)))
{}

StaticDataItemSpec::StaticDataItemSpec(const wchar_t* name, const wchar_t* value, const wchar_t* prefix)
    : KlxDataItem(name, prefix), Value(ItemText::Duplicate(value))
{}

StaticDataItemSpec::StaticDataItemSpec(const StaticDataItemSpec& other)
    : KlxDataItem(other), Value(ItemText::Duplicate(other.Value))
{}

StaticDataItemSpec& StaticDataItemSpec::operator=(const StaticDataItemSpec& other)
{
    if (this != &other) {
        KlxDataItem::operator=(other);
        ItemText::Replace(Value, other.Value);
    }
    return *this;
}

StaticDataItemSpec::~StaticDataItemSpec()
{
    ItemText::Free(Value);
}

void StaticDataItemSpec::Initialize()
{
    ItemText::Free(Value);
}

wchar_t* StaticDataItemSpec::GetStaticDataItemValue() const
{
    return Value;
}

} // namespace Kaltrix
