// JAR e-books with thousands of chapter entries: the cost should grow
// linearly with the number of chapters.
#include <cstdio>

#include "Bench.h"
#include "BenchWorkspace.h"
#include "Rounds.h"
#include "jar/JarReader.h"
#include "support/JarWriter.h"

namespace velisto::bench {
namespace {

// Each round extracts both books once; they take well under a second.
constexpr int kRounds = 9;

class Services : public ReaderServices, public ReaderProgress {
 public:
  ReaderProgress& Progress() override { return *this; }
  void Warn(const std::string&) override {}
  int Report(int, int) override { return 0; }
};

// A JAR of `chapters` entries in a folder of its own, extracted once a round.
class JarBook {
 public:
  explicit JarBook(int chapters) : folder_(NewFolder("jar-extract")), jar_(folder_ + "/book.jar") {
    test::JarSource source;
    source.Model = 6;
    for (int i = 0; i < chapters; ++i)
      source.Chapters.push_back({"第" + std::to_string(i + 1) + "章",
                                 std::string(2000, 'a') + "春眠不觉晓，处处闻啼鸟。\n"});
    test::WriteJar(jar_, source);
  }
  ~JarBook() { RemoveFolder(folder_); }

  void Extract() {
    // The reader writes a JAD descriptor beside the JAR unless one is there.
    std::remove((folder_ + "/book.jad").c_str());
    Services services;
    seconds_.Add(SecondsOf([&] { ReadJarBook(jar_, services); }));
  }
  const Rounds& Seconds() const { return seconds_; }

 private:
  std::string folder_;
  std::string jar_;
  Rounds seconds_;
};

void ManyChapterJar(int rounds) {
  JarBook small(1000), large(5000);
  for (int round = 0; round < rounds; ++round)
    TakeTurns(round, {[&] { small.Extract(); }, [&] { large.Extract(); }});
  Report("jar-extract: 1,000 chapter entries", DescribeRounds(small.Seconds(), 3, " s"));
  Report("jar-extract: 5,000 chapter entries", DescribeRounds(large.Seconds(), 3, " s"));
  Report("jar-extract: 5,000 / 1,000 entries",
         DescribeRounds(RatioEachRound(large.Seconds(), small.Seconds()), 2));
}

const bool registered = (Register({"jar-extract", 30, kRounds, ManyChapterJar}), true);

}  // namespace
}  // namespace velisto::bench
