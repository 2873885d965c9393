#pragma once

#include <cstddef>
#include <cstdint>

// Every fuzz target defines this entry point; it is built either with
// libFuzzer or with ReplayMain.cpp, which feeds it saved inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Inputs above this size are ignored: the parsers' interesting states are all
// reachable with small files, and big ones only slow the search down.
inline constexpr std::size_t kMaxFuzzInput = 256 * 1024;
