// The HTTP client against a real server on 127.0.0.1 in this process.
//
// Every wait is a bounded loop of poll(10): poll waits up to 10 ms for
// socket activity, so a broken client fails the test after a few seconds
// instead of hanging it, and nothing depends on how fast the machine is.
#include "engine/services/Http.hpp"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/services/LoopbackServers.hpp"
#include "tests/services/ServiceTestSupport.hpp"

using Engine::FormFields;
using Engine::Http;
using Engine::HttpBytesResult;
using Engine::HttpOptions;
using Engine::HttpTextResult;
using ServiceTest::LogCapture;
using ServiceTest::TempDir;

namespace {

constexpr std::size_t kTenMegabytes = 10u << 20;

bool pollUntil(Http& http, const std::function<bool()>& done, int maxPolls = 3000) {
    for (int i = 0; i < maxPolls && !done(); ++i) http.poll(10);
    return done();
}

// Runs an httplib server on 127.0.0.1 on a port of the kernel's choosing.
class ServerThread {
public:
    explicit ServerThread(httplib::Server& server) : server_(server) {
        server_.set_keep_alive_timeout(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the accept loop has started would be lost, and the
        // join below would hang: wait (bounded) until it runs.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ServerThread() {
        server_.stop();
        thread_.join();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    int port() const { return port_; }
    bool running() const { return port_ > 0 && server_.is_running(); }

private:
    httplib::Server& server_;
    int port_ = -1;
    std::thread thread_;
};

// The routes the client is tried against.
class FakeServer {
public:
    FakeServer() {
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string out;
            for (const auto& [k, v] : req.params) out += k + "=" + v + "\n";
            res.set_content(out, "text/plain");
        });
        server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            std::string all;
            for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
            res.set_content(all, "application/octet-stream");
        });
        auto hello = [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); };
        server_.Get("/hello", hello);
        server_.Post("/hello", hello);
        server_.Post("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        server_.Post("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        server_.Post("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server_.Post("/keep-post", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("echo", 307); });
        server_.Post("/see-other", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello", 303); });
        server_.Get("/dir/relative", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("../bytes"); });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server_.Get("/elsewhere", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"));
        });
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= 3 * 5000) {
                    sink.done();
                    return true;
                }
                const std::string piece(5000, static_cast<char>('a' + offset / 5000));
                return sink.write(piece.data(), piece.size());
            });
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kTenMegabytes, 'b'), "text/plain");
        });
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= kTenMegabytes) {
                    sink.done();
                    return true;
                }
                const std::string piece(64 * 1024, 'c');
                return sink.write(piece.data(), piece.size());  // false once the client hung up
            });
        });
        auto slow = [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            ++slowArrived_;
            cv_.notify_all();
            cv_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
            res.set_content("late", "text/plain");
        };
        server_.Get("/slow", slow);
        server_.Post("/slow", slow);
        thread_ = std::make_unique<ServerThread>(server_);
    }
    ~FakeServer() {
        release();
        thread_.reset();
    }

    bool running() const { return thread_->running(); }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(thread_->port()) + path; }

    int slowArrived() {
        std::lock_guard lock(mutex_);
        return slowArrived_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        cv_.notify_all();
    }

private:
    httplib::Server server_;
    std::unique_ptr<ServerThread> thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    int slowArrived_ = 0;
    bool released_ = false;
};

// A loopback port that refuses connections for as long as this lives: bound,
// so nothing else can take it, but never listening.
class DeadPort {
public:
    std::string url(const std::string& path) const { return socket_.url(path); }

private:
    ServiceTest::LoopbackSocket socket_{false};
};

struct Requester : Object {
    int calls = 0;
};

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }

    // Declared in this order so the client (and its kept-alive connections)
    // goes before the server.
    FakeServer server;
    std::unique_ptr<Http> http = std::make_unique<Http>();
};

TEST_F(HttpTest, FormFieldsArriveIntactAndTheAnswerTextComesBack) {
    const FormFields fields = {
        {"plain", "value"},
        {"spaces", "a b  c"},
        {"reserved", "a&b=c+d%20e?f#g/h"},
        {"unicode", "ключ ✓ 🎈"},
        {"empty", ""},
        {"key with spaces & =", "x"},
    };
    std::optional<HttpTextResult> got;
    http->postForm(server.url("/echo"), fields, nullptr, [&](const HttpTextResult& r) { got = r; });
    ASSERT_TRUE(pollUntil(*http, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->ok()) << got->error;
    EXPECT_EQ(got->status, 200);
    // The server lists the fields it decoded, sorted by name.
    EXPECT_EQ(got->text,
              "empty=\n"
              "key with spaces & ==x\n"
              "plain=value\n"
              "reserved=a&b=c+d%20e?f#g/h\n"
              "spaces=a b  c\n"
              "unicode=ключ ✓ 🎈\n");
    EXPECT_EQ(http->pending(), 0u);
}

TEST_F(HttpTest, AnswersOtherThanPlainSuccess) {
    struct Case {
        const char* path;
        long status;
        const char* text;
        const char* error;  // empty: success
    };
    const std::vector<Case> cases = {
        {"/empty", 200, "", ""},
        {"/missing", 404, "nope", "HTTP status 404"},
        {"/redirect", 200, "hello", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<HttpTextResult> got;
        http->postForm(server.url(c.path), {{"a", "1"}}, nullptr, [&](const HttpTextResult& r) { got = r; });
        ASSERT_TRUE(pollUntil(*http, [&] { return got.has_value(); }));
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(got->text, c.text);
        EXPECT_EQ(got->error, c.error);
    }
}

// Redirects as libcurl follows them: 303 (and 301, 302) turn a POST into a
// GET, 307 and 308 repeat it with its body; relative targets resolve
// against the URL that answered; at most five in a row.
TEST_F(HttpTest, RedirectsAreFollowedLikeLibcurlDoes) {
    struct Case {
        const char* path;
        bool post;
        const char* text;
        const char* error;  // empty: success
    };
    const std::vector<Case> cases = {
        {"/keep-post", true, "a=1\n", ""},
        {"/see-other", true, "hello", ""},
        {"/dir/relative", false, "", ""},
        {"/loop", false, "", "redirects"},
        {"/elsewhere?to=ftp://127.0.0.1/x", false, "", "not an http or https URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        std::optional<HttpTextResult> got;
        auto done = [&](const HttpTextResult& r) { got = r; };
        if (c.post) {
            http->postForm(server.url(c.path), {{"a", "1"}}, nullptr, done);
        } else {
            http->download(server.url(c.path), nullptr, [&](const HttpBytesResult& r) {
                got = HttpTextResult{r.status, std::string(r.bytes.begin(), r.bytes.end()), r.error};
            });
        }
        ASSERT_TRUE(pollUntil(*http, [&] { return got.has_value(); }));
        EXPECT_NE(got->error.find(c.error), std::string::npos) << got->error;
        if (*c.error == 0) {
            EXPECT_EQ(got->status, 200);
            if (std::string(c.path) == "/dir/relative") {
                EXPECT_EQ(got->text.size(), 256u) << "../bytes from /dir/relative is /bytes";
            } else {
                EXPECT_EQ(got->text, c.text);
            }
        }
    }
}

TEST_F(HttpTest, ChunkedAnswersArriveWhole) {
    std::optional<HttpBytesResult> got;
    http->download(server.url("/chunked"), nullptr, [&](const HttpBytesResult& r) { got = r; });
    ASSERT_TRUE(pollUntil(*http, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->ok()) << got->error;
    EXPECT_EQ(std::string(got->bytes.begin(), got->bytes.end()), std::string(5000, 'a') + std::string(5000, 'b') + std::string(5000, 'c'));
}

TEST_F(HttpTest, DownloadsReturnTheExactBytes) {
    std::optional<HttpBytesResult> got;
    http->download(server.url("/bytes"), nullptr, [&](const HttpBytesResult& r) { got = r; });
    ASSERT_TRUE(pollUntil(*http, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->ok()) << got->error;
    ASSERT_EQ(got->bytes.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(got->bytes[i], i);
}

TEST_F(HttpTest, FailuresEndInOneCallbackWithAnErrorAndALogLine) {
    DeadPort dead;
    HttpOptions quick;
    quick.totalTimeoutMs = 300;
    HttpOptions capped;
    capped.maxBodyBytes = 1 << 20;
    struct Case {
        const char* name;
        std::string url;
        HttpOptions options;
        const char* errorFragment;
    };
    const std::vector<Case> cases = {
        {"connection refused", dead.url("/x"), {}, "Couldn't connect"},
        {"a server that never answers", server.url("/slow"), quick, "Timeout"},
        {"a 10 MB body with its length announced", server.url("/big"), capped, "larger than 1048576 bytes"},
        {"a 10 MB body in chunks", server.url("/big-chunked"), capped, "larger than 1048576 bytes"},
        {"a 10 MB body against the default cap", server.url("/big"), {}, "larger than 4194304 bytes"},
        {"another scheme", "ftp://127.0.0.1/file", {}, "only http and https"},
        {"a file URL", "file:///etc/passwd", {}, "only http and https"},
        {"no host", "http://", {}, "URL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        int calls = 0;
        HttpBytesResult got;
        http->download(c.url, nullptr, [&](const HttpBytesResult& r) {
            ++calls;
            got = r;
        }, c.options);
        ASSERT_TRUE(pollUntil(*http, [&] { return http->pending() == 0; }));
        http->poll();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(got.ok());
        EXPECT_NE(got.error.find(c.errorFragment), std::string::npos) << got.error;
        EXPECT_TRUE(got.bytes.empty()) << "a broken transfer hands over no partial body";
        EXPECT_TRUE(log.contains("Http: GET")) << log.joined();
    }
}

TEST_F(HttpTest, ASlowAnswerLeavesPollFreeAndArrivesLater) {
    std::optional<HttpTextResult> got;
    http->postForm(server.url("/slow"), {}, nullptr, [&](const HttpTextResult& r) { got = r; });
    ASSERT_TRUE(pollUntil(*http, [&] { return server.slowArrived() == 1; }));
    // The server holds the answer: each poll returns with nothing delivered.
    for (int i = 0; i < 20; ++i) http->poll();
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(http->pending(), 1u);
    server.release();
    ASSERT_TRUE(pollUntil(*http, [&] { return got.has_value(); }));
    EXPECT_EQ(got->text, "late");
}

TEST_F(HttpTest, AnAnswerNeverReachesARequesterThatIsGone) {
    enum class End { Destroyed, Cancelled };
    for (const End end : {End::Destroyed, End::Cancelled}) {
        SCOPED_TRACE(end == End::Destroyed ? "destroyed" : "cancelled");
        FakeServer slowServer;  // its own, so the release below is per case
        auto requester = std::make_unique<Requester>();
        Requester* raw = requester.get();
        LogCapture log;
        const Http::RequestId id = http->download(slowServer.url("/slow"), requester.get(),
                                                  [raw](const HttpBytesResult&) { ++raw->calls; });
        ASSERT_TRUE(pollUntil(*http, [&] { return slowServer.slowArrived() == 1; }));
        int callsSeen = 0;
        if (end == End::Destroyed) {
            requester.reset();  // raw dangles from here on: ASan catches any call
        } else {
            http->cancel(id);
        }
        slowServer.release();
        ASSERT_TRUE(pollUntil(*http, [&] { return http->pending() == 0; }));
        for (int i = 0; i < 10; ++i) http->poll();
        if (requester) callsSeen = requester->calls;
        EXPECT_EQ(callsSeen, 0);
        if (end == End::Destroyed) {
            EXPECT_TRUE(log.contains("its requester is gone"));
        }
        http.reset();  // close the connection before the case's server stops
        http = std::make_unique<Http>();
    }
}

TEST_F(HttpTest, CallbacksMayCancelAndStartRequests) {
    // Two requests race; whichever answers first cancels the other (finished
    // in the same poll or still on the wire) and starts a third.
    bool insideCallback = false;
    int raceCalls = 0, thirdCalls = 0;
    Http::RequestId ids[2] = {0, 0};
    auto onAnswer = [&](int self) {
        return [&, self](const HttpBytesResult&) {
            ++raceCalls;
            insideCallback = true;
            http->cancel(ids[1 - self]);
            http->download(server.url("/hello"), nullptr, [&](const HttpBytesResult& r) {
                EXPECT_FALSE(insideCallback) << "a new request is delivered by a later poll, not from inside";
                EXPECT_TRUE(r.ok());
                ++thirdCalls;
            });
            insideCallback = false;
        };
    };
    ids[0] = http->download(server.url("/bytes"), nullptr, onAnswer(0));
    ids[1] = http->download(server.url("/bytes"), nullptr, onAnswer(1));
    ASSERT_TRUE(pollUntil(*http, [&] { return raceCalls > 0 && http->pending() == 0; }));
    EXPECT_EQ(raceCalls, 1) << "the cancelled one stays silent";
    EXPECT_EQ(thirdCalls, 1);

    // A request that fails at once still answers from poll, not from the call.
    bool answered = false;
    http->postForm("gopher://127.0.0.1/", {}, nullptr, [&](const HttpTextResult&) { answered = true; });
    EXPECT_FALSE(answered);
    http->poll();
    EXPECT_TRUE(answered);
}

TEST_F(HttpTest, TooManyRequestsAtOnceFailInsteadOfPilingUp) {
    DeadPort dead;
    int refused = 0, tooMany = 0;
    for (std::size_t i = 0; i < Http::kMaxPending + 3; ++i) {
        http->download(dead.url("/"), nullptr, [&](const HttpBytesResult& r) {
            (r.error.find("too many requests") != std::string::npos ? tooMany : refused)++;
        });
    }
    EXPECT_EQ(http->pending(), Http::kMaxPending + 3) << "the refused ones still answer, at the next poll";
    ASSERT_TRUE(pollUntil(*http, [&] { return http->pending() == 0; }));
    EXPECT_EQ(tooMany, 3);
    EXPECT_EQ(refused, static_cast<int>(Http::kMaxPending));
}

TEST(HttpLogs, NameTheEndpointButNeverTheQueryOrTheFields) {
    struct Case {
        const char* url;
        const char* logged;
    };
    for (const Case c : {Case{"http://127.0.0.1:7538/Game/Config?token=s3cret#frag", "http://127.0.0.1:7538/Game/Config"},
                         Case{"https://user:pa55@example.org/a/b?x=1", "https://example.org/a/b"},
                         Case{"http://host", "http://host"},
                         Case{"HTTP://Host:80?only=query", "HTTP://Host:80"},
                         Case{"no scheme at all", "(not a URL)"}}) {
        EXPECT_EQ(Http::redactUrl(c.url), c.logged);
    }
    DeadPort dead;
    Http http;
    LogCapture log;
    bool done = false;
    http.postForm(dead.url("/upload?session=s3cret"), {{"DeviceId", "top-s3cret-id"}}, nullptr,
                  [&](const HttpTextResult&) { done = true; });
    ASSERT_TRUE(pollUntil(http, [&] { return done; }));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_TRUE(log.contains("/upload"));
    EXPECT_FALSE(log.contains("s3cret")) << log.joined();
}

// --- answers written byte by byte ------------------------------------------

// A loopback server that reads each request (head and announced body),
// keeps it, writes one canned answer in pieces and closes the connection.
class CannedServer {
public:
    CannedServer() { thread_ = std::thread([this] { serve(); }); }
    ~CannedServer() {
        socket_.shutdown();
        thread_.join();
    }
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;

    std::string url(const std::string& path) const { return socket_.url(path); }
    std::string hostPort() const { return socket_.hostPort(); }
    void answer(std::string bytes) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(bytes);
    }
    std::string lastRequest() {
        std::lock_guard lock(mutex_);
        return request_;
    }

private:
    void serve() {
        for (;;) {
            const int c = ::accept(socket_.fd(), nullptr, nullptr);
            if (c < 0) return;
            std::string in;
            char buf[4096];
            std::size_t need = std::string::npos;
            while (in.size() < need) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                in.append(buf, static_cast<std::size_t>(n));
                if (const std::size_t end = in.find("\r\n\r\n"); end != std::string::npos && need == std::string::npos) {
                    const std::size_t cl = in.find("Content-Length: ");
                    need = end + 4 + (cl < end ? std::stoul(in.substr(cl + 16)) : 0);
                }
            }
            std::string out;
            {
                std::lock_guard lock(mutex_);
                request_ = in;
                out = answer_;
            }
            // In small pieces, so every parser state meets a boundary.
            for (std::size_t i = 0; i < out.size(); i += 7) {
                ::send(c, out.data() + i, std::min<std::size_t>(7, out.size() - i), MSG_NOSIGNAL);
            }
            ::close(c);
        }
    }

    ServiceTest::LoopbackSocket socket_{true};
    std::thread thread_;
    std::mutex mutex_;
    std::string answer_;
    std::string request_;
};

// Every framing of an answer, and answers a server should not send: the
// body comes out exactly or the transfer fails with a reason and no body.
TEST(HttpPlain, AnswersAreReadByTheirFramingAndBadOnesRefused) {
    struct Case {
        const char* name;
        std::string answer;
        long status;
        const char* body;
        const char* error;  // empty: success
    };
    const std::string big(70 * 1024, 'x');
    const std::vector<Case> cases = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello", ""},
        {"length, extra bytes ignored", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", 200, "he", ""},
        {"up to the close", "HTTP/1.0 200 OK\r\n\r\nuntil close", 200, "until close", ""},
        {"chunked with extensions and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\nA\r\n, chunked!\r\n0\r\nT: 1\r\n\r\n", 200,
         "hello, chunked!", ""},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 200, "ok", ""},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", 200, "ok", ""},
        {"interim answers with mixed line ends",
         "HTTP/1.1 100 Continue\n\nHTTP/1.1 102 Processing\r\n\nHTTP/1.1 100 Continue\r\n\r\n"
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         200, "ok", ""},
        {"a line feed before a bare carriage return ends no head",
         "HTTP/1.1 200 OK\r\nX: a\n\r\nContent-Length: 2\r\n\r\nok", 0, "", "a malformed header line"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", 204, "", ""},
        {"an error status keeps its text", "HTTP/1.1 503 Busy\r\nContent-Length: 4\r\n\r\nbusy", 503, "busy", "HTTP status 503"},
        {"nothing at all", "", 0, "", "Server returned nothing"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", 0, "", "Weird server reply"},
        {"a broken header line", "HTTP/1.1 200 OK\r\nno colon here\r\n\r\n", 0, "", "Weird server reply"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", 0, "", "Weird server reply"},
        {"a negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", 0, "", "Weird server reply"},
        {"a header without end", "HTTP/1.1 200 OK\r\nX: " + big, 0, "", "larger than 64 kB"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", 0, "", "partial"},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", 0, "", "partial"},
        {"a chunk size that is not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 0, "", "chunk size"},
        {"a chunk longer than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", 0, "",
         "longer than its size"},
        {"a huge chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFF\r\n", 0, "", "larger than 1024 bytes"},
        {"a huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", 0, "", "larger than 1024 bytes"},
    };
    CannedServer server;
    Http http;
    HttpOptions small;
    small.maxBodyBytes = 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        server.answer(c.answer);
        std::optional<HttpBytesResult> got;
        http.download(server.url("/a?b=1"), nullptr, [&](const HttpBytesResult& r) { got = r; }, small);
        ASSERT_TRUE(pollUntil(http, [&] { return got.has_value(); }));
        EXPECT_NE(got->error.find(c.error), std::string::npos) << got->error;
        EXPECT_EQ(got->ok(), *c.error == 0);
        if (c.status != 0) {
            EXPECT_EQ(got->status, c.status);
        }
        EXPECT_EQ(std::string(got->bytes.begin(), got->bytes.end()), c.body);
    }
}

// What the plain engine puts on the wire, and that it never needs libcurl.
TEST(HttpPlain, RequestsAreMinimalHttp11AndLeaveLibcurlUnloaded) {
    const bool curlAlreadyLoaded = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr;
    CannedServer server;
    server.answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    Http http;
    std::optional<HttpTextResult> got;
    http.postForm(server.url("/Game/Config?v=2#top"), {{"Device Id", "a&b"}}, nullptr, [&](const HttpTextResult& r) { got = r; });
    ASSERT_TRUE(pollUntil(http, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->ok()) << got->error;
    EXPECT_EQ(server.lastRequest(), "POST /Game/Config?v=2 HTTP/1.1\r\nHost: " + server.hostPort() +
                                        "\r\nUser-Agent: Bubbles/0.1\r\nAccept: */*\r\nConnection: close\r\n"
                                        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 17\r\n\r\n"
                                        "Device%20Id=a%26b");
    if (curlAlreadyLoaded) GTEST_SKIP() << "another test of this process loaded libcurl first";
    EXPECT_EQ(::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// --- TLS -----------------------------------------------------------------

// A self-signed certificate for 127.0.0.1 made for this test run.
struct TlsIdentity {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
    std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
    std::string pem;

    TlsIdentity() {
        key.reset(EVP_EC_gen("P-256"));
        cert.reset(X509_new());
        X509* x = cert.get();
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
        X509_set_pubkey(x, key.get());
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(x, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(x, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(x, key.get(), EVP_sha256());
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
        PEM_write_bio_X509(bio.get(), x);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio.get(), &data);
        pem.assign(data, static_cast<std::size_t>(n));
    }
};

TEST(HttpTls, PeersAreVerifiedAgainstTrustedCertificatesAndTheirNames) {
    TlsIdentity identity;
    ASSERT_FALSE(identity.pem.empty());
    TempDir dir;
    const auto caFile = dir / "test-ca.pem";
    std::ofstream(caFile) << identity.pem;

    httplib::SSLServer server(identity.cert.get(), identity.key.get());
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    ServerThread thread(server);
    ASSERT_TRUE(thread.running());
    const std::string port = std::to_string(thread.port());

    HttpOptions trusting;
    trusting.caFile = caFile.string();
    struct Case {
        const char* name;
        std::string url;
        HttpOptions options;
        bool ok;
    };
    std::vector<Case> cases = {
        {"an unknown certificate is refused", "https://127.0.0.1:" + port + "/hello", {}, false},
        {"a trusted certificate is accepted", "https://127.0.0.1:" + port + "/hello", trusting, true},
        {"a trusted certificate for another name is refused", "https://localhost:" + port + "/hello", trusting, false},
    };
    // A plain server that sends its visitors on to the TLS one: the
    // request goes on through libcurl, with the same verification.
    httplib::Server plain;
    plain.Get("/to-tls", [&port](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("https://127.0.0.1:" + port + "/hello");
    });
    ServerThread plainThread(plain);
    ASSERT_TRUE(plainThread.running());
    const std::string viaPlain = "http://127.0.0.1:" + std::to_string(plainThread.port()) + "/to-tls";
    cases.push_back({"redirected there from plain http, trusted", viaPlain, trusting, true});
    cases.push_back({"redirected there from plain http, unknown", viaPlain, {}, false});
    Http http;
    LogCapture log;  // the refusals are expected; keep them out of the output
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HttpBytesResult> got;
        http.download(c.url, nullptr, [&](const HttpBytesResult& r) { got = r; }, c.options);
        ASSERT_TRUE(pollUntil(http, [&] { return got.has_value(); }));
        EXPECT_EQ(got->ok(), c.ok) << got->error;
        if (c.ok) {
            EXPECT_EQ(std::string(got->bytes.begin(), got->bytes.end()), "hello");
        } else {
            EXPECT_TRUE(got->bytes.empty());
        }
    }
}

}  // namespace

// A run that must not depend on the network: every request fails at the
// first poll, nothing sent; the observer (the trace's hook) sees each
// request's method and its log form, never its query.
TEST_F(HttpTest, EveryRequestFailsAtOnceWhenToldAndTheObserverSeesEachRequest) {
    std::vector<std::pair<std::string, std::string>> seen;
    http->setRequestObserver([&](std::string_view method, std::string_view url) { seen.emplace_back(method, url); });
    http->failEveryRequest("offline for the test");
    std::optional<HttpTextResult> posted;
    std::optional<HttpBytesResult> fetched;
    http->postForm(server.url("/echo?token=s3cret"), {{"a", "1"}}, nullptr, [&](const HttpTextResult& r) { posted = r; });
    http->download(server.url("/bytes"), nullptr, [&](const HttpBytesResult& r) { fetched = r; });
    EXPECT_FALSE(posted) << "never from inside the call";
    http->poll(0);
    ASSERT_TRUE(posted && fetched) << "both fail at the first poll, without waiting for a connection";
    EXPECT_EQ(posted->error, "offline for the test");
    EXPECT_EQ(posted->status, 0);
    EXPECT_EQ(fetched->error, "offline for the test");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<std::string, std::string>{"POST", Http::redactUrl(server.url("/echo"))}));
    EXPECT_EQ(seen[1], (std::pair<std::string, std::string>{"GET", Http::redactUrl(server.url("/bytes"))}));

    http->failEveryRequest("");
    posted.reset();
    http->postForm(server.url("/echo"), {{"a", "1"}}, nullptr, [&](const HttpTextResult& r) { posted = r; });
    ASSERT_TRUE(pollUntil(*http, [&] { return posted.has_value(); }));
    EXPECT_TRUE(posted->ok()) << posted->error;
    EXPECT_EQ(seen.size(), 3u);
}
