/*
 * Generates a P-256 key, builds a certificate signed with that same key, and writes both as PEM
 * files. The key, certificate and files are held by unique_ptr with the deleters below, so they
 * are released when Check throws partway.
 */
#include "tools/backend_server/self_signed_certificate.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>

namespace Tools {
namespace {

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("Cannot make the test certificate: ") + what);
}

void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate is passed as both issuer and subject because it signs itself.
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  Check(extension != nullptr, "extension");
  X509_add_ext(cert, extension, -1);
  // X509_add_ext stores a copy, so this one is still ours to free.
  X509_EXTENSION_free(extension);
}

}  // namespace

TlsFiles MakeSelfSignedCertificate(const std::filesystem::path& directory, const std::string& stem) {
  std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key");
  std::unique_ptr<X509, CertDeleter> cert(X509_new());
  Check(cert != nullptr, "certificate");
  // The field counts from zero: 2 means version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::random_device{}() & 0x7FFFFFFF));
  // Starting an hour in the past tolerates clocks that run slightly behind; the end is seven days
  // from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  // Points into the certificate, which keeps ownership, so it must not be freed.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  // Signing comes last because the signature covers all the fields set above.
  Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

  TlsFiles files{directory / (stem + ".crt"), directory / (stem + ".key")};
  std::unique_ptr<FILE, FileCloser> certFile(std::fopen(files.certificate.c_str(), "wb"));
  Check(certFile && PEM_write_X509(certFile.get(), cert.get()) == 1, "certificate file");
  std::unique_ptr<FILE, FileCloser> keyFile(std::fopen(files.privateKey.c_str(), "wb"));
  // No cipher or passphrase is given, so the key can be loaded without a prompt.
  Check(keyFile && PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "key file");
  return files;
}

}  // namespace Tools
