// JAR identification, index readers and chapter decoding over arbitrary
// entries. The input picks a layout and splits into an index entry, two
// chapter entries and, when its fourth byte is not 0, a manifest of its own,
// which go into a real archive; with that manifest the layout is identified
// from it, else the layout's own manifest is written and the layout used.
// Every chapter listed must reach the book or be noted as left out, and the
// book must hand each out once, as reading the entry again gives it.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "FuzzTarget.h"
#include "book/Book.h"
#include "jar/JarBook.h"
#include "jar/JarModel.h"
#include "support/JarWriter.h"

namespace {

const char* const kClasses[] = {"TolvexBook",  "Mobilet.MEMIDlet",  "javabook.JavaBook",
                                "cbook.FBook", "PhoneBook",         "FormBook",
                                "JavaBook",    "javabook.JavaBook", "ebook.EBook"};

std::string Folder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velisto-fuzz-XXXXXX";
    return std::string(mkdtemp(pattern.data()) ? pattern : "/tmp");
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > kMaxFuzzInput) return 0;
  const int model = data[0] % 9;
  std::string rest(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::size_t manifestLength = std::min<std::size_t>(rest.size(), data[3] * 64u);
  const std::string manifest = manifestLength > 0 ? rest.substr(0, manifestLength)
                                                  : velisto::test::Manifest(kClasses[model]);
  rest.erase(0, manifestLength);
  const std::size_t cut1 = std::min<std::size_t>(rest.size(), data[1] * 16u);
  const std::size_t cut2 = std::min<std::size_t>(rest.size(), cut1 + data[2] * 16u);
  const velisto::JarModelParameters& p = velisto::ParametersOf(model);
  std::string index = p.IndexEntry;
  for (char& c : index) c = c == '\\' ? '/' : c;
  const std::string first = model == 8 ? "ebook/txt/1.txt" : model == 1 ? "a.txt" : "c1.txt";

  const std::string jar = Folder() + "/book.jar";
  velisto::test::WriteZip(jar, {{"META-INF/MANIFEST.MF", manifest},
                                {index, rest.substr(0, cut1)},
                                {first, rest.substr(cut1, cut2 - cut1)},
                                {"1", rest.substr(cut2)}});
  velisto::JarBook book;
  if (book.Open(jar, manifestLength > 0 ? velisto::kNoJarModel : model)) {
    velisto::Book made;
    if (book.ExtractToBook(made, nullptr)) {
      const std::size_t left = made.Damage->Take().Missing.size();
      if (static_cast<std::size_t>(made.ChapterCount()) + left != book.Chapters().size())
        std::abort();
      for (int i = 0; i < made.ChapterCount() && i < 64; ++i) {
        if (!made.TakeChapter(i) || made.TakeChapter(i)) std::abort();
      }
    }
  }
  unlink(jar.c_str());
  return 0;
}
