#pragma once

#include <string>
#include <vector>

namespace velisto::golden {

// The books are cut into slices: each option set converts the books of one
// slice (every slice holds books of every kind), which keeps the manifest
// small while every book still meets every value of every option.
inline constexpr int kBookSlices = 4;
inline constexpr int kEverySlice = -1;

struct GoldenBook {
  std::string Id;        // its folder below in/, and the manifest's book column
  std::string Kind;      // sample, umd-text, umd-picture, jar-0 … jar-8, damaged
  std::string FileName;  // UTF-8
  std::string Bytes;
  int Slice = kEverySlice;
};

// Every golden book, the same bytes on every run: the sample books of
// samplesFolder and the generated ones. JAR entry times are local times, so
// this sets the process's time zone to UTC first.
std::vector<GoldenBook> GoldenBooks(const std::string& samplesFolder);

// The generated books of each sort, without slices.
std::vector<GoldenBook> UmdTextBooks();
std::vector<GoldenBook> UmdPictureBooks();
std::vector<GoldenBook> JarBooks();
std::vector<GoldenBook> DamagedBooks();

}  // namespace velisto::golden
