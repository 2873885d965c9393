#include "text/ChineseScript.h"

#include <opencc.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "platform/Charsets.h"
#include "platform/Utf8Writing.h"
#include "text/Utf8Characters.h"

namespace velisto {
namespace {

std::string_view Bytes(const char* text, int length) {
  if (!text) return {};
  if (length <= 0) return std::string_view(text);
  return std::string_view(text, static_cast<size_t>(length));
}

const opencc_t kNoConverter = reinterpret_cast<opencc_t>(-1);

const char* ConfigurationOf(ScriptMapping mapping) {
  switch (mapping.To) {
    case ChineseForm::Traditional:
      return "s2t.json";
    case ChineseForm::Taiwan:
      return "s2tw.json";
    case ChineseForm::TaiwanIdioms:
      return "s2twp.json";
    case ChineseForm::HongKong:
      return "s2hk.json";
    case ChineseForm::Simplified:
      break;
  }
  switch (mapping.From) {
    case ChineseOrigin::Taiwan:
      return "tw2s.json";
    case ChineseOrigin::TaiwanIdioms:
      return "tw2sp.json";
    case ChineseOrigin::HongKong:
      return "hk2s.json";
    case ChineseOrigin::Any:
      break;
  }
  return "t2s.json";
}

}  // namespace

// kTraditionalOnly: the characters only traditional texts use, taken from
// OpenCC when the program was built (make-traditional-only).
#include "TraditionalOnly.inc"

const std::bitset<0x10000>& ScriptConverter::TraditionalOnly() {
  static const std::bitset<0x10000> only = [] {
    std::bitset<0x10000> set;
    for (const char16_t c : kTraditionalOnly) set.set(c);
    return set;
  }();
  return only;
}

ScriptConverter::ScriptConverter(ScriptMapping mapping)
    : mapping_(mapping), configuration_(ConfigurationOf(mapping)) {
  opencc_t opened = opencc_open(configuration_.c_str());
  if (opened == kNoConverter) {
    const char* why = opencc_error();
    failure_ = "cannot load OpenCC's " + configuration_ + ": " + (why ? why : "unknown error");
    return;
  }
  opencc_ = opened;
}

ScriptConverter::~ScriptConverter() {
  if (opencc_) opencc_close(opencc_);
}

const ScriptConverter& ScriptConverter::For(ScriptMapping mapping) {
  // OpenCC's error text is not safe across threads; converters are opened
  // one at a time.
  static std::mutex mutex;
  static std::map<std::pair<int, int>, std::unique_ptr<ScriptConverter>> converters;
  const std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<ScriptConverter>& converter =
      converters[{static_cast<int>(mapping.To), static_cast<int>(mapping.From)}];
  if (!converter) converter.reset(new ScriptConverter(mapping));
  return *converter;
}

bool ScriptConverter::HoldsTraditionalOnly(std::string_view utf8) {
  const std::bitset<0x10000>& only = TraditionalOnly();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p < end) {
    const unsigned lead = *p;
    if (lead < 0x80) {
      ++p;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      // A character of three bytes, Han characters among them; one cut
      // short or broken is stepped over byte by byte.
      if (end - p < 3 || ((p[1] & 0xC0) | (p[2] & 0xC0) >> 2) != 0xA0) {
        ++p;
        continue;
      }
      if (only[(lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)]) return true;
      p += 3;
    } else {
      ++p;  // two- and four-byte characters hold none; their bytes are stepped over
    }
  }
  return false;
}

bool ScriptConverter::DecodeUtf16LeNoting(const void* units, std::size_t count, TextBuffer& out) {
  const std::bitset<0x10000>& only = TraditionalOnly();
  const auto* bytes = static_cast<const unsigned char*>(units);
  const auto unit = [bytes](std::size_t i) {
    return static_cast<std::uint32_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  };
  const std::int32_t before = out.Length();
  out.Resize(static_cast<std::int32_t>(before + count * 3));
  auto* put = reinterpret_cast<unsigned char*>(out.Data() + before);
  bool noted = false;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDFFF) {
      // A pair is one character; a lone surrogate is "?", as the converters
      // have it.
      const bool pair =
          c <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF;
      c = pair ? CodePointOfPair(c, unit(++i)) : '?';
    } else if (c >= 0x800) {
      noted = noted || only[c];
    }
    put = PutUtf8(c, put);
  }
  out.Resize(static_cast<std::int32_t>(reinterpret_cast<char*>(put) - out.Data()));
  return noted;
}

namespace {

// OpenCC holds a text's words many times over while it converts it: a long
// text goes to it in pieces of about this many bytes, cut after a line break
// where one is near, else between characters.
constexpr std::size_t kPieceBytes = 1 << 20;

std::size_t PieceEnd(std::string_view utf8) {
  if (utf8.size() <= kPieceBytes) return utf8.size();
  const std::size_t lineEnd = utf8.rfind('\n', kPieceBytes);
  if (lineEnd != std::string_view::npos && lineEnd > kPieceBytes / 2) return lineEnd + 1;
  std::size_t cut = kPieceBytes;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

std::string ScriptConverter::ConvertValid(std::string_view utf8) const {
  std::string out;
  while (!utf8.empty()) {
    const std::size_t end = PieceEnd(utf8);
    char* converted = opencc_convert_utf8(static_cast<opencc_t>(opencc_), utf8.data(), end);
    if (converted) {
      out += converted;
      opencc_convert_utf8_free(converted);
    } else {
      out.append(utf8.substr(0, end));
    }
    utf8.remove_prefix(end);
  }
  return out;
}

std::string ScriptConverter::Convert(std::string_view utf8) const {
  if (!opencc_ || utf8.empty()) return std::string(utf8);
  if (mapping_.To == ChineseForm::Simplified && !HoldsTraditionalOnly(utf8))
    return std::string(utf8);
  // OpenCC takes valid UTF-8 alone: the runs between other bytes (and 0
  // bytes) go to it one by one.
  std::string out;
  size_t start = 0;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    const size_t length = Utf8CharacterBytes(utf8, i);
    if (length > 1 || (b < 0x80 && b != 0)) {
      i += length;
      continue;
    }
    out += ConvertValid(utf8.substr(start, i - start));
    out += utf8[i];
    start = ++i;
  }
  if (start == 0) return ConvertValid(utf8);
  out += ConvertValid(utf8.substr(start));
  return out;
}

void ScriptConverter::Convert(TextBuffer& text) const {
  if (!opencc_ || text.Length() == 0) return;
  const std::string_view utf8 = text.View();
  if (mapping_.To == ChineseForm::Simplified && !HoldsTraditionalOnly(utf8)) return;
  // A large text is mapped piece by piece into a second buffer, so that it
  // is held twice on its way, not three times.
  TextBuffer mapped;
  std::int64_t length = 0;
  mapped.Resize(static_cast<std::int32_t>(std::min<std::size_t>(utf8.size(), INT32_MAX / 2)));
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t end = at + PieceEnd(utf8.substr(at));
    const std::string piece = Convert(utf8.substr(at, end - at));
    const std::int64_t needed = length + static_cast<std::int64_t>(piece.size());
    if (needed > mapped.Length()) {
      if (needed > INT32_MAX / 2) throw std::bad_alloc();
      mapped.Resize(
          static_cast<std::int32_t>(std::max<std::int64_t>(needed, mapped.Length() * 5 / 4)));
    }
    std::memcpy(mapped.Data() + length, piece.data(), piece.size());
    length = needed;
    at = end;
  }
  mapped.Resize(static_cast<std::int32_t>(length));
  text.Swap(mapped);
}

void ScriptConverter::ConvertAll(std::vector<std::string*> texts) const {
  if (!opencc_) return;
  // Those with a line break, which would part the rest, alone; the others
  // a line each through one conversion.
  std::string joined;
  std::vector<std::string*> joinedTexts;
  for (std::string* text : texts) {
    if (text->empty()) continue;
    if (mapping_.To == ChineseForm::Simplified && !HoldsTraditionalOnly(*text)) continue;
    if (text->find('\n') != std::string::npos) {
      *text = Convert(*text);
      continue;
    }
    joined += *text;
    joined += '\n';
    joinedTexts.push_back(text);
  }
  if (joinedTexts.empty()) return;
  const std::string converted = Convert(joined);
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = converted.find('\n', at)) != std::string::npos; at = end + 1)
    lines.emplace_back(converted, at, end - at);
  if (lines.size() != joinedTexts.size()) {
    for (std::string* text : joinedTexts) *text = Convert(*text);
    return;
  }
  for (size_t i = 0; i < lines.size(); ++i) *joinedTexts[i] = std::move(lines[i]);
}

std::string MapToSimplified(const char* text, int length) {
  return ScriptConverter::For({ChineseForm::Simplified}).Convert(Bytes(text, length));
}

std::string MapToTraditional(const char* text, int length) {
  return ScriptConverter::For({ChineseForm::Traditional}).Convert(Bytes(text, length));
}

std::string GbkToBig5Traditional(const char* text, int length) {
  return ScriptConverter::For({ChineseForm::Taiwan}).Convert(Bytes(text, length));
}

}  // namespace velisto
