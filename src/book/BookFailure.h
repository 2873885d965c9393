#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace velisto {

// What made a book fail: the source file, writing its output, or a source
// file that is not there at all.
enum class FailureCause { Input, Output, Missing };

// Why a book could not be converted, for the user. Reason is UTF-8.
struct BookFailure {
  FailureCause Cause = FailureCause::Input;
  std::string Reason;
};

inline BookFailure InputFailure(std::string reason) {
  return {FailureCause::Input, std::move(reason)};
}
inline BookFailure OutputFailure(std::string reason) {
  return {FailureCause::Output, std::move(reason)};
}

// "what: the system's text for errno".
inline std::string WithSystemError(const std::string& what, int error = errno) {
  return what + ": " + std::strerror(error);
}

// The limits that keep one book's work bounded, whatever its file declares.
// A book that passes one fails as a whole, with kTooLarge as its reason.
inline constexpr std::uint64_t kMaxBookText = std::uint64_t{256} << 20;       // UTF-16 bytes
inline constexpr std::uint64_t kMaxJarBookMemory = std::uint64_t{256} << 20;  // chapters held
inline constexpr std::uint64_t kMaxBookOutput = std::uint64_t{1} << 30;       // bytes written
inline constexpr char kTooLarge[] = "too large";
inline constexpr char kOutOfMemory[] = "out of memory";

}  // namespace velisto
