// TLS peers are verified: a server whose certificate no trusted authority signed is refused as a TLS
// network error, before any byte of the answer is used.

#include "engine/platform/HttpClient.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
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
        // The dates run from now to 3600 seconds ahead, so an expired certificate cannot be what
        // the client objects to.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // Issuer and subject are the same name, and the next line signs with the certificate's own
        // key: that pair makes it self-signed, with no authority behind it.
        X509_set_issuer_name(cert, name);
        // Signing comes last because the signature covers the fields set above; a field changed
        // after it would leave a signature that no longer matches.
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
    // False when httplib could not set up its TLS context with this certificate and key. Without
    // the check, a broken server could pass for a refused one.
    ASSERT_TRUE(server.is_valid());
    // A plain bool is enough: the handler would write it on a server thread, and the test reads it
    // only after the join below.
    bool served = false;
    server.Get("/doc.json", [&served](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content(R"({"AllEnabled": true})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // From here to the join no ASSERT may be used: it would return from the test with a joinable
    // std::thread, whose destructor ends the process.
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
    // The Tls kind alone would also fit a failed handshake of another sort, so the text has to
    // name the certificate.
    EXPECT_NE(r.error.find("certificate"), std::string::npos) << "refused for its certificate: " << r.error;
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(served) << "nothing is asked of an unverified peer";
}

// A private certificate authority, as a studio runs for its staging servers, and a server certificate
// it signed for 127.0.0.1 (not for "localhost").
struct PrivateAuthority {
    // Two key pairs: caKey signs both certificates, while serverKey is the one the server proves
    // it holds during the handshake.
    EVP_PKEY* caKey = EVP_EC_gen("P-256");
    X509* ca = X509_new();
    EVP_PKEY* serverKey = EVP_EC_gen("P-256");
    X509* server = X509_new();

    static void name(X509* cert, const char* cn) {
        X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    }
    // Adds one extension, given in OpenSSL's configuration text form. The context names the issuer
    // and subject certificates for values that refer to them; with no configuration database, a
    // value cannot point to a section of one.
    static void extend(X509* cert, X509* issuer, int nid, const char* value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        // X509_add_ext stores a copy, so `ext` still belongs to this function and is freed next.
        // Position -1 appends.
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }

    PrivateAuthority() {
        ASN1_INTEGER_set(X509_get_serialNumber(ca), 1);
        // A start 60 seconds in the past keeps the certificate from counting as not yet valid if
        // the clock is set back slightly.
        X509_gmtime_adj(X509_getm_notBefore(ca), -60);
        X509_gmtime_adj(X509_getm_notAfter(ca), 3600);
        X509_set_pubkey(ca, caKey);
        name(ca, "k9patrol test staging authority");
        X509_set_issuer_name(ca, X509_get_subject_name(ca));
        // A verifier accepts a certificate as an issuer only if it is marked CA:TRUE, and the key
        // usage below must allow signing certificates. Without these two the trusted cases would
        // fail too.
        extend(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
        extend(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
        X509_sign(ca, caKey, EVP_sha256());

        ASN1_INTEGER_set(X509_get_serialNumber(server), 2);
        X509_gmtime_adj(X509_getm_notBefore(server), -60);
        X509_gmtime_adj(X509_getm_notAfter(server), 3600);
        X509_set_pubkey(server, serverKey);
        name(server, "127.0.0.1");
        // Verification looks for the issuer by this name, so it must equal the authority's
        // subject; the signature by caKey then has to match the authority's public key.
        X509_set_issuer_name(server, X509_get_subject_name(ca));
        // Clients compare an IP address in the URL with the IP entries here. There is no DNS
        // entry, which is why "localhost" fails against the same server.
        extend(server, ca, NID_subject_alt_name, "IP:127.0.0.1");
        X509_sign(server, caKey, EVP_sha256());
    }
    ~PrivateAuthority() {
        X509_free(server);
        EVP_PKEY_free(serverKey);
        X509_free(ca);
        EVP_PKEY_free(caKey);
    }

    // Writes only the authority's certificate, never its key. A failed ASSERT leaves this function
    // alone; the calling test runs on.
    void writeAuthority(const std::filesystem::path& file) const {
        std::FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        PEM_write_X509(out, ca);
        std::fclose(out);
    }
};

// Serves HTTPS from construction to destruction. It presents the server certificate without the
// authority's, so a client must already know the authority to complete the chain.
class StagingServer {
public:
    explicit StagingServer(PrivateAuthority& authority) : server_(authority.server, authority.serverKey) {
        server_.Get("/doc.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"AllEnabled": true})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~StagingServer() {
        // stop() makes listen_after_bind return; a join without it would wait forever.
        server_.stop();
        thread_.join();
    }
    std::string url(const char* host = "127.0.0.1") const {
        return std::string("https://") + host + ":" + std::to_string(port_) + "/doc.json";
    }

private:
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(HttpTls, APrivateAuthorityIsTrustedFromItsFileOrSslCertFileAndHostsAreStillChecked) {
    PrivateAuthority authority;
    StagingServer server(authority);
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("k9tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto caFile = dir / "staging-ca.pem";
    authority.writeAuthority(caFile);
    engine::HttpRequestOptions options;
    options.timeoutSeconds = 5;

    // Unknown to the system: refused, as before.
    {
        engine::HttpClient client;
        const auto r = client.get(server.url(), options);
        EXPECT_EQ(r.networkError, engine::HttpNetworkError::Tls) << r.error;
        // Part of OpenSSL's message for an issuer it cannot find, which tells this refusal from a
        // wrong host or a bad date.
        EXPECT_NE(r.error.find("local issuer"), std::string::npos) << r.error;
    }
    // Trusted from the file, beside the system's authorities; the host name is still checked.
    {
        engine::HttpClient client;
        ASSERT_EQ(client.trustAuthorities(caFile), "");
        const auto r = client.get(server.url(), options);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.body, R"({"AllEnabled": true})");
        // The same client has just succeeded with this authority, so only the host name can cause
        // this failure.
        const auto wrongHost = client.get(server.url("localhost"), options);
        EXPECT_EQ(wrongHost.networkError, engine::HttpNetworkError::Tls) << wrongHost.error;
    }
    // The standard variable, as other programs read it.
    {
        ::setenv("SSL_CERT_FILE", caFile.c_str(), 1);
        // The client is both created and used while the variable is set. The variable is removed
        // before the expectation, so later tests do not inherit it.
        engine::HttpClient client;
        const auto r = client.get(server.url(), options);
        ::unsetenv("SSL_CERT_FILE");
        EXPECT_TRUE(r.ok()) << r.error;
    }
    // Files that cannot be used say so.
    {
        engine::HttpClient client;
        EXPECT_NE(client.trustAuthorities(dir / "missing.pem").find("cannot read"), std::string::npos);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next line reads it.
        std::ofstream(dir / "not-pem.txt") << "hello";
        EXPECT_NE(client.trustAuthorities(dir / "not-pem.txt").find("holds no PEM certificate"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace nettest
