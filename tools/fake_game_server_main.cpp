// fake-game-server: the game server's protocol on this machine, for trying
// the online features by hand.
//
//   fake-game-server [--address 127.0.0.1] [--folder DIR] [--icon-port 7541]
//
// Port 7538 answers device reports and uploads with DIR/updatedata.json,
// 7539 answers configuration requests with DIR/branddata.json, 7540 takes
// statistics, and the icon port serves DIR/icons/<name>.png under
// /images/icon/. Files are re-read on every request, so the answers can be
// edited while the game runs. Point the game at it with
// `bubbles --server http://127.0.0.1/` and set the settings key
// "ImageServiceHost" to http://127.0.0.1:7541/ for the icons.
//
// Only plain icon names are served (letters, digits, '_', '-', '.'), and
// only from the folder given.
//
// The browser build's page asks from its own origin, so every answer names
// the asking origin in Access-Control-Allow-Origin (this is a tool for one
// machine, any page on it may ask), and a CORS preflight (OPTIONS) is
// answered with the methods and headers it asks about. Each request's line
// names the port it came to and its "synctype" field (7538 and
// "updatedata": the device report).
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

httplib::Server* g_servers[4] = {};

void stopAll(int) {
    for (httplib::Server* s : g_servers) {
        if (s) s->stop();
    }
}

std::string readFile(const std::filesystem::path& p, bool& found) {
    std::ifstream in(p, std::ios::binary);
    found = static_cast<bool>(in);
    std::ostringstream text;
    if (found) text << in.rdbuf();
    return text.str();
}

bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The CORS headers on every answer (preflights included) to a request
// that says where it comes from.
void allowPageOrigins(httplib::Server& server) {
    server.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_header("Origin")) return;
        res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
        res.set_header("Vary", "Origin");
    });
    server.Options(".*", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        if (req.has_header("Access-Control-Request-Headers")) {
            res.set_header("Access-Control-Allow-Headers", req.get_header_value("Access-Control-Request-Headers"));
        }
        res.set_header("Access-Control-Max-Age", "600");
    });
}

void answerWith(httplib::Server& server, std::filesystem::path file, const char* fallback) {
    server.Post(".*", [file, fallback](const httplib::Request& req, httplib::Response& res) {
        const std::string kind = req.has_param("synctype") ? ", synctype " + req.get_param_value("synctype") : "";
        std::printf("%s %s on %d (%zu form fields%s)\n", req.method.c_str(), req.path.c_str(), req.local_port,
                    req.params.size(), kind.c_str());
        std::fflush(stdout);
        bool found = false;
        std::string body = readFile(file, found);
        res.set_content(found ? body : std::string(fallback), "application/json");
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    std::filesystem::path folder = ".";
    int iconPort = 7541;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::puts("usage: fake-game-server [--address 127.0.0.1] [--folder DIR] [--icon-port 7541]");
            return 0;
        } else if (a == "--address" && i + 1 < argc) {
            address = argv[++i];
        } else if (a == "--folder" && i + 1 < argc) {
            folder = argv[++i];
        } else if (a == "--icon-port" && i + 1 < argc) {
            iconPort = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "fake-game-server: bad argument %s (see --help)\n", a.c_str());
            return 2;
        }
    }
    httplib::Server updates, brand, stats, icons;
    answerWith(updates, folder / "updatedata.json", R"({"state":"success","type":1})");
    answerWith(brand, folder / "branddata.json", R"({"state":"success","type":1,"updateVer":0,"Submit_Cha":1,)"
                                                  R"("InAdShow":0,"TuiRate":0,"TuiIcon":"","TuiAppId":"",)"
                                                  R"("IAd_Show":1,"IAd_Unit":"","FlowTuiIcon":"","FlowTuiAppleId":""})");
    answerWith(stats, folder / "statistics.json", R"({"state":"success"})");
    icons.Get(R"(/images/icon/(.+))", [folder](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        bool found = false;
        const std::string png = plainName(name) ? readFile(folder / "icons" / name, found) : std::string();
        std::printf("GET %s -> %s\n", req.path.c_str(), found ? "found" : "404");
        std::fflush(stdout);
        if (found) {
            res.set_content(png, "image/png");
        } else {
            res.status = 404;
        }
    });
    struct Listen {
        httplib::Server* server;
        int port;
    };
    const std::vector<Listen> all = {{&updates, 7538}, {&brand, 7539}, {&stats, 7540}, {&icons, iconPort}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i].server->bind_to_port(address.c_str(), all[i].port)) {
            std::fprintf(stderr, "fake-game-server: cannot listen on %s:%d\n", address.c_str(), all[i].port);
            return 1;
        }
        g_servers[i] = all[i].server;
        allowPageOrigins(*all[i].server);
    }
    std::signal(SIGINT, stopAll);
    std::signal(SIGTERM, stopAll);
    std::printf("fake game server on %s ports 7538-7540, icons on %d, answers from %s\n", address.c_str(), iconPort,
                std::filesystem::absolute(folder).c_str());
    std::fflush(stdout);
    std::vector<std::thread> threads;
    for (const Listen& l : all) threads.emplace_back([s = l.server] { s->listen_after_bind(); });
    for (std::thread& t : threads) t.join();
    return 0;
}
