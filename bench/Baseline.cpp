#include "Baseline.h"

#include <zlib.h>

#include <functional>
#include <stdexcept>

#include "Bench.h"
#include "platform/Charsets.h"
#include "platform/FastDeflate.h"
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

// The same with libdeflate, whole blocks into the buffer, as books are read
// now: shown beside zlib's, never summed.
size_t InflateAllWithLibdeflate(const std::vector<std::string>& blocks) {
  std::string out(65536, '\0');
  size_t total = 0;
  for (const std::string& block : blocks) {
    const auto made = InflateZlibWhole(block.data(), block.size(), out.data(), out.size());
    if (!made) return 0;
    total += *made;
  }
  return total;
}

// Deflates each piece as an archive entry is deflated (whole, with
// libdeflate, and its CRC-32); the compressed size of all.
template <typename Piece>
size_t DeflateAll(const std::vector<Piece>& pieces) {
  ZipArchive::Deflated out;
  size_t total = 0;
  for (const Piece& piece : pieces) {
    DeflateWhole(piece.data(), piece.size() * sizeof(piece[0]), out);
    if (!out.Ok) throw std::runtime_error("libdeflate failed");
    total += out.Bytes.size();
  }
  return total;
}

// The same with zlib's streaming deflate at its default level, as archive
// entries were deflated before libdeflate: shown beside it, never summed.
template <typename Piece>
size_t DeflateAllWithZlib(const std::vector<Piece>& pieces) {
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
    stream.next_in =
        reinterpret_cast<Bytef*>(const_cast<typename Piece::value_type*>(piece.data()));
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

// Runs a step once: its wall and processor time.
void TimeStep(const std::function<void()>& step, double& wall, double& cpu) {
  const double cpuBefore = ThreadCpuSeconds();
  wall = SecondsOf(step);
  cpu = ThreadCpuSeconds() - cpuBefore;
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

Baseline::Pass Baseline::Measure(Steps steps) {
  Pass pass;
  Seconds& wall = pass.Wall;
  Seconds& cpu = pass.Cpu;
  size_t inflated = 0, ansiBytes = 0, deflated = 0, deflatedUtf16 = 0;
  TimeStep([&] { inflated = InflateAll(blocks_); }, wall.Inflate, cpu.Inflate);
  size_t inflatedWithLibdeflate = 0;
  TimeStep([&] { inflatedWithLibdeflate = InflateAllWithLibdeflate(blocks_); },
           wall.InflateWithLibdeflate, cpu.InflateWithLibdeflate);
  // Each pass encodes over the last one's chapters, so that a chapter's
  // memory, once the first pass has it, is found in place, as a conversion
  // finds the memory of the chapters it has written.
  TimeStep(
      [&] {
        encoded_.resize(chapters_.size());
        for (size_t i = 0; i < chapters_.size(); ++i)
          encoded_[i] = EncodeFromUtf16(chapters_[i], kCodePageGbk);
      },
      wall.Encode, cpu.Encode);
  for (const std::string& chapter : encoded_) ansiBytes += chapter.size();
  TimeStep([&] { deflated = DeflateAll(encoded_); }, wall.Deflate, cpu.Deflate);
  size_t deflatedWithZlib = 0;
  TimeStep([&] { deflatedWithZlib = DeflateAllWithZlib(encoded_); }, wall.DeflateWithZlib,
           cpu.DeflateWithZlib);
  if (steps == Steps::AnsiAndUtf16)
    TimeStep([&] { deflatedUtf16 = DeflateAll(chapters_); }, wall.DeflateUtf16, cpu.DeflateUtf16);
  pass.Ok = inflated == textBytes_ && inflatedWithLibdeflate == textBytes_ && ansiBytes > 0 &&
            deflated > 0 && deflatedWithZlib > 0 && (steps == Steps::Ansi || deflatedUtf16 > 0);
  return pass;
}

void BaselineRounds::Add(const Baseline::Pass& pass) {
  Ok = Ok && pass.Ok;
  Inflate.Add(pass.Wall.Inflate);
  InflateWithLibdeflate.Add(pass.Wall.InflateWithLibdeflate);
  Encode.Add(pass.Wall.Encode);
  Deflate.Add(pass.Wall.Deflate);
  DeflateWithZlib.Add(pass.Wall.DeflateWithZlib);
  DeflateUtf16.Add(pass.Wall.DeflateUtf16);
  Ansi.Add(pass.Wall.Ansi());
  AnsiWithoutDeflate.Add(pass.Wall.AnsiWithoutDeflate());
  Unicode.Add(pass.Wall.Unicode());
  AnsiCpu.Add(pass.Cpu.Ansi());
  AnsiWithoutDeflateCpu.Add(pass.Cpu.AnsiWithoutDeflate());
  UnicodeCpu.Add(pass.Cpu.Unicode());
}

}  // namespace velisto::bench
