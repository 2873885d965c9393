#pragma once

namespace velisto {

// Windows code page numbers the program speaks of.
inline constexpr int kCodePageAnsi = 0;  // the process's ANSI code page
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageBig5 = 950;
inline constexpr int kCodePageUtf16Le = 1200;
inline constexpr int kCodePageUtf8 = 65001;

// The process's ANSI code page, 936 unless configured otherwise: what old
// books' byte texts are in unless the settings name theirs, what ANSI output
// is written in unless the settings name another, and what stored settings'
// texts of old versions are in. Set once, before any book is read.
int ProcessAnsiCodePage();
void SetAnsiCodePage(int codePage);
// False for a code page number the converter library cannot open.
bool IsSupportedCodePage(int codePage);

}  // namespace velisto
