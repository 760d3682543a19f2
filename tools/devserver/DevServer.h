#pragma once
// The devserver: answers the SDK's GET requests from a site folder laid out like the configuration
// server (see docs/sdk.md), with the faults of a FaultPlan.
//
//   AdsMediation/<package>.json             the ad configuration document
//   TarvixAnalytics/<package>.json          the analytics configuration document
//   CrossPromotion/GroupsController.php?unique_identifier=<package>  -> CrossPromotion/GroupsController/<package>.txt
//   CrossPromotion/EnableController.php?unique_identifier=<package>  -> CrossPromotion/EnableController/<package>.txt
//   CrossPromotion/MoreApps.json, CrossPromotion/Icons/*.png, Interstitials/*.jpg, Banner/*.jpg
//
// Query strings other than unique_identifier (the "?random=" of every request) are ignored. Only
// these three trees are served; path segments are checked, so nothing outside the folder is read.

#include "tools/devserver/FaultPlan.h"

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

namespace devserver {

class DevServer {
public:
    DevServer(std::filesystem::path site, FaultPlan plan);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // 0 picks a free port; returns the port, or -1 when the address cannot be bound.
    int bind(const std::string& host, int port);
    // After a failed bind: why, in words (a taken port says so).
    static std::string whyNotBound(const std::string& host, int port);
    // Serves until stop(); blocks.
    void listen();
    void stop();
    bool running() const { return server_.is_running(); }

    // One line per request ("GET /AdsMediation/x.json -> 200, 1234 bytes").
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    // The file a request path names, or empty when the path is not served (exposed for tests).
    std::filesystem::path fileFor(const std::string& path, const std::string& uniqueIdentifier) const;

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    void pause(double seconds) const;

    std::filesystem::path site_;
    FaultPlan plan_;
    httplib::Server server_;
    std::function<void(const std::string&)> log_;
    std::atomic<bool> stopping_{false};
};

} // namespace devserver
