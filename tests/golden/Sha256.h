#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace velisto::golden {

// A SHA-256 digest of bytes given piece by piece, through OpenSSL's libcrypto.
class Sha256 {
 public:
  Sha256();
  void Add(std::string_view bytes);
  // A piece after its length, so that two pieces never read as one.
  void AddFramed(std::string_view bytes);
  void AddNumber(std::uint64_t number);
  // The digest in lower-case hex; "" when libcrypto failed, which matches no
  // recorded digest. The digest is ended by this call.
  std::string Hex();

 private:
  struct Free {
    void operator()(EVP_MD_CTX* context) const;
  };
  std::unique_ptr<EVP_MD_CTX, Free> context_;
  bool ok_ = false;
};

std::string Sha256Hex(std::string_view bytes);

}  // namespace velisto::golden
