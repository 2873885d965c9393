#pragma once

namespace velisto {

// For a batch process: memory freed while a book is converted stays with the
// process for the next chapter and the next book, instead of going back to
// the system at once. Handing it back and touching it afresh a moment later
// costs a page fault per 4 KiB, and how much goes back would change from run
// to run with the threads' timing. The peak barely moves: only blocks that
// a book's text outgrows go to the system as they are freed.
void KeepFreedMemory();

}  // namespace velisto
