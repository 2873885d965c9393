/*
 * Turns the core's own wording into the text shown to the user. The constructor compiles rows of
 * wording into anchored patterns kept in phrases_, with the two phrasings that take a text of the
 * window's first, then kPhrases, then the run's log lines. Shown hands a text to Translate, which
 * takes the first pattern that fits, puts the matched parts into the translated wording and calls
 * itself for parts that may be phrasings too. Row order therefore decides the result, and phrases_
 * does not change after construction.
 */
#include "app/CoreTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include "app/FormatChoices.h"
#include "convert/RunMessages.h"

namespace velisto {

namespace {

// Has to equal the context written in the QT_TRANSLATE_NOOP rows; under another context the lookup
// finds nothing and the Chinese source text is shown.
constexpr char kContext[] = "CoreTexts";
// Deepest level still matched, the whole text being level 0. A list loses one item per level: in
// "damaged: a; b; c; d" the list is level 1, a is 2, b is 3, and c and d would be 4, so they stay
// as they came.
constexpr int kMostDepth = 3;
// Bits for PhraseRow::Translated, tested in Translate as 1u << (k - 1): part 1 is bit value 1,
// part 2 is 2, and both together are 3.
constexpr unsigned kFirst = 1, kSecond = 2;

struct PhraseRow {
  const char* Core;
  const char* Shown;
  unsigned Translated = 0;
  bool OnlyInside = false;  // a part of another phrasing, never a whole text
};

// Most particular first: the first phrasing that matches the whole text
// is the one shown.
const PhraseRow kPhrases[] = {
    // Why a book failed, and what troubled it.
    {"a UMD picture book without pictures", QT_TRANSLATE_NOOP("CoreTexts", "UMD图片集中没有图片")},
    {"not a JAR e-book of a known layout",
     QT_TRANSLATE_NOOP("CoreTexts", "不是已知版式的JAR电子书")},
    {"not a UMD e-book", QT_TRANSLATE_NOOP("CoreTexts", "不是UMD电子书")},
    {"its index lists no chapter", QT_TRANSLATE_NOOP("CoreTexts", "目录中没有章节")},
    {"not a readable ZIP archive: %1", QT_TRANSLATE_NOOP("CoreTexts", "不是可读的ZIP压缩包：%1")},
    {"a folder, not a book", QT_TRANSLATE_NOOP("CoreTexts", "这是文件夹，不是电子书")},
    {"not a regular file", QT_TRANSLATE_NOOP("CoreTexts", "不是普通文件")},
    {"cannot read it: %1", QT_TRANSLATE_NOOP("CoreTexts", "无法读取：%1"), kFirst},
    {"too large", QT_TRANSLATE_NOOP("CoreTexts", "太大，超出一本书的上限")},
    {"out of memory", QT_TRANSLATE_NOOP("CoreTexts", "内存不足")},
    {"the path holds a NUL byte", QT_TRANSLATE_NOOP("CoreTexts", "路径中含有NUL字节")},
    {"its output exists", QT_TRANSLATE_NOOP("CoreTexts", "已有转换结果")},
    {"stopped", QT_TRANSLATE_NOOP("CoreTexts", "已中止")},
    {"the run was stopped before this book",
     QT_TRANSLATE_NOOP("CoreTexts", "转换在这本书之前已中止")},
    {"damaged: no readable chapter", QT_TRANSLATE_NOOP("CoreTexts", "文件已损坏：没有可读的章节")},
    {"damaged: %1", QT_TRANSLATE_NOOP("CoreTexts", "文件已损坏：%1"), kFirst},
    {"its kind chunks disagree", QT_TRANSLATE_NOOP("CoreTexts", "其类型块互相矛盾")},
    {"the file ends before its end chunk",
     QT_TRANSLATE_NOOP("CoreTexts", "文件在结束块之前就结束了")},
    {"a content block does not inflate", QT_TRANSLATE_NOOP("CoreTexts", "有内容块无法解压")},
    {"chapter %1 missing", QT_TRANSLATE_NOOP("CoreTexts", "缺第%1章")},
    {"chapters %1 missing", QT_TRANSLATE_NOOP("CoreTexts", "缺第%1章")},
    {"chapter %1 cut", QT_TRANSLATE_NOOP("CoreTexts", "第%1章不全")},
    {"chapters %1 cut", QT_TRANSLATE_NOOP("CoreTexts", "第%1章不全")},
    {"%1 picture left out: no JPEG, PNG, GIF or BMP picture",
     QT_TRANSLATE_NOOP("CoreTexts", "略去%1张图片：不是JPEG、PNG、GIF或BMP图片")},
    {"%1 pictures left out: no JPEG, PNG, GIF or BMP picture",
     QT_TRANSLATE_NOOP("CoreTexts", "略去%1张图片：不是JPEG、PNG、GIF或BMP图片")},
    {"cannot write its descriptor %1: %2",
     QT_TRANSLATE_NOOP("CoreTexts", "无法写出其描述文件%1：%2"), kSecond},
    {"no output format takes the book",
     QT_TRANSLATE_NOOP("CoreTexts", "没有能容纳这本书的输出格式")},
    {"every name for it is taken in %1",
     QT_TRANSLATE_NOOP("CoreTexts", "%1中这本书能用的名字都已被占用")},
    {"cannot create the save folder %1: %2",
     QT_TRANSLATE_NOOP("CoreTexts", "无法创建保存目录%1：%2"), kSecond},
    {"cannot create the folder %1: %2", QT_TRANSLATE_NOOP("CoreTexts", "无法创建文件夹%1：%2"),
     kSecond},
    {"cannot create the archive %1: %2", QT_TRANSLATE_NOOP("CoreTexts", "无法创建压缩包%1：%2"),
     kSecond},
    {"cannot create the book %1: %2", QT_TRANSLATE_NOOP("CoreTexts", "无法创建电子书%1：%2"),
     kSecond},
    {"cannot write into %1: %2", QT_TRANSLATE_NOOP("CoreTexts", "无法写入%1：%2"), kSecond},
    {"cannot name the output %1: %2", QT_TRANSLATE_NOOP("CoreTexts", "无法给输出命名%1：%2"),
     kSecond},
    {"cannot open the folder %1: %2", QT_TRANSLATE_NOOP("CoreTexts", "无法打开文件夹%1：%2"),
     kSecond},
    {"cannot read the folder %1: %2", QT_TRANSLATE_NOOP("CoreTexts", "无法读取文件夹%1：%2"),
     kSecond},
    {"cannot add %1 to the archive: %2", QT_TRANSLATE_NOOP("CoreTexts", "无法把%1加入压缩包：%2"),
     kSecond},
    {"cannot write the archive: %1", QT_TRANSLATE_NOOP("CoreTexts", "无法写出压缩包：%1"), kFirst},
    {"cannot read the book again: %1", QT_TRANSLATE_NOOP("CoreTexts", "无法再次读取这本书：%1"),
     kFirst},
    {"a picture could not be read again", QT_TRANSLATE_NOOP("CoreTexts", "有图片无法再次读取")},
    {"cannot write the book", QT_TRANSLATE_NOOP("CoreTexts", "无法写出这本书")},
    {"cannot encode %1", QT_TRANSLATE_NOOP("CoreTexts", "无法编码%1")},
    {"cannot write %1: %2", QT_TRANSLATE_NOOP("CoreTexts", "无法写入%1：%2"), kSecond},
    {"cannot write %1", QT_TRANSLATE_NOOP("CoreTexts", "无法写入%1")},
    {"cannot write", QT_TRANSLATE_NOOP("CoreTexts", "无法写入")},
    {"the system would not start another thread: %1; the books go on with the threads there are",
     QT_TRANSLATE_NOOP("CoreTexts", "系统不肯再启动线程：%1；各书用现有的线程继续转换"), kFirst},
    // The system's texts for the errors a user meets most.
    {"No such file or directory", QT_TRANSLATE_NOOP("CoreTexts", "找不到文件或目录")},
    {"Permission denied", QT_TRANSLATE_NOOP("CoreTexts", "没有权限")},
    {"Read-only file system", QT_TRANSLATE_NOOP("CoreTexts", "文件系统只读")},
    {"No space left on device", QT_TRANSLATE_NOOP("CoreTexts", "磁盘空间不足")},
    {"Disk quota exceeded", QT_TRANSLATE_NOOP("CoreTexts", "超出磁盘配额")},
    {"File too large", QT_TRANSLATE_NOOP("CoreTexts", "文件太大")},
    {"File name too long", QT_TRANSLATE_NOOP("CoreTexts", "文件名太长")},
    {"Is a directory", QT_TRANSLATE_NOOP("CoreTexts", "这是目录")},
    {"Not a directory", QT_TRANSLATE_NOOP("CoreTexts", "不是目录")},
    {"Input/output error", QT_TRANSLATE_NOOP("CoreTexts", "输入/输出错误")},
    // The lists of a damage's notes and chapters: only inside a phrasing.
    {"%1; %2", QT_TRANSLATE_NOOP("CoreTexts", "%1；%2"), kFirst | kSecond, true},
    {"%1, %2", QT_TRANSLATE_NOOP("CoreTexts", "%1，%2"), kFirst | kSecond, true},
};

// The run's log lines, from its own words; the Chinese shows them unchanged.
struct LogRow {
  // A string, not a literal pointer as in PhraseRow, because most rows are joined at run time from
  // the constants the run itself writes with.
  std::string Core;
  const char* Shown;
  unsigned Translated = 0;
};

// The rows about missing or cut chapters also serve as the second part of the partial line, whose
// kSecond sends that part through the table again. They are not marked OnlyInside, so they match
// as whole texts too.
std::vector<LogRow> LogRows() {
  using namespace messages;
  const std::string s = "%1", t = "%2";
  return {
      {kProcessing + s, QT_TRANSLATE_NOOP("CoreTexts", "处理 %1")},
      {kDonePrefix + s + kDoneSuffix, QT_TRANSLATE_NOOP("CoreTexts", " OK!%1处理完毕! ")},
      {kPartialPrefix + s + kPartialMiddle + t + kPartialEnd,
       QT_TRANSLATE_NOOP("CoreTexts", " 残缺!%1处理完毕!（不完整：%2）"), kSecond},
      {"缺第%1章，第%2章不全", QT_TRANSLATE_NOOP("CoreTexts", "缺第%1章，第%2章不全")},
      {"缺第%1章", QT_TRANSLATE_NOOP("CoreTexts", "缺第%1章")},
      {"第%1章不全", QT_TRANSLATE_NOOP("CoreTexts", "第%1章不全")},
      {"文件不完整", QT_TRANSLATE_NOOP("CoreTexts", "文件不完整")},
      {kNotSupported, QT_TRANSLATE_NOOP("CoreTexts", " NO!不支持格式或为图片集!")},
      {kWriteFailed, QT_TRANSLATE_NOOP("CoreTexts", " NO!写入失败!")},
      {kSourceMissing, QT_TRANSLATE_NOOP("CoreTexts", " NO!找不到文件!")},
      {kStoppedByUser, QT_TRANSLATE_NOOP("CoreTexts", " NO!用户中止!")},
  };
}

// The phrasing's words as a pattern of the whole text: each %n a part.
QRegularExpression PatternOf(const QString& core) {
  // Compiled once and shared by all calls. It takes a single digit, so a phrasing can mark parts
  // %1 to %9.
  static const QRegularExpression part(QStringLiteral("%[1-9]"));
  // Example: "cannot write %1: %2" gives a pattern that splits "cannot write /a: File too large"
  // into "/a" and "File too large". Groups are numbered by position, not by the digit, so a
  // phrasing must name its parts in ascending order.
  QString pattern = QStringLiteral("^");
  qsizetype at = 0;
  for (auto m = part.globalMatch(core); m.hasNext();) {
    const QRegularExpressionMatch found = m.next();
    // Escaping keeps punctuation in the wording, such as a full stop or a bracket, from acting as
    // pattern syntax.
    pattern += QRegularExpression::escape(core.mid(at, found.capturedStart() - at));
    // Lazy, so a part ends at the first separator that lets the rest match: "a; b; c" under "%1;
    // %2" gives "a" and "b; c". A part needs at least one character.
    pattern += QStringLiteral("(.+?)");
    at = found.capturedEnd();
  }
  pattern += QRegularExpression::escape(core.mid(at)) + QStringLiteral("$");
  // Lets a part span line breaks, which a file name may contain.
  return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
}

QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

// The word joining the formats' names is translated here, once, while Shown is translated at each
// call, so a translator has to be installed before this object is built.
CoreTexts::CoreTexts(const ReaderTable& readers, OutputFormatTable formats) {
  // The phrasings that name the readers, as the run words them.
  phrases_.push_back(
      {PatternOf(QString::fromStdString("not a " + ReaderNames(readers, " or ") + " e-book")),
       QT_TRANSLATE_NOOP("CoreTexts", "不是%1电子书"), 0,
       QString::fromStdString(ReaderNames(
           readers, QCoreApplication::translate(kContext, "或", "between the formats' names")
                        .toStdString()))});
  // The picture books' refusal names the choice that converts them.
  phrases_.push_back(
      {PatternOf(QStringLiteral("a UMD picture book: only text books are converted")),
       QT_TRANSLATE_NOOP("CoreTexts", "UMD图片集：只转换文本电子书；在选项中勾选“%1”即可转换"), 0,
       PictureBooksChoice(formats)});
  // The empty braces leave Extra null, which is how Translate knows to fill the markers from the
  // matched parts.
  for (const PhraseRow& row : kPhrases)
    phrases_.push_back(
        {PatternOf(QString::fromUtf8(row.Core)), row.Shown, row.Translated, {}, row.OnlyInside});
  // The rows last only as long as this loop; keeping their Shown pointers is sound because these
  // point to string literals.
  for (const LogRow& row : LogRows())
    phrases_.push_back({PatternOf(QString::fromStdString(row.Core)), row.Shown, row.Translated});
}

QString CoreTexts::Shown(const std::string& utf8) const {
  return Translate(QString::fromStdString(utf8), 0);
}

// Example without a translator installed: "cannot write /a: Permission denied" fits "cannot write
// %1: %2"; "/a" stays, the second part is looked up at depth 1, and the result is "无法写入/a：没有权限".
QString CoreTexts::Translate(const QString& text, int depth) const {
  if (depth > kMostDepth) return text;
  // The broader "cannot write %1" would fit that text too and swallow the error as part of the
  // path, so it must stay below the two-part row.
  for (const Phrase& phrase : phrases_) {
    // At the top level "%1, %2" would fit any text with a comma and a space between other
    // characters, even one that is no list.
    if (phrase.OnlyInside && depth == 0) continue;
    const QRegularExpressionMatch match = phrase.Pattern.match(text);
    if (!match.hasMatch()) continue;
    QString shown = Tr(phrase.Shown);
    if (!phrase.Extra.isNull()) return shown.arg(phrase.Extra);
    // A phrasing without parts has a last index of 0, so the loop is skipped and its wording is
    // returned as it is.
    for (int k = 1; k <= match.lastCapturedIndex(); ++k) {
      const QString part = match.captured(k);
      // arg() replaces the lowest-numbered marker still present, hence the ascending order. With
      // kSecond, k = 1 tests 2 & 1 and keeps the part, while k = 2 tests 2 & 2 and translates it.
      shown = shown.arg(phrase.Translated & (1u << (k - 1)) ? Translate(part, depth + 1) : part);
    }
    return shown;
  }
  // Also reached for nested parts, so a system error without a row appears in its own words inside
  // a translated sentence.
  return text;
}

}  // namespace velisto
