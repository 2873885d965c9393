/*
 * Shows a strip of rotating tips and answers clicks on them. Tick moves one position through the
 * text entries and another through the pictures, and ShownTextEntry and ShownPictureEntry turn
 * these into indexes, with -1 for nothing to show. Painting and hit testing share those two
 * methods and the same rectangle helpers, so a change to the layout belongs in the helpers, where
 * it moves the drawing and the clickable areas together. A click goes from the hit entry to one of
 * two replaceable callbacks, for help or for a link.
 */
#include "app/PxStaticBanner.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLinearGradient>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

// Painting goes straight to the widget: Qt's backing store already draws each
// update off-screen and copies the finished image, so the banner needs no
// memory drawing context of its own to avoid flicker.

namespace velisto {

namespace {

// Stays between 0 and kTicksPerTurn - 1, and belongs to no single banner, so a new banner starts
// at whatever count it finds.
int tickCount = 0;

constexpr int kTextInset = 2;
constexpr int kTextTop = 3;
constexpr int kDescriptionGap = 2;
constexpr int kDescriptionLines = 2;

// The desktop's font; the titles underlined, as links are.
QFont BannerFont(bool underline) {
  QFont font;
  font.setUnderline(underline);
  return font;
}

// Looks the text up at the moment of the call. The constructor stores the results, so a translator
// has to be installed before the banner is built. The context must stay the same as in the
// QT_TRANSLATE_NOOP marks, or the lookup finds nothing and gives back the source text.
QString Tr(const char* text) { return QCoreApplication::translate("CPxStaticBanner", text); }

QPixmap MakeVelistoPicture() {
  // A new pixmap holds undefined pixels; the gradient fill over its whole rectangle is what
  // defines them.
  QPixmap picture(140, 48);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 0, picture.height());
  gradient.setColorAt(0, QColor(40, 96, 200));
  gradient.setColorAt(1, QColor(16, 48, 120));
  painter.fillRect(picture.rect(), gradient);
  QFont font;
  font.setPixelSize(20);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Velisto"));
  return picture;
}

// From none the rotation goes to the second entry, and from the last back to none.
int Advance(int position, std::size_t count) {
  // With five entries the position runs -1, 1, 2, 3, 4, -1, which shows entries 0, 1, 2, 3, 4, 0.
  // It never returns 0, since -1 already stands for the first entry. With one entry or none, next
  // is 1 and fails the test, so the position stays at -1.
  const int next = (position < 0 ? 0 : position) + 1;
  return next < static_cast<int>(count) ? next : -1;
}

}  // namespace

CPxStaticBanner::CPxStaticBanner(QWidget* parent)
    : QWidget(parent),
      titleFont_(BannerFont(true)),
      descriptionFont_(BannerFont(false)),
      opener_([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      helpShower_([this](const QString& title, const QString& help) {
        QMessageBox::information(this, title, help);
      }) {
  // Every pixel is painted, so the background need not be cleared first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The cursor follows the entries even while no button is held.
  setMouseTracking(true);

  // Short tips on what the program does; a click tells more.
  const auto tip = [](const char* title, const char* description, const char* help) {
    // The values follow the order of Entry's fields; the two empty ones are link and picture, so a
    // field added or moved there must be matched here.
    return Entry{Tr(title), Tr(description), {}, {}, Tr(help)};
  };
  texts_ = {
      tip(QT_TRANSLATE_NOOP("CPxStaticBanner", "整个文件夹一次转换"),
          QT_TRANSLATE_NOOP("CPxStaticBanner",
                            "增加→增加文件夹，或把文件夹拖进清单：其下的 UMD、JAR 一起转换。"),
          QT_TRANSLATE_NOOP("CPxStaticBanner",
                            "点「增加」，选「增加文件夹」，或把文件夹拖到源文件清单上：文件夹里（包"
                            "括各层子文件夹）"
                            "所有 UMD 和 JAR 电子书按名称顺序加入清单。\n\n"
                            "转换时，子文件夹在保存目录里照样建好，每本书的输出放在对应的位置。"
                            "其他类型的文件不会加入，日志里说明跳过了几个。")),
      tip(QT_TRANSLATE_NOOP("CPxStaticBanner", "EPUB 与 UTF-8"),
          QT_TRANSLATE_NOOP("CPxStaticBanner",
                            "选项里可选 EPUB 3 电子书，或 UTF-8、UNICODE 文本，每个字都保留。"),
          QT_TRANSLATE_NOOP(
              "CPxStaticBanner",
              "在「选项」里：\n"
              "· TXT 编码选 UTF-8 或 UNICODE，书里的每个字符都原样保留；ANSI 为 GBK（或 Big5）。\n"
              "· 书的格式选 EPUB，每本书转成一个 EPUB 3 电子书，每章一页，带目录。")),
      tip(QT_TRANSLATE_NOOP("CPxStaticBanner", "繁简互换"),
          QT_TRANSLATE_NOOP("CPxStaticBanner",
                            "选项→繁简转换：繁体转简体、简体转繁体，GBK 与 Big5 随意选择。"),
          QT_TRANSLATE_NOOP("CPxStaticBanner",
                            "在「选项」的「繁简转换」里选原文的编码和要转为的字体：\n"
                            "· 转为简体：繁体字换成简体字；\n"
                            "· 转为繁体：简体字换成繁体字，ANSI 输出可选 Big5 编码。")),
      tip(QT_TRANSLATE_NOOP("CPxStaticBanner", "文本整理"),
          QT_TRANSLATE_NOOP("CPxStaticBanner",
                            "选项→文本整理：去掉多余空行和空格，统一标点，网页章节变纯文本。"),
          QT_TRANSLATE_NOOP(
              "CPxStaticBanner",
              "在「选项」里点「文本整理」，可以选择转换时整理每一章：去掉多余的空行和空格、"
              "统一标点、合并断行等，规则可以自己增删。\n\n"
              "HTML 网页章节在转换时变成纯文本。")),
      tip(QT_TRANSLATE_NOOP("CPxStaticBanner", "图片集 UMD"),
          QT_TRANSLATE_NOOP("CPxStaticBanner",
                            "选项里勾选图片集转为漫画，图片集 UMD 就成了 CBZ 漫画书。"),
          QT_TRANSLATE_NOOP(
              "CPxStaticBanner",
              "图片集 UMD 平常不转换。在「选项」里勾选「图片集转为漫画（CBZ）」后，"
              "每本图片集转成一个 CBZ 漫画书（图片原样保存），书的格式选 EPUB 时转成 EPUB。")),
  };
  pictures_ = {{QStringLiteral("Velisto"),
                {},
                {},
                MakeVelistoPicture(),
                Tr(QT_TRANSLATE_NOOP("CPxStaticBanner",
                                     "Velisto 把老手机上的 UMD 和 JAR 电子书批量转成今天能读的书："
                                     "TXT、EPUB 和 CBZ 漫画。\n\n按 F1 看版本和版权。"))}};
}

QSize CPxStaticBanner::sizeHint() const {
  // Mirrors the layout in paintEvent: taking both margins, the title band and the gap from this
  // height leaves exactly two description lines. A change to the spacing there must be made here
  // too.
  const int height = kTextTop * 2 + QFontMetrics(titleFont_).height() + kDescriptionGap +
                     QFontMetrics(descriptionFont_).lineSpacing() * kDescriptionLines;
  return {kPictureWidth * 3, std::max(height, MakeVelistoPicture().height() + 2)};
}

QSize CPxStaticBanner::minimumSizeHint() const { return {kPictureWidth * 2, sizeHint().height()}; }

void CPxStaticBanner::SetEntries(std::vector<Entry> texts, std::vector<Entry> pictures) {
  texts_ = std::move(texts);
  pictures_ = std::move(pictures);
  // ShownPictureEntry returns its position without checking it against the size, so an old
  // position kept with a shorter list would index past the end. The tick count is left alone, so
  // the first turn may come in fewer than ten ticks.
  textPosition_ = -1;
  picturePosition_ = -1;
  update();
}

int CPxStaticBanner::ShownTextEntry(int part) const {
  if (texts_.empty() || part < 0) return -1;
  const int first = textPosition_ < 0 ? 0 : textPosition_;
  // The remainder wraps the later column round to the start: with five entries and position 4, the
  // columns show 4 and 0. A single entry appears in both columns.
  return (first + part) % static_cast<int>(texts_.size());
}

int CPxStaticBanner::ShownPictureEntry() const {
  if (pictures_.empty()) return -1;
  return picturePosition_ < 0 ? 0 : picturePosition_;
}

void CPxStaticBanner::SetOpener(Opener opener) { opener_ = std::move(opener); }

void CPxStaticBanner::SetHelpShower(HelpShower shower) { helpShower_ = std::move(shower); }

bool CPxStaticBanner::IsOpenableLink(const QString& link) {
  return link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

int CPxStaticBanner::TickCount() { return tickCount; }

void CPxStaticBanner::ResetTickCount() { tickCount = 0; }

void CPxStaticBanner::Tick() {
  // Counting from 0, nine ticks raise the counter to 9 and the tenth resets it and turns both
  // lists. Each list wraps at its own length, so they need not return to their first entries
  // together.
  if (tickCount < kTicksPerTurn - 1) {
    ++tickCount;
  } else {
    tickCount = 0;
    textPosition_ = Advance(textPosition_, texts_.size());
    picturePosition_ = Advance(picturePosition_, pictures_.size());
  }
  update();
}

QRect CPxStaticBanner::PictureColumn() const { return QRect(1, 1, kPictureWidth, height() - 2); }

QRect CPxStaticBanner::PartRect(int part) const {
  const int areaLeft = 1 + kPictureWidth;
  // At a width of 450, the area starts at 151 and each part gets (450 - 1 - 151) / 2 = 149 pixels.
  // Less the insets, the columns cover 153 to 297 and 302 to 446. An odd pixel from the division
  // stays blank at the right.
  const int partWidth = (width() - 1 - areaLeft) / kColumns;
  const int left = areaLeft + part * partWidth + kTextInset;
  const int right = areaLeft + (part + 1) * partWidth - kTextInset;  // exclusive
  const int bottom = height() - kTextTop;                            // exclusive
  // A strip too small for text gives a null rectangle, which TitleBand passes on and paintEvent
  // skips; it contains no point, so nothing there can be hit.
  if (right <= left || bottom <= kTextTop) return QRect();
  return QRect(left, kTextTop, right - left, bottom - kTextTop);
}

QRect CPxStaticBanner::TitleBand(int part) const {
  const QRect area = PartRect(part);
  if (area.isEmpty()) return QRect();
  const int band = std::min(QFontMetrics(titleFont_).height(), area.height());
  return QRect(area.left(), area.top(), area.width(), band);
}

// The result points into the entry lists, so it holds only until SetEntries replaces them.
const CPxStaticBanner::Entry* CPxStaticBanner::HitTest(const QPoint& point) const {
  for (int part = 0; part < kColumns; ++part) {
    const int index = ShownTextEntry(part);
    if (index >= 0 && TitleBand(part).contains(point)) return &texts_[index];
  }
  const int picture = ShownPictureEntry();
  if (picture >= 0 && PictureColumn().contains(point)) return &pictures_[picture];
  return nullptr;
}

void CPxStaticBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // In the palette's colours, so that a dark theme shows a dark strip.
  painter.fillRect(rect(), palette().color(QPalette::Mid));
  // Leaves a one-pixel border of the first fill. Together the two fills must cover the whole
  // widget, because Qt does not clear an opaque-painting widget beforehand.
  painter.fillRect(rect().adjusted(1, 1, -1, -1), palette().color(QPalette::Base));

  const int picture = ShownPictureEntry();
  if (picture >= 0 && !pictures_[picture].picture.isNull()) {
    const QPixmap& pixmap = pictures_[picture].picture;
    const QRect column = PictureColumn();
    QRect target(QPoint(0, 0), pixmap.size());
    // Centres the picture without scaling it; one larger than the column is cut evenly on opposite
    // sides by the clip below.
    target.moveCenter(column.center());
    painter.save();
    painter.setClipRect(column);
    painter.drawPixmap(target.topLeft(), pixmap);
    painter.restore();
  }

  for (int part = 0; part < kColumns; ++part) {
    const int index = ShownTextEntry(part);
    const QRect area = PartRect(part);
    if (index < 0 || area.isEmpty()) continue;
    const Entry& entry = texts_[index];

    const QRect band = TitleBand(part);
    painter.setFont(titleFont_);
    painter.setPen(palette().color(QPalette::Link));
    painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextExpandTabs, entry.title);

    // QRect's bottom() is the last row inside the rectangle, hence the + 1 here and in the height
    // below.
    const int descriptionTop = band.bottom() + 1 + kDescriptionGap;
    const QRect description(area.left(), descriptionTop, area.width(),
                            area.bottom() + 1 - descriptionTop);
    if (description.height() <= 0) continue;
    painter.setFont(descriptionFont_);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(description,
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                     entry.description);
  }
}

void CPxStaticBanner::mouseMoveEvent(QMouseEvent* e) {
  QWidget::mouseMoveEvent(e);
  setCursor(HitTest(e->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CPxStaticBanner::mouseReleaseEvent(QMouseEvent* e) {
  QWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const Entry* entry = HitTest(e->position().toPoint());
  if (!entry) return;
  if (!entry->help.isEmpty()) {
    // Both strings are passed by reference out of the stored entry, so a shower that replaces the
    // entries must copy them first.
    if (helpShower_) helpShower_(entry->title, entry->help);
  } else if (IsOpenableLink(entry->link) && opener_) {
    opener_(QUrl(entry->link));
  }
}

}  // namespace velisto
