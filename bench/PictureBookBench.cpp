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
constexpr int kRuns = 3;

// A JPEG's start, then noise: as incompressible as a real photograph.
std::string NoisePicture(std::mt19937& random) {
  std::string bytes = "\xFF\xD8\xFF\xE0";
  bytes.resize(kPictureBytes);
  for (std::size_t i = 4; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
  return bytes;
}

// Reads the file and writes its bytes once, as a copy does.
double CopySeconds(const std::string& from, const std::string& to) {
  return BestSeconds(kRuns, [&] {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
      out.write(buffer.data(), in.gcount());
  });
}

void PictureBookConversion() {
  const std::string folder = NewFolder("picture-book");
  test::UmdSource source;
  source.Title = "画册";
  std::mt19937 random(7);
  for (int i = 0; i < kPictures; ++i) source.Pictures.push_back(NoisePicture(random));
  const std::string book = folder + "/comic.umd";
  test::WriteFileBytes(book, test::WriteUmd(source));

  const RunFigures run = ConvertThroughRun({book}, {.PictureBooks = 1}, kRuns);
  const double copy = CopySeconds(book, folder + "/copy.umd");
  Report("picture-book: 200 pictures, 40 MB, CBZ output",
         run.Ok ? Format("%.3f s, peak %.1f MiB (target < %.1f MiB), %.1f MiB written",
                         run.Seconds, run.PeakMiB, 40 + kPictureBytes / 1048576.0, run.OutputMiB)
                : std::string("FAILED: the run did not convert the book"));
  Report("picture-book: reading and writing the file once", Format("%.3f s", copy));
  Report("picture-book: CBZ / copy",
         run.Ok ? Format("%.2f (target <= 1.5)", run.Seconds / copy) : std::string("n/a"));
  RemoveFolder(folder);
}

const bool registered = (Register({"picture-book", 25, PictureBookConversion}), true);

}  // namespace
}  // namespace velisto::bench
