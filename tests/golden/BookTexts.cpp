/*
 * Builds passages and titles from small constant tables, picking with the caller's generator, so
 * one seed and one order of calls give the same texts again. TextOf joins table entries with fixed
 * lines written for each passage. TitleOf answers the styles that need the generator or the
 * previous title and passes the others to BookTitleOf, which works from style and number alone. As
 * the generator is shared by reference, adding or dropping a draw, or reordering calls, changes
 * what later calls pick.
 */
#include "golden/BookTexts.h"

#include <array>

namespace velisto::golden {
namespace {

// Public-domain classical prose and poems.
constexpr std::array kProse = {
    "晋太元中，武陵人捕鱼为业。缘溪行，忘路之远近。忽逢桃花林，夹岸数百步，中无杂树，芳草鲜美，落英"
    "缤纷。",
    "林尽水源，便得一山，山有小口，仿佛若有光。便舍船，从口入。初极狭，才通人。复行数十步，豁然开朗"
    "。",
    "土地平旷，屋舍俨然，有良田美池桑竹之属。阡陌交通，鸡犬相闻。其中往来种作，男女衣着，悉如外人"
    "。",
    "庆历四年春，滕子京谪守巴陵郡。越明年，政通人和，百废具兴。乃重修岳阳楼，增其旧制。",
    "予观夫巴陵胜状，在洞庭一湖。衔远山，吞长江，浩浩汤汤，横无际涯；朝晖夕阴，气象万千。",
    "水陆草木之花，可爱者甚蕃。晋陶渊明独爱菊。自李唐来，世人甚爱牡丹。",
    "予独爱莲之出淤泥而不染，濯清涟而不妖，中通外直，不蔓不枝，香远益清，亭亭净植。",
    "山不在高，有仙则名。水不在深，有龙则灵。斯是陋室，惟吾德馨。",
    "子曰：学而时习之，不亦说乎？有朋自远方来，不亦乐乎？人不知而不愠，不亦君子乎？",
};

constexpr std::array kPoems = {
    "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。",
    "春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。",
    "白日依山尽，黄河入海流。\n欲穷千里目，更上一层楼。",
    "千山鸟飞绝，万径人踪灭。\n孤舟蓑笠翁，独钓寒江雪。",
};

constexpr std::array kPlainTitles = {"桃花源记", "岳阳楼记", "爱莲说", "陋室铭", "学而", "为政",
                                     "静夜思",   "春晓",     "江雪",   "登楼",   "里仁", "八佾"};

constexpr const char* kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

template <class Items>
std::string AnyOf(const Items& items, std::mt19937& random) {
  // The list must not be empty: Pick takes the remainder by its size, and a remainder by zero is
  // undefined.
  return items[static_cast<std::size_t>(Pick(random, static_cast<int>(items.size())))];
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string LongText(std::mt19937& random) {
  std::string text;
  // Pick gives 0 to 49, so there are 30 to 79 paragraphs.
  const int paragraphs = 30 + Pick(random, 50);
  for (int i = 0; i < paragraphs; ++i)
    text += "（" + std::to_string(i + 1) + "）" + AnyOf(kProse, random) + "\n";
  return text;
}

}  // namespace

std::string TextOf(Passage passage, std::mt19937& random) {
  // Drawn before the switch, so even Empty, which uses no prose, moves the generator on by one
  // step. Moving this into the cases would change the texts that follow.
  const std::string prose = AnyOf(kProse, random);
  switch (passage) {
    case Passage::Prose:
      return prose + "\n" + AnyOf(kProse, random) + "\n";
    case Passage::Poem:
      return AnyOf(kPoems, random) + "\n";
    case Passage::Long:
      return LongText(random);
    case Passage::Empty:
      return "";
    case Passage::Html:
      return "<html><head><title>章节</title></head><body>\n<p>" + prose +
             "&amp;&nbsp;&lt;注&gt;</p><br/>\n<div>第二段<b>粗体</b><i>斜体</i></div>\n"
             "<p>a &quot;quoted&quot; word</p></body></html>\n";
    case Passage::HalfWidthMarks:
      return "子曰:\"学而时习之,不亦说乎?\"曾子曰:'吾日三省吾身;为人谋而不忠乎!'"
             "(论语)[一]{注}<甲>.\nHe said: \"yes, it's (almost) done!\" 'Really?'\n";
    case Passage::Layout:
      return "   行首有空格的一行   \n\n\n\n　　全角缩进的一行　　\n断开的一句\n接着的半句。\n"
             "\t制表符开头\t\n\n" +
             prose + "\n   \n";
    case Passage::OutsideGbk:
      return "吉野家的𠮷字，한국어，😀表情，ǅ字母，€与©。\n" + prose + "\n";
    case Passage::Big5Only:
      return "價格：¢5、£3、¥8‧∼╴\n" + prose + "\n";
    case Passage::Traditional:
      return "書籍說明：龍門藝術，學習體會，國際電話，後來為什麼。\n";
    case Passage::LettersAndDigits:
      return "ABC def ＡＢＣ ｄｅｆ 123 １２３ 二〇〇八年 3.14 x<y>z\n1234567\n";
    case Passage::Mixed:
      return "甲\t乙丙\r\n丁戊。\n" + prose +
             "「直角」『白角』“双引”‘单引’《书名》\nint main(){if(x){return 1;}}\n";
  }
  // Each enumerator returns above; this only gives a value outside the enumeration a defined
  // result.
  return prose;
}

std::string TitleOf(TitleStyle style, int number, const std::string& previous,
                    std::mt19937& random) {
  switch (style) {
    case TitleStyle::Plain:
      return AnyOf(kPlainTitles, random);
    case TitleStyle::Numbered:
      return "第" + std::to_string(number) + "章 " +
             kPlainTitles[static_cast<size_t>(number) % kPlainTitles.size()];
    case TitleStyle::Empty:
      return "";
    case TitleStyle::SameAsBefore:
      return previous;
    // These styles draw nothing from random, so they leave later picks as they are.
    default:
      return BookTitleOf(style, number);
  }
}

std::string BookTitleOf(TitleStyle style, int number) {
  const std::string n = std::to_string(number);
  switch (style) {
    case TitleStyle::Forbidden:
      return "问/答\\之:辩*何?\"引\"<甲>|乙" + n;
    case TitleStyle::OutsideGbk:
      return "𠮷野家한국어😀" + n;
    case TitleStyle::Big5Only:
      return "價格¢£¥" + n;
    case TitleStyle::NearNameLimit: {
      std::string title;
      // 84 numerals of three UTF-8 bytes make 252. The number shifts the start: 1 begins with 二, 2
      // with 三, and numbers ten apart give the same title. It must not be negative, or the
      // remainder could index before the table.
      for (int i = 0; i < 84; ++i) title += kNumerals[(i + number) % 10];
      return title;
    }
    case TitleStyle::PastNameLimit:
      return Repeat("长", 100);
    case TitleStyle::LongAscii:
      return Repeat("abcdefghij", 12) + "abcdefg";
    case TitleStyle::Spaces:
      return "  前后空格 " + n + "  ";
    case TitleStyle::Dots:
      return "..";
    case TitleStyle::Control:
      return "甲\t乙" + n;
    case TitleStyle::Empty:
      return "";
    case TitleStyle::Numbered:
      return "第" + n + "卷";
    // Plain and SameAsBefore land here. The appended number keeps titles apart once the twelve
    // names repeat: 1 gives 岳阳楼记1, 13 gives 岳阳楼记13.
    default:
      return std::string(kPlainTitles[static_cast<size_t>(number) % kPlainTitles.size()]) + n;
  }
}

}  // namespace velisto::golden
