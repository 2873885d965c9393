/*
 * Holds the table of known layouts and looks up a model's index entry, reader class, chapter kind
 * and index format in it.
 */
#include "jar/JarModel.h"

#include <array>

namespace velisto {
namespace {

using enum JarIndexKind;

// The model number is used directly as the array index, so each row must stand at the position its
// first field gives: model 3 is the fourth row. Another row also needs a larger array size.
constexpr std::array<JarModelParameters, 9> kModels = {{
    {0, "index", "TolvexBook", kKindUtf16LeBomAlt, RecordsWithVersion, true},
    {1, "index.txt", "Mobilet.MEMIDlet", kKindUtf16LeLength, TextIndex, false},
    {2, "index", "javabook.JavaBook", kKindUtf16LeBomAlt, RecordsWithoutVersion, false},
    {3, "0", "cbook.FBook", kKindUtf16LeBomAlt, RecordsWithVersion, false},
    {4, "index", "FormBook", kKindUtf16LeBomAlt, RecordsWithVersion, false},
    {5, "index", "FormBook", kKindUtf16LeBomAlt, RecordsWithVersion, false},
    {6, "0", "JavaBook", kKindUtf16LeHb, RecordsWithVersion, false},
    {7, "0", "JavaBook", kKindUtf16LeHb, RecordsWithVersion, false},
    {8, "ebook\\txt\\index.txt", "ebook.EBook", kKindUtf16LeBomAlt, TitleLines, false},
}};

}  // namespace

std::span<const JarModelParameters> JarModels() { return kModels; }

const JarModelParameters& ParametersOf(JarModel model) {
  if (model < 0 || model >= static_cast<int>(kModels.size())) return kModels[0];
  return kModels[static_cast<size_t>(model)];
}

}  // namespace velisto
