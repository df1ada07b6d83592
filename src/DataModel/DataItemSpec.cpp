#include "Kaltrix/DataItemSpec.h"

#include "logging/Logging.h"
#include "src/DataModel/DomRead.h"
#include "src/DataModel/ItemText.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

using DomRead::AttributeText;

DataItemSpec::DataItemSpec() = default;

DataItemSpec::DataItemSpec(const wchar_t* name, bool transient, const wchar_t* prefix,
                           unsigned long long lifespan, const wchar_t* type)
    : KlxDataItem(name, prefix), Lifespan(static_cast<unsigned long>(lifespan & 0xFFFFFFFFull)),
      Transient(transient), Type(ItemText::Duplicate(type))
{}

DataItemSpec::DataItemSpec(IXMLDOMNode* node) : KlxDataItem(node)
{
    auto attributes = DomRead::AttributesOf(node);
    if (!attributes) {
        return;
    }
    Type = TextValueOf(attributes.Get(), const_cast<wchar_t*>(L"Type"));
    Transient = BoolValueOf(attributes.Get(), const_cast<wchar_t*>(L"Transient"));
    Lifespan = UlongValueOf(attributes.Get(), const_cast<wchar_t*>(L"LifeSpan"));
    AddToConversionCollection(node);
}

DataItemSpec::DataItemSpec(const DataItemSpec& other)
    : KlxDataItem(other), Lifespan(other.Lifespan), Transient(other.Transient),
      Type(ItemText::Duplicate(other.Type))
{}

DataItemSpec& DataItemSpec::operator=(const DataItemSpec& other)
{
    if (this != &other) {
        KlxDataItem::operator=(other);
        Lifespan = other.Lifespan;
        Transient = other.Transient;
        ItemText::Replace(Type, other.Type);
    }
    return *this;
}

DataItemSpec::~DataItemSpec()
{
    ItemText::Free(Type);
}

void DataItemSpec::Initialize()
{
    Lifespan = 0;
    Transient = false;
    ItemText::Free(Type);
}

unsigned long DataItemSpec::GetLifespan() const
{
    return Lifespan;
}

bool DataItemSpec::IsTransient() const
{
    return Transient;
}

const wchar_t* DataItemSpec::GetType() const
{
    return Type;
}

bool DataItemSpec::ElementNameIs(IXMLDOMNode* node, const wchar_t* name)
{
    return DomRead::BaseNameIs(node, name);
}

unsigned long DataItemSpec::UlongValueOf(IXMLDOMNamedNodeMap* attributes, wchar_t* attributeName)
{
    const auto text = AttributeText(attributes, attributeName);
    return text ? ItemText::ParseUnsigned(text->c_str()) : 0;
}

bool DataItemSpec::BoolValueOf(IXMLDOMNamedNodeMap* attributes, wchar_t* attributeName)
{
    const auto text = AttributeText(attributes, attributeName);
    return text && ItemText::ParseBool(text->c_str());
}

void DataItemSpec::AddToConversionCollection(IXMLDOMNode* element)
{
    DomRead::ForEachChild(element, [this](IXMLDOMNode* child) {
        if (!ElementNameIs(child, L"Conversion")) {
            return;
        }
        auto attributes = DomRead::AttributesOf(child);
        const auto equals = AttributeText(attributes.Get(), L"Equals");
        const auto contains = AttributeText(attributes.Get(), L"Contains");
        const auto value = AttributeText(attributes.Get(), L"Value");
        if (!value) {
            return;
        }
        if (equals) {
            EqualsRules.insert_or_assign(ItemText::LowerAscii(*equals), *value);
        }
        if (contains) {
            ContainsRules.insert_or_assign(ItemText::LowerAscii(*contains), *value);
        }
    });
}

} // namespace Kaltrix
