#include "Kaltrix/IPPDataItemSpec.h"

#include "logging/Logging.h"
#include "src/DataModel/DomRead.h"
#include "src/DataModel/ItemText.h"

TARN_LOG_FILE(TarnLogging::g_pKaltrixDM);

namespace Kaltrix {

namespace {

wchar_t* Read(IXMLDOMNamedNodeMap* attributes, const wchar_t* name)
{
    return ItemText::Duplicate(DomRead::AttributeText(attributes, name));
}

} // namespace

IPPDataItemSpec* IPPDataItemSpec::CreateIPPDataItemSpec()
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::CreateIPPDataItemSpec");
    return new IPPDataItemSpec();
}

IPPDataItemSpec* IPPDataItemSpec::CreateIPPDataItemSpec(IXMLDOMNode* node)
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::CreateIPPDataItemSpec");
    return new IPPDataItemSpec(node);
}

IPPDataItemSpec* IPPDataItemSpec::CreateIPPDataItemSpec(const wchar_t* name, const wchar_t* command,
                                                        bool transient, const wchar_t* prefix,
                                                        const wchar_t* jobUri, unsigned long long lifespan,
                                                        const wchar_t* type)
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::CreateIPPDataItemSpec");
    return new IPPDataItemSpec(name, command, transient, prefix, jobUri, lifespan, type);
}

IPPDataItemSpec::IPPDataItemSpec()
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::IPPDataItemSpec");
}

IPPDataItemSpec::IPPDataItemSpec(IXMLDOMNode* node) : DataItemSpec(node)
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::IPPDataItemSpec");
    auto attributes = DomRead::AttributesOf(node);
    Command = Read(attributes.Get(), L"Command");
    JobURI = Read(attributes.Get(), L"JobURI");
    ResourceURI = Read(attributes.Get(), L"ResourceURI");
    Charset = Read(attributes.Get(), L"Charset");
    Lang = Read(attributes.Get(), L"Lang");
    OverrideCache = Read(attributes.Get(), L"OverrideCache");
}

IPPDataItemSpec::IPPDataItemSpec(const wchar_t* name, const wchar_t* command, bool transient,
                                 const wchar_t* prefix, const wchar_t* jobUri, unsigned long long lifespan,
                                 const wchar_t* type)
    : DataItemSpec(name, transient, prefix, lifespan, type)
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::IPPDataItemSpec");
    // A job URI belongs to a command; without one it is not kept.
    if (command) {
        Command = ItemText::Duplicate(command);
        JobURI = ItemText::Duplicate(jobUri);
    }
}

IPPDataItemSpec::IPPDataItemSpec(const IPPDataItemSpec& other)
    : DataItemSpec(other), Command(ItemText::Duplicate(other.Command)),
      JobURI(ItemText::Duplicate(other.JobURI)), ResourceURI(ItemText::Duplicate(other.ResourceURI)),
      Charset(ItemText::Duplicate(other.Charset)), Lang(ItemText::Duplicate(other.Lang)),
      OverrideCache(ItemText::Duplicate(other.OverrideCache))
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::IPPDataItemSpec");
}

IPPDataItemSpec& IPPDataItemSpec::operator=(const IPPDataItemSpec& other)
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::operator=");
    if (this != &other) {
        DataItemSpec::operator=(other);
        ItemText::Replace(Command, other.Command);
        ItemText::Replace(JobURI, other.JobURI);
        ItemText::Replace(ResourceURI, other.ResourceURI);
        ItemText::Replace(Charset, other.Charset);
        ItemText::Replace(Lang, other.Lang);
        ItemText::Replace(OverrideCache, other.OverrideCache);
    }
    return *this;
}

IPPDataItemSpec::~IPPDataItemSpec()
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::~IPPDataItemSpec");
    for (wchar_t** field : {&Command, &JobURI, &ResourceURI, &Charset, &Lang, &OverrideCache}) {
        ItemText::Free(*field);
    }
}

void IPPDataItemSpec::Initialize()
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::Initialize");
    for (wchar_t** field : {&Command, &JobURI, &ResourceURI, &Charset, &Lang, &OverrideCache}) {
        ItemText::Free(*field);
    }
}

wchar_t* IPPDataItemSpec::GetCommand() const
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::GetCommand");
    return Command;
}

wchar_t* IPPDataItemSpec::GetJobUri() const
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::GetJobUri");
    return JobURI;
}

wchar_t* IPPDataItemSpec::GetResourceUri() const
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::GetResourceUri");
    return ResourceURI;
}

wchar_t* IPPDataItemSpec::GetCharSet() const
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::GetCharSet");
    return Charset;
}

wchar_t* IPPDataItemSpec::GetLang() const
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::GetLang");
    return Lang;
}

wchar_t* IPPDataItemSpec::GetOverrideCache() const
{
    TARN_SCOPE(L"Kaltrix::IPPDataItemSpec::GetOverrideCache");
    return OverrideCache;
}

} // namespace Kaltrix
