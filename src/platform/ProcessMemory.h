#pragma once

namespace velisto {

// For a batch process: memory freed while a book is converted stays with the
// process for the next chapter and the next book, instead of going back to
// the system at once. Handing it back and touching it afresh a moment later
// costs a page fault per 4 KiB, and how much goes back would change from run
// to run with the threads' timing. The peak barely moves: blocks of several
// MiB (a large book's whole text) still go back as soon as they are freed.
// Under a limit on the address space, the threads share fewer of malloc's
// arenas, whose reserves would otherwise take the limit up unused.
void KeepFreedMemory();

}  // namespace velisto
