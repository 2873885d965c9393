/*
 * Recognises a stored text by its leading bytes and gives, for a kind, how many header bytes
 * precede the body and which encoding it has. Bytes that match no mark count as ANSI.
 */
#include "text/TextKind.h"

namespace velisto {

int DetectTextKind(const std::uint8_t b[4], int& encoding) {
  if (b[0] == 0xFF && b[1] == 0xFE) {
    encoding = kEncodingUtf16;
    // A text with a length header also starts with FF FE, but a digit follows, so it is reported
    // as kKindUtf16LeBom.
    return (b[2] == 0x3F && b[3] == 0x00) ? kKindUtf16LeBomQ : kKindUtf16LeBom;
  }
  if (b[0] == 0xFE && b[1] == 0xFF) {
    encoding = kEncodingUtf16;
    return kKindUtf16BeBom;
  }
  if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    encoding = kEncodingUtf8;
    return kKindUtf8Bom;
  }
  if (b[0] == 'H' && b[1] == 'B') {
    encoding = kEncodingUtf16;
    return kKindUtf16LeHb;
  }
  encoding = kEncodingAnsi;
  return kKindAnsi;
}

int HeaderLength(int kind) {
  switch (kind) {
    case kKindUtf8Bom:
      return 3;
    case kKindUtf16LeBom:
    case kKindUtf16BeBom:
    case kKindUtf16LeBomAlt:
    case kKindUtf16LeHb:
      return 2;
    case kKindUtf16LeLength:
      return kLengthHeaderSize;
    case kKindUtf16LeBomQ:
      return 4;
    // Kinds without a header, and unknown ones.
    default:
      return 0;
  }
}

int EncodingOfKind(int kind) {
  switch (kind) {
    case kKindAnsi:
      return kEncodingAnsi;
    case kKindUtf8Bom:
    case kKindUtf8:
      return kEncodingUtf8;
    default:
      return kEncodingUtf16;
  }
}

}  // namespace velisto
