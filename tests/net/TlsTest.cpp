// TLS peers are verified: a server whose certificate no trusted authority signed is refused as a TLS
// network error, before any byte of the answer is used.

#include "engine/platform/HttpClient.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace nettest {
namespace {

// A throwaway self-signed certificate for 127.0.0.1, made in memory.
struct SelfSigned {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;

    SelfSigned() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TEST(HttpTls, SelfSignedServersAreRefused) {
    SelfSigned identity;
    ASSERT_NE(identity.key, nullptr);
    httplib::SSLServer server(identity.cert, identity.key);
    ASSERT_TRUE(server.is_valid());
    bool served = false;
    server.Get("/doc.json", [&served](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content(R"({"AllEnabled": true})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    engine::HttpClient client;
    engine::HttpRequestOptions options;
    options.timeoutSeconds = 5;
    const auto r = client.get("https://127.0.0.1:" + std::to_string(port) + "/doc.json", options);
    server.stop();
    thread.join();

    EXPECT_TRUE(r.isNetworkError());
    EXPECT_EQ(r.networkError, engine::HttpNetworkError::Tls) << r.error;
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << "refused for its certificate: " << r.error;
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(served) << "nothing is asked of an unverified peer";
}

} // namespace
} // namespace nettest
