#include "src/Wire/IppJobList.h"

#include "src/Wire/IppReader.h"
#include <string_view>

namespace Wire {

namespace {

void Take(IppListedJob& job, std::string_view name, const IppValue& value)
{
    if (name == "job-id" && value.kind == IppValueKind::Integer) {
        job.id = value.number;
    } else if (name == "job-state" && value.kind == IppValueKind::Integer) {
        job.state = value.number;
    } else if (name == "job-uri" && value.kind == IppValueKind::Text) {
        job.uri.assign(value.bytes);
    } else if (name == "job-state-reasons" && value.kind == IppValueKind::Text) {
        job.reasons.emplace_back(value.bytes);
    }
}

} // namespace

std::vector<IppListedJob> ReadJobList(const char* body, std::size_t size)
{
    std::vector<IppListedJob> jobs;
    IppReader reader(body, size);
    IppHeader header;
    if (!reader.ReadHeader(header)) {
        return jobs;
    }
    std::size_t group = 0;
    IppValue value;
    while (reader.Next(value) == IppStep::Value) {
        if (reader.GroupTag() != Ipp::Tag::JobAttributes) {
            continue;
        }
        if (jobs.empty() || reader.GroupNumber() != group) {
            group = reader.GroupNumber();
            jobs.emplace_back();
        }
        // A collection's own values and members sit one level deeper than its attribute.
        const bool topLevel = reader.Depth() == 0 && value.kind != IppValueKind::EndCollection;
        if (topLevel) {
            Take(jobs.back(), reader.AttributeName(), value);
        }
    }
    return jobs;
}

} // namespace Wire
