// The plain HTTP engine against a server that floods it with interim
// ("100 Continue") answers, on 127.0.0.1 in this process.
//
// The wire is stepped as the client's poll steps it, so what one step does
// is what a hostile server can cost one frame. What is checked is work,
// never time: the bytes the head search looks at in all and in one step.
// Every wait is a bounded poll() for the server's bytes.
#include "engine/services/http/Wire.hpp"

#include <poll.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Http.hpp"
#include "tests/services/LoopbackServers.hpp"
#include "tests/services/ServiceTestSupport.hpp"

using Engine::HttpInternal::BodySink;
using Engine::HttpInternal::Clock;
using Engine::HttpInternal::Target;
using Engine::HttpInternal::Wire;

namespace {

using ServiceTest::InterimServer;
constexpr std::string_view kInterim = InterimServer::kInterim;
constexpr std::size_t kEndless = InterimServer::kEndless;

struct Steps {
    Wire::State state = Wire::State::Working;
    std::size_t steps = 0;
    std::size_t mostScannedInAStep = 0;
};

// Steps the wire as the client's poll does, at the clock time `now`, until
// it ends or maxSteps steps have passed.
Steps drive(Wire& wire, std::size_t maxSteps, Clock::time_point now) {
    Steps run;
    while (run.state == Wire::State::Working && run.steps < maxSteps) {
        pollfd p{wire.fd(), wire.events(), 0};
        ::poll(&p, 1, 2000);  // bounded: a broken wire fails the test instead of hanging it
        const std::size_t before = wire.headBytesScanned();
        run.state = wire.step(p.revents, now);
        run.mostScannedInAStep = std::max(run.mostScannedInAStep, wire.headBytesScanned() - before);
        ++run.steps;
    }
    return run;
}

// Interim answers are skipped in work linear in their bytes, and one step
// reads no more than its share of them, so a flood costs every frame a
// little instead of stalling it; with no final answer the request still
// ends at its total timeout, saying why.
TEST(HttpWire, InterimAnswerFloodsAreSkippedInLinearBoundedSteps) {
    struct Case {
        const char* name;
        std::size_t interim;
        std::string final;
        Wire::State ends;  // Failed: at the total timeout
    };
    const std::vector<Case> cases = {
        {"forty thousand interim answers, then the answer", 40'000, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         Wire::State::Done},
        {"interim answers without end", kEndless, "", Wire::State::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterimServer server(c.interim, c.final);
        Target target;
        ASSERT_EQ(Engine::HttpInternal::parsePlain(server.url(), target), Engine::HttpInternal::Route::Plain);
        BodySink sink;
        sink.cap = 1024;
        const Clock::time_point now = Clock::now();
        const Clock::time_point finishBy = now + std::chrono::hours(1);
        Wire wire(target, Engine::HttpInternal::requestText("GET", target, std::nullopt), sink, finishBy, finishBy,
                  3'600'000, 3'600'000);
        ASSERT_EQ(wire.start(), Wire::State::Working);

        // A finite flood is read to its end; an endless one for a number
        // of steps, and it is still being read.
        const Steps run = drive(wire, c.ends == Wire::State::Done ? 10'000 : 16, now);
        const std::size_t headBytes = wire.interimAnswers() * kInterim.size();
        EXPECT_LE(run.mostScannedInAStep, 2 * Wire::kHeadBudget);
        EXPECT_LE(wire.headBytesScanned(), 2 * headBytes + Wire::kHeadBudget);
        if (c.ends == Wire::State::Done) {
            ASSERT_EQ(run.state, Wire::State::Done) << wire.error();
            EXPECT_EQ(wire.interimAnswers(), c.interim);
            EXPECT_EQ(wire.status(), 200);
            EXPECT_EQ(sink.body, "ok");
            continue;
        }
        ASSERT_EQ(run.state, Wire::State::Working) << wire.error();
        EXPECT_GT(headBytes, Wire::kHeadBudget);  // read over more than one step
        ASSERT_EQ(wire.step(0, finishBy), Wire::State::Failed);
        EXPECT_NE(wire.error().find("Timeout was reached"), std::string::npos) << wire.error();
        EXPECT_NE(wire.error().find(std::to_string(wire.interimAnswers()) + " interim answers and no final one"),
                  std::string::npos)
            << wire.error();
    }
}

// The same flood through the client: the request fails at its total
// timeout with one log line that names the interim answers.
TEST(HttpWire, AClientRequestFloodedWithInterimAnswersEndsAtItsTimeoutSayingWhy) {
    InterimServer server(kEndless, "");
    ServiceTest::LogCapture log;
    Engine::Http http;
    Engine::HttpOptions o;
    o.totalTimeoutMs = 200;
    std::optional<Engine::HttpBytesResult> got;
    http.download(server.url(), nullptr, [&](const Engine::HttpBytesResult& r) { got = r; }, o);
    for (int i = 0; i < 3000 && !got; ++i) http.poll(10);
    ASSERT_TRUE(got.has_value());
    EXPECT_NE(got->error.find("Timeout was reached"), std::string::npos) << got->error;
    EXPECT_TRUE(log.contains("Http: GET " + server.url() + " failed: Timeout was reached")) << log.joined();
    EXPECT_TRUE(log.contains("interim answers and no final one")) << log.joined();
}

}  // namespace
