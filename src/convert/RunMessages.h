#pragma once

namespace velisto::messages {

// The run's texts, UTF-8 here; the run hands them to its view in ANSI.
inline constexpr char kProcessing[] = "处理 ";
inline constexpr char kStoppedByUser[] = " NO!用户中止!";
inline constexpr char kNotSupported[] = " NO!不支持格式或为图片集!";
inline constexpr char kWriteFailed[] = " NO!写入失败!";
inline constexpr char kSourceMissing[] = " NO!找不到文件!";
inline constexpr char kDonePrefix[] = " OK!";
inline constexpr char kDoneSuffix[] = "处理完毕! ";
// A damaged book written with its whole chapters: prefix, name, then what
// it lacks between the brackets.
inline constexpr char kPartialPrefix[] = " 残缺!";
inline constexpr char kPartialMiddle[] = "处理完毕!（不完整：";
inline constexpr char kPartialEnd[] = "）";
inline constexpr char kCreateFolderFailed[] = "创建目录失败！";
inline constexpr char kInterrupted[] = "用户中断！";
inline constexpr char kSummaryFormat[] =
    "完成，总文件数：%d。\n成功完成：%d\n格式不支持或为图片集(UMD)：%d";
// The summary's line for sources that were not there, before its last line
// when there were any.
inline constexpr char kSummaryMissingFormat[] = "找不到文件：%d\n";
// The same when some books were damaged, counted on a line of their own.
inline constexpr char kSummaryWithPartialFormat[] =
    "完成，总文件数：%d。\n成功完成：%d\n不完整（只有完整的章节）：%d\n格式不支持或为图片集(UMD)：%"
    "d";

}  // namespace velisto::messages
