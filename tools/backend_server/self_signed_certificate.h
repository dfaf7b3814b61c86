// A throw-away TLS identity for the local backend server: an EC key and a self-signed
// certificate valid for 127.0.0.1 and localhost, written as PEM files. Tests trust the
// certificate file itself as their CA file.
#pragma once

#include <filesystem>

#include "tools/backend_server/backend_server.h"

namespace Tools {

// Writes "<stem>.crt" and "<stem>.key" into `directory`; fails with std::runtime_error.
TlsFiles MakeSelfSignedCertificate(const std::filesystem::path& directory, const std::string& stem = "server");

}  // namespace Tools
