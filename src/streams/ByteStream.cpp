/*
 * Gives streams without their own PutByte one built on Write.
 */
#include "streams/ByteStream.h"

namespace velisto {

bool ByteStream::PutByte(std::uint8_t byte) { return Write(&byte, 1, 1) == 1; }

}  // namespace velisto
