// Test CA and server certificates made with OpenSSL at run time.
#include "tests/servers/loopback.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace loopback {
namespace {

// The caller owns the key and releases it with EVP_PKEY_free.
EVP_PKEY* newKey()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("EC key generation failed");
    return key;
}

void addExt(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Extension values may be worked out from the certificates given here: "hash" is computed from
    // the public key of cert, so that key must be set before this is called.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("bad certificate extension");
    // X509_add_ext stores its own copy, so ext is still ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for key, signed by issuerKey as issuer (self-signed when
// issuer is null), valid from `fromDays` to `toDays` relative to now.
X509* makeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long serial, long fromDays,
               long toDays, bool ca, const char* san)
{
    X509* cert = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // The offset is in seconds, so -3 days becomes -259200.
    X509_gmtime_adj(X509_getm_notBefore(cert), fromDays * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), toDays * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Loopback Test"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    // A self-signed certificate is its own signer. Its subject must be complete before it is
    // copied as the issuer name, which is why the name entries come first.
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    if (ca) {
        addExt(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExt(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExt(cert, signer, NID_subject_key_identifier, "hash");
    } else {
        addExt(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExt(cert, signer, NID_key_usage, "critical,digitalSignature");
        addExt(cert, signer, NID_ext_key_usage, "serverAuth");
        addExt(cert, signer, NID_subject_alt_name, san);
    }
    // Signing comes last because the signature covers all fields and extensions set above; a later
    // change would make it invalid.
    if (X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) == 0)
        throw std::runtime_error("certificate signing failed");
    return cert;
}

} // namespace

// Built on the first call and shared from then on; its destructor runs at normal process exit and
// removes the folder.
TestPki& TestPki::instance()
{
    static TestPki pki;
    return pki;
}

TestPki::TestPki()
{
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and tmpl then holds the real path.
    std::string tmpl = (std::filesystem::temp_directory_path() / "loopback-pki-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = tmpl;
    caFile_ = folder_ + "/ca.pem";
    emptyDir_ = folder_ + "/empty";
    std::filesystem::create_directory(emptyDir_);

    const char* good = "DNS:localhost,IP:127.0.0.1,IP:::1";
    caKey_ = newKey();
    caCert_ = makeCert(caKey_, "Loopback Test CA", nullptr, nullptr, 1, -1, 30, true, nullptr);
    // Files a new key and certificate under kind; leaves_ holds both until the destructor frees
    // them. With underCa false the issuer is null and the certificate signs itself.
    auto leaf = [&](CertKind kind, const char* cn, bool underCa, long from, long to, const char* san, long serial) {
        Leaf l;
        l.key = newKey();
        l.cert = underCa ? makeCert(l.key, cn, caCert_, caKey_, serial, from, to, false, san)
                         : makeCert(l.key, cn, nullptr, nullptr, serial, from, to, false, san);
        leaves_[kind] = l;
    };
    // Besides key and serial, the other three differ from this one in one respect: names that
    // leave out the loopback hosts, no signature by the CA, or a validity that ran from three days
    // ago to one day ago.
    leaf(CertKind::Good, "localhost", true, -1, 30, good, 2);
    leaf(CertKind::WrongName, "other.invalid", true, -1, 30, "DNS:other.invalid,IP:192.0.2.7", 3);
    leaf(CertKind::SelfSigned, "localhost", false, -1, 30, good, 4);
    leaf(CertKind::Expired, "localhost", true, -3, -1, good, 5);

    // Only the CA certificate goes to disk; the private keys stay in memory.
    FILE* f = std::fopen(caFile_.c_str(), "w");
    if (!f || PEM_write_X509(f, caCert_) != 1) throw std::runtime_error("cannot write ca.pem");
    std::fclose(f);
}

TestPki::~TestPki()
{
    for (auto& [kind, l] : leaves_) {
        X509_free(l.cert);
        EVP_PKEY_free(l.key);
    }
    X509_free(caCert_);
    EVP_PKEY_free(caKey_);
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

SSL_CTX* TestPki::newServerContext(CertKind kind) const
{
    // at() throws std::out_of_range for a kind that has no leaf.
    const Leaf& l = leaves_.at(kind);
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) throw std::runtime_error("SSL_CTX_new failed");
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // The certificate goes in before the key, so OpenSSL can check that they belong together. The
    // context takes its own references to both.
    if (SSL_CTX_use_certificate(ctx, l.cert) != 1 || SSL_CTX_use_PrivateKey(ctx, l.key) != 1)
        throw std::runtime_error("server certificate rejected");
    // The caller frees the context with SSL_CTX_free.
    return ctx;
}

} // namespace loopback
