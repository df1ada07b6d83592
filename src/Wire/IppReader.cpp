#include "src/Wire/IppReader.h"

namespace Wire {

namespace {

std::string_view CutAtZero(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

std::uint32_t BigEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (char byte : bytes) {
        value = (value << 8) | static_cast<std::uint8_t>(byte);
    }
    return value;
}

bool IsText(Ipp::Tag tag)
{
    switch (tag) {
    case Ipp::Tag::TextWithoutLanguage:
    case Ipp::Tag::NameWithoutLanguage:
    case Ipp::Tag::Keyword:
    case Ipp::Tag::Uri:
    case Ipp::Tag::UriScheme:
    case Ipp::Tag::Charset:
    case Ipp::Tag::NaturalLanguage:
    case Ipp::Tag::MimeMediaType:
        return true;
    default:
        return false;
    }
}

} // namespace

bool IppReader::Take(std::size_t count, std::string_view& out)
{
    if (count > left_) {
        return false;
    }
    out = std::string_view(data_, count);
    data_ += count;
    left_ -= count;
    return true;
}

bool IppReader::TakeU16(std::size_t& out)
{
    std::string_view bytes;
    if (!Take(2, bytes)) {
        return false;
    }
    out = BigEndian(bytes);
    return true;
}

bool IppReader::ReadHeader(IppHeader& header)
{
    std::string_view bytes;
    if (!Take(8, bytes)) {
        return false;
    }
    const auto major = static_cast<std::uint8_t>(bytes[0]);
    if (major != kMajorVersion1 && major != kMajorVersion2) {
        return false;
    }
    header.major = static_cast<std::uint8_t>(bytes[0]);
    header.minor = static_cast<std::uint8_t>(bytes[1]);
    header.status = static_cast<std::uint16_t>(BigEndian(bytes.substr(2, 2)));
    header.requestId = static_cast<std::int32_t>(BigEndian(bytes.substr(4, 4)));
    return true;
}

IppStep IppReader::Next(IppValue& value)
{
    for (;;) {
        std::string_view tagByte;
        if (!Take(1, tagByte)) {
            return IppStep::EndOfData;
        }
        const auto tag = static_cast<Ipp::Tag>(tagByte[0]);
        if (tag == Ipp::Tag::EndOfAttributes) {
            return IppStep::EndOfAttributes;
        }
        if (Ipp::ToByte(tag) >= Ipp::kFirstValueTag) {
            return ReadValue(tag, value);
        }
        groupTag_ = tag;
        ++groups_;
    }
}

IppStep IppReader::ReadValue(Ipp::Tag tag, IppValue& value)
{
    std::size_t nameLength = 0;
    if (!TakeU16(nameLength) || nameLength > kMaxNameLength) {
        return IppStep::Malformed;
    }
    // A member's name comes as its value; its name-length is expected to be 0 and is not read.
    if (nameLength != 0 && tag != Ipp::Tag::MemberAttrName) {
        std::string_view name;
        if (!Take(nameLength, name)) {
            return IppStep::Malformed;
        }
        name_ = CutAtZero(name);
    }
    std::size_t length = 0;
    if (!TakeU16(length)) {
        return IppStep::Malformed;
    }
    value = IppValue{};
    value.tag = tag;
    switch (tag) {
    case Ipp::Tag::Integer:
    case Ipp::Tag::Enum:
        return ReadFixed(4, IppValueKind::Integer, value);
    case Ipp::Tag::Boolean:
        return ReadFixed(1, IppValueKind::Boolean, value);
    case Ipp::Tag::DateTime:
        return ReadFixed(11, IppValueKind::Skipped, value);
    case Ipp::Tag::Resolution:
        return ReadFixed(9, IppValueKind::Resolution, value);
    case Ipp::Tag::RangeOfInteger:
        return ReadFixed(8, IppValueKind::Range, value);
    case Ipp::Tag::OctetString:
        return ReadLimited(length, kMaxTextLength, IppValueKind::OctetString, value);
    case Ipp::Tag::MemberAttrName:
        return ReadLimited(length, kMaxTextLength, IppValueKind::MemberName, value);
    case Ipp::Tag::TextWithLanguage:
    case Ipp::Tag::NameWithLanguage:
        return ReadWithLanguage(length, value);
    case Ipp::Tag::BegCollection:
    case Ipp::Tag::EndCollection:
        return ReadCollectionTag(length, value);
    default:
        if (IsText(tag)) {
            return ReadLimited(length, kMaxTextLength, IppValueKind::Text, value);
        }
        return ReadLimited(length, kMaxSkipLength, IppValueKind::Skipped, value);
    }
}

IppStep IppReader::ReadFixed(std::size_t size, IppValueKind kind, IppValue& value)
{
    if (!Take(size, value.bytes)) {
        return IppStep::Malformed;
    }
    value.kind = kind;
    if (kind == IppValueKind::Integer || kind == IppValueKind::Boolean) {
        value.number = static_cast<std::int32_t>(BigEndian(value.bytes));
    }
    return IppStep::Value;
}

IppStep IppReader::ReadLimited(std::size_t length, std::size_t limit, IppValueKind kind, IppValue& value)
{
    if (length > limit || !Take(length, value.bytes)) {
        return IppStep::Malformed;
    }
    value.kind = kind;
    if (kind != IppValueKind::Skipped) {
        value.bytes = CutAtZero(value.bytes);
    }
    return IppStep::Value;
}

// language-length 2, language a, text-length 2, text b, with 4 + a + b the value's length (RFC 8010
// section 3.9). Each string must fit the value buffer, as any text must.
IppStep IppReader::ReadWithLanguage(std::size_t length, IppValue& value)
{
    std::string_view whole;
    if (length < kMinLanguageLength || !Take(length, whole)) {
        return IppStep::Malformed;
    }
    const std::size_t languageLength = BigEndian(whole.substr(0, 2));
    if (languageLength > kMaxTextLength || languageLength > length - kMinLanguageLength) {
        return IppStep::Malformed;
    }
    const std::size_t textLength = BigEndian(whole.substr(2 + languageLength, 2));
    if (textLength > kMaxTextLength || kMinLanguageLength + languageLength + textLength != length) {
        return IppStep::Malformed;
    }
    value.kind = IppValueKind::Text;
    value.bytes = CutAtZero(whole.substr(kMinLanguageLength + languageLength, textLength));
    return IppStep::Value;
}

IppStep IppReader::ReadCollectionTag(std::size_t length, IppValue& value)
{
    if (length != 0) {
        return IppStep::Malformed;
    }
    if (value.tag == Ipp::Tag::BegCollection) {
        if (depth_ == kMaxDepth) {
            return IppStep::Malformed;
        }
        ++depth_;
        value.kind = IppValueKind::BeginCollection;
        return IppStep::Value;
    }
    value.kind = IppValueKind::EndCollection;
    value.unmatched = depth_ == 0;
    if (depth_ > 0) {
        --depth_;
    }
    return IppStep::Value;
}

} // namespace Wire
