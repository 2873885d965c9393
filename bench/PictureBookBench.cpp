// A 200-picture, 40 MB UMD picture book into a comic archive through the
// batch run, beside reading the file and writing the same bytes once.
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BatchRun.h"
#include "Bench.h"
#include "BenchWorkspace.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto::bench {
namespace {

constexpr int kPictures = 200;
constexpr std::size_t kPictureBytes = 200 << 10;
// Both sides take well under a second: rounds are cheap, and the short
// times need many of them.
constexpr int kRounds = 9;

// A JPEG's start, then noise: as incompressible as a real photograph.
std::string NoisePicture(std::mt19937& random) {
  std::string bytes = "\xFF\xD8\xFF\xE0";
  bytes.resize(kPictureBytes);
  for (std::size_t i = 4; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
  return bytes;
}

// Reads the file and writes its bytes once, as a copy does.
double CopySeconds(const std::string& from, const std::string& to) {
  return SecondsOf([&] {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
      out.write(buffer.data(), in.gcount());
  });
}

void PictureBookConversion(int rounds) {
  const std::string folder = NewFolder("picture-book");
  test::UmdSource source;
  source.Title = "画册";
  std::mt19937 random(7);
  for (int i = 0; i < kPictures; ++i) source.Pictures.push_back(NoisePicture(random));
  const std::string book = folder + "/comic.umd";
  test::WriteFileBytes(book, test::WriteUmd(source));

  RunFigures run;
  Rounds copy;
  const std::string copyPath = folder + "/copy.umd";
  for (int round = 0; round < rounds; ++round) {
    TakeTurns(round, {[&] { ConvertThroughRun({book}, {.PictureBooks = 1}, run); },
                      [&] {
                        copy.Add(CopySeconds(book, copyPath));
                        std::remove(copyPath.c_str());
                      }});
  }
  Report("picture-book: 200 pictures, 40 MB, CBZ output",
         run.Ok() ? DescribeRounds(run.Seconds, 3, " s") +
                        Format(", peak %.1f MiB (target < %.1f MiB), %.1f MiB written", run.PeakMiB,
                               40 + kPictureBytes / 1048576.0, run.OutputMiB)
                  : std::string("FAILED: the run did not convert the book"));
  Report("picture-book: reading and writing the file once", DescribeRounds(copy, 3, " s"));
  Report("picture-book: CBZ / copy", DescribeRatio(RatioEachRound(run, copy), "<= 1.5"));
  RemoveFolder(folder);
}

const bool registered = (Register({"picture-book", 25, kRounds, PictureBookConversion}), true);

}  // namespace
}  // namespace velisto::bench
