// The jobs of a Get-Jobs reply (RFC 8011 section 4.2.6.2), one record per job group:
//
//   operation-attributes-tag  charset, language, status-message ...
//   job-attributes-tag        job-uri, job-id, job-state, job-state-reasons (1setOf) ...   one job
//   job-attributes-tag        ...                                                          the next
//   end-of-attributes-tag
//
// Only the top-level values of a job group count; members of collections are passed over.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

struct IppListedJob
{
    std::optional<int> id;
    std::optional<int> state;
    std::string uri;
    std::vector<std::string> reasons;
};

// The jobs read before the end tag, the end of the body or the first malformed value; none for a
// body without an IPP/1.x or 2.x header.
std::vector<IppListedJob> ReadJobList(const char* body, std::size_t size);

} // namespace Wire
