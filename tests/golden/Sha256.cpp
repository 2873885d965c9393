/*
 * Wraps a libcrypto digest context: the constructor starts it, Add and its two helpers feed it,
 * and Hex ends it and spells the result. ok_ carries the first failure through the later calls, so
 * a caller need only test the text from Hex.
 */
#include "golden/Sha256.h"

#include <openssl/evp.h>

namespace velisto::golden {

void Sha256::Free::operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  ok_ = context_ && EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) == 1;
}

void Sha256::Add(std::string_view bytes) {
  ok_ = ok_ && EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) == 1;
}

void Sha256::AddNumber(std::uint64_t number) {
  char bytes[8];
  // Low byte first whatever the machine's byte order: 258 becomes 2, 1, then six zeros.
  for (char& byte : bytes) {
    byte = static_cast<char>(number & 0xFF);
    number >>= 8;
  }
  Add(std::string_view(bytes, sizeof bytes));
}

void Sha256::AddFramed(std::string_view bytes) {
  AddNumber(bytes.size());
  Add(bytes);
}

std::string Sha256::Hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  ok_ = ok_ && EVP_DigestFinal_ex(context_.get(), digest, &size) == 1;
  if (!ok_) return "";
  // The context is finished, so a later Add is ignored and a second Hex gives "".
  ok_ = false;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0xF];
  }
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 sha;
  sha.Add(bytes);
  return sha.Hex();
}

}  // namespace velisto::golden
