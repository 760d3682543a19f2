/*
 * Answers GET requests from files under one folder and, where a fault plan names the path, spoils
 * the answer on purpose. Each GET goes through handle(): fileFor() turns the path into a file name
 * or refuses it, the file is read, the plan is asked for a fault, and the normal answer is built
 * first so that the fault can overwrite parts of it. bind() has to succeed before listen(), which
 * blocks until stop(). Request threads watch the stop flag, so a delayed answer gives up early.
 */
#include "tools/devserver/DevServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace devserver {

namespace {

// Neither JSON nor any picture format; starts like a PNG signature to catch decoders that only sniff.
constexpr char garbage[] = "\x89garbage<<not json>>\x01\x02\xff";

// An allow-list, so separators, percent signs and control bytes are refused without being named.
// The dot is allowed for extensions, which is why "." and ".." need their own test.
bool safeSegment(std::string_view s) {
    if (s.empty() || s == "." || s == "..") {
        return false;
    }
    for (const char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::string contentType(const std::filesystem::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".json") {
        return "application/json";
    }
    if (ext == ".png") {
        return "image/png";
    }
    if (ext == ".jpg" || ext == ".jpeg") {
        return "image/jpeg";
    }
    return "text/plain";
}

// Gives nullopt when the file cannot be opened, which handle() turns into a 404. An empty file
// gives an empty string instead, so it is still answered with 200.
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void bigEndian32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// A PNG start: signature and an IHDR chunk of that size (8-bit RGB); the CRC is left zero.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string out(reinterpret_cast<const char*>(pngSignature), 8);
    bigEndian32(out, 13);
    out += "IHDR";
    bigEndian32(out, width);
    bigEndian32(out, height);
    // Bit depth 8, colour type 2, then three zero bytes. The explicit length 5 keeps those zeros,
    // which would otherwise end the literal; with the two 4-byte sizes they make up the 13
    // announced above.
    out += std::string("\x08\x02\x00\x00\x00", 5);
    bigEndian32(out, 0);
    return out;
}

// A JPEG start: SOI and a baseline start-of-frame of that size (three components).
std::string jpegHeader(std::uint16_t width, std::uint16_t height) {
    std::string out("\xFF\xD8\xFF\xC0\x00\x11\x08", 7);
    // Height comes before width here, the reverse of the PNG header. The segment length 0x0011
    // above counts itself: 2 + 1 + 2 + 2 + 1 + 3 * 3 = 17.
    out.push_back(static_cast<char>(height >> 8));
    out.push_back(static_cast<char>(height));
    out.push_back(static_cast<char>(width >> 8));
    out.push_back(static_cast<char>(width));
    out += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return out;
}

bool isPng(const std::filesystem::path& file) {
    return file.extension() == ".png";
}

} // namespace

DevServer::DevServer(std::filesystem::path site, FaultPlan plan) : site_(std::move(site)), plan_(std::move(plan)) {
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
    server_.set_keep_alive_max_count(20);
    // The library's default also sets SO_REUSEPORT, which lets a second server bind the same port and
    // the kernel split the game's requests between the two: a taken port must be an error.
    server_.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
}

DevServer::~DevServer() {
    stop();
}

int DevServer::bind(const std::string& host, int port) {
    if (port == 0) {
        return server_.bind_to_any_port(host);
    }
    return server_.bind_to_port(host, port) ? port : -1;
}

std::string DevServer::whyNotBound(const std::string& host, int port) {
    // The library keeps the reason to itself; one bind of our own asks the kernel again.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        return "not an IPv4 address";
    }
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) {
        return std::strerror(errno);
    }
    // The same option as on the server's socket; without it a port with old connections in
    // TIME_WAIT would look taken here although the server could have it.
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    std::string why = "it could not be bound";
    if (::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        why = errno == EADDRINUSE ? "the port is taken (another server listens there; stop it or pick another "
                                    "--port)"
                                  : std::strerror(errno);
    }
    ::close(sock);
    return why;
}

void DevServer::listen() {
    server_.listen_after_bind();
}

// The flag goes up first: listen() returns only after its worker threads are done, and one waiting
// in pause() would hold it for the rest of the delay. Nothing lowers the flag again.
void DevServer::stop() {
    stopping_ = true;
    server_.stop();
}

void DevServer::pause(double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping_ && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::filesystem::path DevServer::fileFor(const std::string& path, const std::string& uniqueIdentifier) const {
    std::vector<std::string_view> segments;
    std::string_view rest(path);
    if (!rest.starts_with('/')) {
        return {};
    }
    rest.remove_prefix(1);
    // "/AdsMediation/a.json" gives "AdsMediation" and "a.json". A slash at the end adds no
    // segment, but a doubled slash adds an empty one, which safeSegment() refuses.
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        segments.push_back(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    if (segments.size() < 2) {
        return {};
    }
    for (std::string_view s : segments) {
        if (!safeSegment(s)) {
            return {};
        }
    }
    const std::string_view top = segments[0];
    if (top != "AdsMediation" && top != "TarvixAnalytics" && top != "CrossPromotion") {
        return {};
    }
    // Here the identifier picks the answer, and since it becomes part of a file name it passes the
    // same check as a segment; a missing one is empty and refused. Cutting the 4 characters of
    // ".php" leaves the folder: GroupsController.php with identifier abc gives
    // CrossPromotion/GroupsController/abc.txt.
    if (top == "CrossPromotion" && segments.size() == 2 &&
        (segments[1] == "GroupsController.php" || segments[1] == "EnableController.php")) {
        if (!safeSegment(uniqueIdentifier)) {
            return {};
        }
        const std::string folder(segments[1].substr(0, segments[1].size() - 4));
        return site_ / "CrossPromotion" / folder / (uniqueIdentifier + ".txt");
    }
    std::filesystem::path file = site_;
    for (std::string_view s : segments) {
        file /= std::string(s);
    }
    return file;
}

void DevServer::handle(const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.has_param("unique_identifier") ? req.get_param_value("unique_identifier") : "";
    const std::filesystem::path file = fileFor(req.path, id);
    std::optional<std::string> body;
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
        body = readFile(file);
    }
    // Asked even when there is no file, so a fault can also be tried on a path the folder lacks.
    const Fault* fault = plan_.match(req.path);
    if (fault && fault->delaySeconds > 0) {
        pause(fault->delaySeconds);
    }
    res.set_header("Cache-Control", "no-store");
    std::string note;
    if (!body) {
        res.status = 404;
        res.set_content("Not Found", "text/plain");
    } else {
        res.status = 200;
        res.set_content(*body, contentType(file));
    }
    if (fault) {
        note = " [fault: " + describe(*fault) + "]";
        if (fault->status) {
            res.status = *fault->status;
            if (fault->body == Fault::Body::Normal) {
                res.set_content("Injected fault: status " + std::to_string(*fault->status), "text/plain");
            }
        }
        // The body faults leave the status alone: garbage for a missing file still goes out as 404
        // unless the fault names a status.
        switch (fault->body) {
        case Fault::Body::Normal: break;
        case Fault::Body::Garbage:
            res.set_content(std::string(std::begin(garbage), std::end(garbage) - 1), "application/octet-stream");
            break;
        case Fault::Body::Truncated: {
            // The length sent is that of the half, so the client gets a complete answer with cut
            // content. The fallback text has 33 characters, 33 / 2 = 16, and goes out as
            // {"truncated": [1.
            const std::string whole = body.value_or("{\"truncated\": [1, 2, 3, 4, 5, 6]}");
            res.set_content(whole.substr(0, whole.size() / 2), contentType(file));
            break;
        }
        case Fault::Body::Oversize: res.set_content(std::string(fault->oversizeBytes, 'x'), "text/plain"); break;
        case Fault::Body::Empty: res.set_content("", "text/plain"); break;
        case Fault::Body::HugePixels: {
            // A header a decoder would believe, then junk: only a size check before decoding saves it.
            std::string picture = isPng(file) ? pngHeader(4000, 4000) : jpegHeader(4000, 4000);
            picture.append(4096, '\x55');
            res.set_content(picture, contentType(file));
            break;
        }
        case Fault::Body::WrongFormat: {
            const std::string whole = body.value_or(std::string(garbage));
            // The Content-Type below still follows the extension, so for a .png file the type says
            // PNG and the first bytes say JPEG.
            const std::string header = isPng(file) ? jpegHeader(128, 128) : pngHeader(640, 360);
            res.set_content(header + whole, contentType(file));
            break;
        }
        case Fault::Body::Drop:
            // The headers promise a body that never comes: the client sees the connection drop.
            res.body.clear();
            // 1000 becomes the Content-Length, and returning false ends the transfer before the
            // first byte. The body has to be empty by now, because the library prefers it to a
            // provider.
            res.set_content_provider(1000, "application/json",
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            break;
        }
    }
    // Runs on the request's worker thread, so calls may overlap; the log function should be set
    // before listen().
    if (log_) {
        log_("GET " + req.target + " -> " + std::to_string(res.status) + ", " +
             (fault && fault->body == Fault::Body::Drop ? std::string("dropped")
                                                        : std::to_string(res.body.size()) + " bytes") +
             note);
    }
}

} // namespace devserver
