// k9devserver: a local configuration server for the game's SDK. See docs/sdk.md.

#include "tools/devserver/DevServer.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Signal handlers take no context argument, so onSignal() finds the server here. Null whenever
// there is no server to stop.
devserver::DevServer* running = nullptr;

// stop() makes listen() return, so main() leaves by its normal path with exit code 0 and the
// server is destroyed.
void onSignal(int) {
    if (running) {
        running->stop();
    }
}

const char* usage = "Usage: k9devserver [options]\n"
                    "\n"
                    "  --site DIR            folder with AdsMediation/, TarvixAnalytics/ and CrossPromotion/\n"
                    "                        (default: the sample site in tools/devserver/site)\n"
                    "  --port N              port to listen on, 0 for any free one (default 8080)\n"
                    "  --host ADDRESS        address to listen on (default 127.0.0.1)\n"
                    "  --faults FILE         faults per path from a JSON file (see faults.example.json)\n"
                    "  --fault PATTERN=LIST  one fault, for example /AdsMediation/*=status:500 or\n"
                    "                        /TarvixAnalytics/*=delay:12; LIST items: status:N, delay:S,\n"
                    "                        garbage, truncated, oversize[:BYTES], drop, empty,\n"
                    "                        hugepixels, wrongformat (pictures)\n"
                    "  --help                show this text\n";

int fail(const std::string& message) {
    std::cerr << "k9devserver: " << message << "\nsee k9devserver --help\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path site = K9_DEVSERVER_SITE;
    std::string host = "127.0.0.1";
    int port = 8080;
    devserver::FaultPlan plan;
    std::vector<std::string> faultFlags; // applied after any --faults file, so they win
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view flag = argv[i];
            // Tested before the value check because it takes no value; the options below all do,
            // so an unknown flag in last place is reported as lacking one.
            if (flag == "--help" || flag == "-h") {
                std::cout << usage;
                return 0;
            }
            if (i + 1 >= argc) {
                return fail(std::string(flag) + " needs a value");
            }
            // Takes the next argument whatever it looks like, even one that starts with "--".
            const std::string value = argv[++i];
            if (flag == "--site") {
                site = value;
            } else if (flag == "--host") {
                host = value;
            } else if (flag == "--port") {
                int n = -1;
                const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
                // Text such as "80x" leaves ptr before the x, and a number too large for int sets
                // ec.
                if (ec != std::errc() || ptr != value.data() + value.size() || n < 0 || n > 65535) {
                    return fail("--port expects 0..65535, got \"" + value + "\"");
                }
                port = n;
            } else if (flag == "--faults") {
                std::ifstream in(value);
                if (!in) {
                    return fail("--faults: cannot read " + value);
                }
                // With exceptions off, a syntax error gives a discarded value, tested next.
                const auto json = nlohmann::json::parse(in, nullptr, false);
                if (json.is_discarded()) {
                    return fail(value + ": not JSON");
                }
                // A second --faults replaces the whole plan of the first; the files are not
                // merged.
                devserver::FaultPlan fromFile = devserver::FaultPlan::fromJson(json, value);
                plan = std::move(fromFile);
            } else if (flag == "--fault") {
                faultFlags.push_back(value);
            } else {
                return fail("unknown flag \"" + std::string(flag) + "\"");
            }
        }
        // In the order given, so of two flags with the same pattern the later one holds.
        for (const std::string& f : faultFlags) {
            plan.addFlag(f);
        }
    } catch (const std::invalid_argument& e) {
        return fail(e.what());
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(site, ec)) {
        return fail("--site: " + site.string() + " is not a folder");
    }

    devserver::DevServer server(site, std::move(plan));
    server.setLog([](const std::string& line) { std::cout << line << std::endl; });
    // With port 0 this is the port the system picked, so the lines below print bound, not port.
    const int bound = server.bind(host, port);
    if (bound < 0) {
        return fail("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                    devserver::DevServer::whyNotBound(host, port));
    }
    // Set before the handlers go in, so a signal they catch finds the server.
    running = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::cout << "k9devserver: serving " << site.string() << " on http://" << host << ":" << bound << "/\n"
              << "  run the game with: k9patrol --config-server http://" << host << ":" << bound << "/"
              << std::endl;
    server.listen();
    // Cleared before the server goes out of scope: the handlers stay installed, and a late signal
    // would otherwise call stop() on a destroyed object.
    running = nullptr;
    return 0;
}
