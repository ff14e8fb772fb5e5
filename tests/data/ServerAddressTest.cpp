#include "data/ServerAddress.hpp"

#include <gtest/gtest.h>

namespace {

// The protocol appends its own ports: only a scheme, a host and at most a
// final "/" can work.
TEST(ServerAddress, OnlyASchemeAndAHostCanWork) {
    struct Case {
        const char* address;
        const char* problem;  // a word of the problem's phrase; null: fine
    };
    for (const Case& c : {Case{"http://localhost/", nullptr}, Case{"https://games.example.org/", nullptr},
                          Case{"http://games.example.org", nullptr}, Case{"http://[::1]/", nullptr},
                          Case{"http://user:secret@example.org/", nullptr},
                          Case{"http://example.org:8080/", "port"}, Case{"http://[::1]:7538/", "port"},
                          Case{"http://example.org:/", "port"}, Case{"http://example.org/api/", "path"},
                          Case{"http://example.org/?x=1", "path"}, Case{"http://example.org#top", "path"},
                          Case{"ftp://example.org/", "http"}, Case{"example.org", "http"}, Case{"", "http"},
                          Case{"http:///", "host"}, Case{"http://[::1/", "["}}) {
        const std::optional<std::string> problem = ServerAddress::problem(c.address);
        if (!c.problem) {
            EXPECT_FALSE(problem) << c.address << ": " << problem.value_or("");
        } else {
            ASSERT_TRUE(problem) << c.address;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << c.address << ": " << *problem;
        }
    }
}

}  // namespace
