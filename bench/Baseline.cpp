#include "Baseline.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "Bench.h"
#include "platform/Charsets.h"
#include "platform/ZipArchive.h"

namespace velisto::bench {
namespace {

std::string CrLf(const std::string& utf8) {
  std::string out;
  for (char c : utf8) c == '\n' ? out += "\r\n" : out += c;
  return out;
}

// Inflates every block into one reused buffer; the number of bytes it gave.
size_t InflateAll(const std::vector<std::string>& blocks) {
  z_stream stream = {};
  if (inflateInit(&stream) != Z_OK) throw std::runtime_error("inflateInit failed");
  std::string out(65536, '\0');
  size_t total = 0;
  for (const std::string& block : blocks) {
    inflateReset(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
    stream.avail_in = static_cast<uInt>(block.size());
    int status = Z_OK;
    while (status == Z_OK) {
      stream.next_out = reinterpret_cast<Bytef*>(out.data());
      stream.avail_out = static_cast<uInt>(out.size());
      status = inflate(&stream, Z_FINISH);
      if (status == Z_BUF_ERROR && stream.avail_out == 0) status = Z_OK;
      total += out.size() - stream.avail_out;
    }
    if (status != Z_STREAM_END) total = 0;
  }
  inflateEnd(&stream);
  return total;
}

// Deflates each piece as a ZIP entry (raw deflate at the archive's level,
// CRC-32 of the bytes); the compressed size of all.
template <typename Piece>
size_t DeflateAll(const std::vector<Piece>& pieces) {
  z_stream stream = {};
  if (deflateInit2(&stream, ZipArchive::kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out;
  size_t total = 0;
  for (const Piece& piece : pieces) {
    const size_t bytes = piece.size() * sizeof(piece[0]);
    deflateReset(&stream);
    out.resize(deflateBound(&stream, static_cast<uLong>(bytes)));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<typename Piece::value_type*>(piece.data()));
    stream.avail_in = static_cast<uInt>(bytes);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
    total += out.size() - stream.avail_out;
    crc32(0, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(bytes));
  }
  deflateEnd(&stream);
  return total;
}

}  // namespace

void Baseline::AddBook(const test::UmdSource& source) {
  const std::string text = test::UmdText(source);
  for (size_t from = 0; from < text.size(); from += source.BlockTextBytes)
    blocks_.push_back(test::Zlib(text.substr(from, source.BlockTextBytes)));
  textBytes_ += text.size();
  for (const test::UmdChapterSource& chapter : source.Chapters)
    chapters_.push_back(DecodeToUtf16(CrLf(chapter.Text), kCodePageUtf8));
}

Baseline::Seconds Baseline::Measure(int repeat) {
  Seconds seconds;
  size_t inflated = 0, ansiBytes = 0, deflated = 0, deflatedUtf16 = 0;
  seconds.Inflate = BestSeconds(repeat, [&] { inflated = InflateAll(blocks_); });
  seconds.Encode = BestSeconds(repeat, [&] {
    encoded_.clear();
    encoded_.reserve(chapters_.size());
    for (const std::u16string& chapter : chapters_)
      encoded_.push_back(EncodeFromUtf16(chapter, kCodePageGbk));
  });
  for (const std::string& chapter : encoded_) ansiBytes += chapter.size();
  seconds.Deflate = BestSeconds(repeat, [&] { deflated = DeflateAll(encoded_); });
  seconds.DeflateUtf16 = BestSeconds(repeat, [&] { deflatedUtf16 = DeflateAll(chapters_); });
  seconds.Ok = inflated == textBytes_ && ansiBytes > 0 && deflated > 0 && deflatedUtf16 > 0;
  encoded_.clear();
  encoded_.shrink_to_fit();
  return seconds;
}

Baseline::Seconds Baseline::Best(const Seconds& a, const Seconds& b) {
  Seconds best;
  best.Inflate = std::min(a.Inflate, b.Inflate);
  best.Encode = std::min(a.Encode, b.Encode);
  best.Deflate = std::min(a.Deflate, b.Deflate);
  best.DeflateUtf16 = std::min(a.DeflateUtf16, b.DeflateUtf16);
  best.Ok = a.Ok && b.Ok;
  return best;
}

}  // namespace velisto::bench
