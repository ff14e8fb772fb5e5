#pragma once
// The failure texts of the HTTP client. They are libcurl's own texts for
// the same failures, so a log line reads the same whichever engine ran the
// request: the plain wire (Wire.hpp) or libcurl (CurlApi.hpp).
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::HttpInternal {

inline constexpr const char* kCouldntResolve = "Couldn't resolve host name";
inline constexpr const char* kCouldntConnect = "Couldn't connect to server";
inline constexpr const char* kTimeout = "Timeout was reached";
inline constexpr const char* kBadUrl = "URL using bad/illegal format or missing URL";
inline constexpr const char* kWeirdReply = "Weird server reply";
inline constexpr const char* kEmptyReply = "Server returned nothing (no headers, no data)";
inline constexpr const char* kPartial = "Transferred a partial file";
inline constexpr const char* kRecvError = "Failure when receiving data from the peer";
inline constexpr const char* kSendError = "Failure when sending data to the peer";
inline constexpr const char* kTooManyRedirects = "Number of redirects hit maximum amount";

// The total timeout's text, libcurl's wording; `more` ends its parentheses.
inline std::string timedOut(long totalMs, std::string_view more) {
    return std::string(kTimeout) + " (Operation timed out after " + std::to_string(totalMs) + " milliseconds" +
           std::string(more) + ")";
}

// The connect timeout's text, libcurl's wording.
inline std::string connectTimedOut(long connectMs) {
    return std::string(kTimeout) + " (Connection timed out after " + std::to_string(connectMs) + " milliseconds)";
}

// An answer whose body passed the cap, and an answer of another status
// than 2xx.
inline std::string tooLarge(std::size_t cap) { return "the answer is larger than " + std::to_string(cap) + " bytes"; }
inline std::string httpStatus(long status) { return "HTTP status " + std::to_string(status); }

}  // namespace Engine::HttpInternal
