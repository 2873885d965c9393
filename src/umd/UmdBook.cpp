/*
 * Reads a UMD stream as a run of typed chunks, whose data length fits one byte, and blocks, whose
 * length is 32 bits wide. Opening reads only the magic and the first chunk to learn the kind;
 * Parse then starts again at the beginning, collects what the chunks say in info_ and hands the
 * blocks of text or pictures to WalkBlocks. The helpers share the stream's position, so one that
 * takes too much or too little makes the next read its markers from the wrong place. Short data
 * throws no error: it sets fileCut_, which NoteDamage reports after the walk.
 */
#include "umd/UmdBook.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "streams/FileByteStream.h"
#include "streams/LittleEndian.h"
#include "streams/MemoryByteStream.h"
#include "text/Utf16Text.h"
#include "umd/UmdFormat.h"

namespace velisto {

using namespace umd;

namespace {

// A block's length counts its own head; a shorter length means no payload.
std::uint32_t PayloadLength(std::uint32_t blockLength) {
  return blockLength > kBlockHeadSize ? blockLength - kBlockHeadSize : 0;
}

}  // namespace

// The caller keeps ownership, so the stream must live until Close, which also runs in the
// destructor and closes the stream itself.
int UmdBook::OpenStream(ByteStream* stream) {
  Close();
  stream_ = stream;
  return Identify();
}

int UmdBook::OpenMemory(const void* buffer, std::int32_t size) {
  Close();
  ownedStream_ = std::make_unique<MemoryByteStream>(const_cast<void*>(buffer), size);
  stream_ = ownedStream_.get();
  return Identify();
}

int UmdBook::OpenFile(const std::string& path) {
  Close();
  auto file = std::make_unique<FileByteStream>();
  openError_ = 0;
  if (!file->Open(path, "rb")) {
    // A failed open that leaves errno at 0 is told as EIO, so OpenError never reads 0 after a
    // failure.
    openError_ = errno != 0 ? errno : EIO;
    return 0;
  }
  ownedStream_ = std::move(file);
  stream_ = ownedStream_.get();
  // Set only once the file is open: ExtractToBook opens this path a second time for its pipe, and
  // a book without a title is named after it.
  sourcePath_ = path;
  return Identify();
}

void UmdBook::Close() {
  // Closed before the reset, because stream_ may point at the object ownedStream_ deletes. info_
  // and the damage flags are left alone and can still be read afterwards.
  if (stream_) stream_->Close();
  ownedStream_.reset();
  stream_ = nullptr;
  valid_ = 0;
}

int UmdBook::Identify() {
  valid_ = 0;
  info_ = UmdBookInfo{};
  const bool umd = stream_ && ReadMagicAndKindChunk();
  if (stream_) stream_->Seek(0, ByteStream::kSeekSet);
  if (!umd) {
    Close();
    return 0;
  }
  valid_ = 1;
  return info_.Kind;
}

// The caller must clear info_ first: RecordChunk keeps a kind that is already set, so one left
// from an earlier book would win over this file's. A first chunk of another type leaves the kind
// unset and the file is refused.
bool UmdBook::ReadMagicAndKindChunk() {
  std::uint8_t magic[4] = {};
  if (!stream_->Seek(0, ByteStream::kSeekSet) || stream_->Read(magic, 1, 4) != 4 ||
      std::memcmp(magic, kMagic, 4) != 0)
    return false;
  if (stream_->GetByte() != kChunkMarker) return false;
  ReadChunk();
  RecordChunk();
  return info_.Kind == kTextBook || info_.Kind == kPictureBook;
}

std::uint32_t UmdBook::ReadU32() {
  std::uint8_t bytes[4] = {};
  const std::uint32_t got = stream_->Read(bytes, 1, 4);
  if (got != 4) fileCut_ = true;
  return GetLittleEndian<std::uint32_t>(bytes, got);
}

bool UmdBook::ReadChunk() {
  std::uint8_t head[4] = {};
  const std::uint32_t got = stream_->Read(head, 1, 4);
  chunkType_ = GetLittleEndian<std::uint16_t>(head, got);
  // The data length is taken in 8 bits: a length byte below 5 wraps around.
  const std::uint8_t dataLength = static_cast<std::uint8_t>(head[3] - kChunkHeadSize);
  // The buffer is cut to the bytes really read and then given two 0 bytes, so even an empty chunk
  // has a chunkData_[0] to read. Readers of the data take the size less 2.
  chunkData_.assign(dataLength + 2u, 0);
  const std::uint32_t read = stream_->Read(chunkData_.data(), 1, dataLength);
  chunkData_.resize(read);
  chunkData_.push_back(0);
  chunkData_.push_back(0);
  if (got != 4 || read != dataLength) fileCut_ = true;
  return got == 4;
}

std::uint32_t UmdBook::ChunkNumber() const {
  return GetLittleEndian<std::uint32_t>(chunkData_.data(), chunkData_.size() - 2);
}

void UmdBook::RecordChunk() {
  const std::string_view data(reinterpret_cast<const char*>(chunkData_.data()),
                              chunkData_.size() - 2);
  switch (chunkType_) {
    case kChunkKind:
      // The kind identification read decides; a later chunk that says
      // otherwise is damage, not a new kind half way through the book.
      if (info_.Kind != kNotUmd && chunkData_[0] != info_.Kind) {
        kindsDisagree_ = true;
        break;
      }
      info_.Kind = chunkData_[0];
      // The number starts after the kind byte; a chunk of one byte or none gives it a length of 0.
      info_.HeaderNumber = GetLittleEndian<std::uint16_t>(chunkData_.data() + 1,
                                                          data.size() > 1 ? data.size() - 1 : 0);
      break;
    case kChunkTitle:
      info_.Title = Utf16LeBytesToUtf8(data);
      break;
    case kChunkNumber10:
      info_.Number10 = ChunkNumber();
      break;
    case kChunkContentLength:
      info_.ContentLength = ChunkNumber();
      break;
    case kChunkEnd:
      endSeen_ = true;
      break;
    case kChunkOffsets:
      info_.OffsetsCheck = ChunkNumber();
      break;
    case kChunkContentIndex:
    case kChunkTitles:
      info_.ContentCheck = ChunkNumber();
      break;
    default:
      if (chunkType_ >= kChunkFirstDescription && chunkType_ <= kChunkLastDescription)
        info_.Descriptions[chunkType_ - kChunkFirstDescription] = Utf16LeBytesToUtf8(data);
      break;
  }
}

std::uint32_t UmdBook::ReadBlockHead() {
  stream_->GetByte();  // the marker, not checked
  ReadU32();           // check number, not verified
  return PayloadLength(ReadU32());
}

std::vector<std::uint8_t> UmdBook::ReadPayload(std::uint32_t length) {
  std::vector<std::uint8_t> payload;
  ReadPayload(length, payload);
  return payload;
}

void UmdBook::ReadPayload(std::uint32_t length, std::vector<std::uint8_t>& payload) {
  const std::int64_t left = stream_->GetLength() - stream_->Tell();
  // The declared length is held to what the stream has left before anything is allocated: a block
  // claiming 4,000,000,000 bytes with 100 left takes 100 and sets fileCut_.
  const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(length, left));
  payload.resize(static_cast<size_t>(n));
  if (n > 0) payload.resize(stream_->Read(payload.data(), 1, static_cast<std::uint32_t>(n)));
  if (payload.size() < length) fileCut_ = true;
}

void UmdBook::SkipForward(std::uint32_t length) {
  // Added in 64 bits, so a length near the 32-bit limit cannot wrap and send the walk backwards.
  const std::int64_t target = stream_->Tell() + length;
  if (target > stream_->GetLength()) fileCut_ = true;
  stream_->Seek(std::min(target, stream_->GetLength()), ByteStream::kSeekSet);
}

void UmdBook::ReadOffsetsBlock() {
  const std::uint32_t count = ReadBlockHead() / 4;
  const std::vector<std::uint8_t> payload = ReadPayload(count * 4);
  // Only whole offsets count: a payload cut to 6 bytes gives one offset and drops the other 2
  // bytes.
  for (size_t i = 0; i + 4 <= payload.size(); i += 4)
    info_.ChapterOffsets.push_back(GetLittleEndian<std::uint32_t>(payload.data() + i));
}

void UmdBook::ReadTitlesBlock() {
  ReadBlockHead();  // the records, not the block length, decide how much is read
  // The offsets block must come before this one, since its count tells how many titles to read;
  // without offsets no title is read.
  const size_t count = info_.ChapterOffsets.size();
  for (size_t i = 0; i < count; ++i) {
    // The length counts bytes of UTF-16, not characters: 8 means four units.
    const int length = stream_->GetByte();
    if (length < 0) {
      info_.ChapterTitles.resize(count);  // the data ended: the rest are empty
      return;
    }
    const std::vector<std::uint8_t> title = ReadPayload(static_cast<std::uint32_t>(length));
    info_.ChapterTitles.push_back(
        Utf16LeBytesToUtf8({reinterpret_cast<const char*>(title.data()), title.size()}));
  }
}

void UmdBook::ReadCoverBlock() {
  info_.Cover = ReadPayload(ReadBlockHead());
  info_.CoverKind = kCoverImageKind;
}

void UmdBook::SkipIndexBlock() { SkipForward(ReadBlockHead() / 4 * 4); }

bool UmdBook::Parse(ByteStream* output) {
  info_ = UmdBookInfo{};
  tooLarge_ = false;
  fileCut_ = endSeen_ = kindsDisagree_ = textCut_ = false;
  if (!stream_ || !ReadMagicAndKindChunk()) {
    Close();
    return false;
  }
  for (;;) {
    const int b = stream_->GetByte();
    // The mask makes a negative GetByte, the end of the data, stop the walk like a real end byte.
    if ((b & 0xFF) == kEndByte) {
      if (b >= 0) endSeen_ = true;  // an end byte, not the file stopping
      return true;
    }
    if (b != kChunkMarker) continue;
    ReadChunk();
    RecordChunk();
    switch (chunkType_) {
      case kChunkOffsets:
        ReadOffsetsBlock();
        break;
      case kChunkTitles:
        ReadTitlesBlock();
        if (info_.Kind == kTextBook) ContentPhase(output);
        break;
      case kChunkCover:
        ReadCoverBlock();
        // The walk stops here, so the end chunk is looked for ahead; otherwise NoteDamage would
        // call every file ending this way cut.
        if (!endSeen_) endSeen_ = EndChunkFollows();
        return true;
      case kChunkContentIndex:
        if (!endSeen_) endSeen_ = EndChunkFollows();
        return true;
      case kChunkEnd:
        return true;
      case kChunkPictureSection:
      case kChunkPictureSection2:
        PictureScan();
        break;
      default:
        break;
    }
  }
}

bool UmdBook::EndChunkFollows() {
  for (;;) {
    const int b = stream_->GetByte();
    if (b < 0) return false;
    // Blocks are skipped by their length, so a byte inside a payload is not mistaken for a marker.
    if (b == kBlockMarker) {
      ReadU32();  // check number
      SkipForward(PayloadLength(ReadU32()));
      if (fileCut_) return false;
    } else if (b == kChunkMarker) {
      ReadChunk();  // not recorded: the book's record is complete
      if (fileCut_) return false;
      if (chunkType_ == kChunkEnd) return true;
    } else if (b == kEndByte) {
      return true;
    }
  }
}

// Call it after Parse: until a walk has met the end, endSeen_ is false and a whole file would be
// noted as cut.
void UmdBook::NoteDamage(BookDamage& damage) const {
  if (kindsDisagree_) damage.Note("its kind chunks disagree");
  if (fileCut_ || !endSeen_) damage.Note("the file ends before its end chunk");
  // A block the file stops inside cannot inflate either; the end says it all.
  if (textCut_ && !fileCut_) damage.Note("a content block does not inflate");
}

// The loop shared by the content phase and the picture-section scan: blocks go
// to onBlock with their payload length (the stream stands at the payload),
// chunks are recorded, and a content index chunk or the end byte ends it.
void UmdBook::WalkBlocks(const std::function<void(std::uint32_t payload)>& onBlock) {
  for (;;) {
    const int b = stream_->GetByte();
    if ((b & 0xFF) == kEndByte) return;
    if (b == kBlockMarker) {
      ReadU32();  // check number, not verified
      // onBlock must leave the stream at the payload's end, or the next byte read here is no
      // marker.
      onBlock(PayloadLength(ReadU32()));
    } else if (b == kChunkMarker) {
      ReadChunk();
      RecordChunk();
      if (chunkType_ == kChunkContentIndex) {
        // Left unskipped, the index's bytes would be searched for markers by Parse, which goes on
        // from here.
        SkipIndexBlock();
        return;
      }
    }
  }
}

void UmdBook::ContentPhase(ByteStream* output) {
  phaseWritten_ = 0;
  WalkBlocks([&](std::uint32_t payload) {
    if (output) {
      ReadPayload(payload, blockPayload_);
      // After a block fails, later ones are still read, to find where the file stops, but not
      // inflated: text added behind a gap would no longer lie at the chapters' offsets.
      if (!textCut_ && !InflateBlock(blockPayload_, *output)) textCut_ = true;
    } else {
      SkipForward(payload);
    }
  });
  if (output) output->Flush();
}

void UmdBook::PictureScan() {
  WalkBlocks([&](std::uint32_t payload) {
    // One past the most a book may have tells that it has too many.
    if (info_.PictureBlocks.size() > kMaxPictures) return SkipForward(payload);
    // The position is taken before the head is read, which moves the stream. PictureBlocks and
    // PictureKinds grow together, so one index serves both.
    info_.PictureBlocks.emplace_back(stream_->Tell(), payload);
    // The kind from the first bytes, read here while they are at hand.
    const std::uint32_t head = std::min(payload, kPictureHeadBytes);
    ReadPayload(head, blockPayload_);
    info_.PictureKinds.push_back(blockPayload_.size() == head ? ImageKindOf(blockPayload_)
                                                              : ImageKind::None);
    // Skips what the head left: a payload of 1000 bytes has 32 read and 968 skipped, one of 20 is
    // read whole and skips 0.
    SkipForward(payload - head);
  });
}

}  // namespace velisto
