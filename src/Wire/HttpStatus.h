// The HTTP statuses that the library tells apart (RFC 9110 section 15).
#pragma once

namespace Wire::Http {

enum Status : int
{
    kOk = 200,
    kUnauthorized = 401,
    kForbidden = 403,
    kNotFound = 404,
    kServiceUnavailable = 503,
};

} // namespace Wire::Http
