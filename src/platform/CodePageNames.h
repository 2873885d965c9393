#pragma once

namespace velisto {

// Windows code page numbers the program speaks of.
inline constexpr int kCodePageAnsi = 0;  // "the ANSI code page": see AnsiCodePage()
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageBig5 = 950;
inline constexpr int kCodePageUtf16Le = 1200;
inline constexpr int kCodePageUtf8 = 65001;

// The code page ANSI texts are held in on this thread: the process's ANSI
// code page, or UTF-8 while a HeldAsUtf8 scope lives.
int AnsiCodePage();
// The process's ANSI code page, 936 unless configured otherwise: what old
// books' byte texts are in and what ANSI output is written in.
int SourceCodePage();
void SetAnsiCodePage(int codePage);
// The process's ANSI code page, whatever this thread holds: what stored
// settings' texts are in.
int ProcessAnsiCodePage();
// True while texts on this thread are held as UTF-8.
bool TextsHeldAsUtf8();

// Books written as Unicode keep every character: while one lives, this
// thread's ANSI texts (titles, chapters, names) are UTF-8, and byte texts of
// old books are decoded from sourceCodePage (0: the process's) on the way in.
class HeldAsUtf8 {
 public:
  explicit HeldAsUtf8(int sourceCodePage = 0);
  HeldAsUtf8(const HeldAsUtf8&) = delete;
  HeldAsUtf8& operator=(const HeldAsUtf8&) = delete;
  ~HeldAsUtf8();

 private:
  int savedHeld_;
  int savedSource_;
};
// False for a code page number the converter library cannot open.
bool IsSupportedCodePage(int codePage);

}  // namespace velisto
