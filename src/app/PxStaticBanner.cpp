#include "app/PxStaticBanner.h"

#include <QDesktopServices>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

// Painting goes straight to the widget: Qt's backing store already draws each
// update off-screen and copies the finished image, so the banner needs no
// memory drawing context of its own to avoid flicker.

namespace velisto {

namespace {

int tickCount = 0;

const QColor kTitleColour(0, 8, 255);
const QColor kDescriptionColour(0, 0, 9);
constexpr int kTextInset = 2;
constexpr int kTextTop = 3;
constexpr int kDescriptionGap = 2;

QFont SongFont(int pixelSize, bool underline) {
  QFont font;
  // 宋体 is rarely installed on Linux; fall back to a CJK font that usually is.
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Normal);
  font.setUnderline(underline);
  return font;
}

QPixmap MakeVelistoPicture() {
  QPixmap picture(140, 48);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 0, picture.height());
  gradient.setColorAt(0, QColor(40, 96, 200));
  gradient.setColorAt(1, QColor(16, 48, 120));
  painter.fillRect(picture.rect(), gradient);
  QFont font = SongFont(20, false);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Velisto"));
  return picture;
}

// From none the rotation goes to the second entry, and from the last back to none.
int Advance(int position, std::size_t count) {
  const int next = (position < 0 ? 0 : position) + 1;
  return next < static_cast<int>(count) ? next : -1;
}

}  // namespace

CPxStaticBanner::CPxStaticBanner(QWidget* parent)
    : QWidget(parent),
      titleFont_(SongFont(12, true)),
      descriptionFont_(SongFont(11, false)),
      opener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
  // Every pixel is painted, so the background need not be cleared first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The cursor follows the entries even while no button is held.
  setMouseTracking(true);

  texts_ = {
      {QStringLiteral("Velisto 电子书批量转换"),
       QStringLiteral("把整个文件夹的 JAR 和 UMD 电子书一次转换成 TXT 文本，可按章节合并、打包成 ZIP。"),
       QStringLiteral("http://velisto.example/"), {}},
      {QStringLiteral("繁简互换"),
       QStringLiteral("转换时可把繁体字转为简体字，或把简体字转为繁体字，GBK 与 Big5 编码随意选择。"),
       QStringLiteral("http://velisto.example/features/chinese"), {}},
      {QStringLiteral("文本整理"),
       QStringLiteral("自动去掉多余空行和空格，统一标点，把网页章节整理成干净的纯文本。"),
       QStringLiteral("http://velisto.example/features/cleanup"), {}},
      {QStringLiteral("Velisto 论坛"),
       QStringLiteral("使用心得、问题反馈和新功能建议，欢迎到论坛与其他书友交流。"),
       QStringLiteral("http://forum.velisto.example/"), {}},
      {QStringLiteral("广告位招租"),
       QStringLiteral("此处空位虚席以待，您的广告可以出现在这里。"),
       QStringLiteral("http://velisto.example/advertise"), {}},
  };
  pictures_ = {{QStringLiteral("Velisto"), {}, QStringLiteral("http://velisto.example/"),
                MakeVelistoPicture()}};
}

void CPxStaticBanner::SetEntries(std::vector<Entry> texts, std::vector<Entry> pictures) {
  texts_ = std::move(texts);
  pictures_ = std::move(pictures);
  textPosition_ = -1;
  picturePosition_ = -1;
  update();
}

int CPxStaticBanner::ShownTextEntry(int part) const {
  if (texts_.empty() || part < 0) return -1;
  const int first = textPosition_ < 0 ? 0 : textPosition_;
  return (first + part) % static_cast<int>(texts_.size());
}

int CPxStaticBanner::ShownPictureEntry() const {
  if (pictures_.empty()) return -1;
  return picturePosition_ < 0 ? 0 : picturePosition_;
}

void CPxStaticBanner::SetOpener(Opener opener) { opener_ = std::move(opener); }

bool CPxStaticBanner::IsOpenableLink(const QString& link) {
  return link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

int CPxStaticBanner::TickCount() { return tickCount; }

void CPxStaticBanner::ResetTickCount() { tickCount = 0; }

void CPxStaticBanner::Tick() {
  if (tickCount < kTicksPerTurn - 1) {
    ++tickCount;
  } else {
    tickCount = 0;
    textPosition_ = Advance(textPosition_, texts_.size());
    picturePosition_ = Advance(picturePosition_, pictures_.size());
  }
  update();
}

QRect CPxStaticBanner::PictureColumn() const {
  return QRect(1, 1, kPictureWidth, height() - 2);
}

QRect CPxStaticBanner::PartRect(int part) const {
  const int areaLeft = 1 + kPictureWidth;
  const int partWidth = (width() - 1 - areaLeft) / kColumns;
  const int left = areaLeft + part * partWidth + kTextInset;
  const int right = areaLeft + (part + 1) * partWidth - kTextInset;  // exclusive
  const int bottom = height() - kTextTop;                            // exclusive
  if (right <= left || bottom <= kTextTop) return QRect();
  return QRect(left, kTextTop, right - left, bottom - kTextTop);
}

QRect CPxStaticBanner::TitleBand(int part) const {
  const QRect area = PartRect(part);
  if (area.isEmpty()) return QRect();
  const int band = std::min(QFontMetrics(titleFont_).height(), area.height());
  return QRect(area.left(), area.top(), area.width(), band);
}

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
  painter.fillRect(rect(), Qt::black);
  painter.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);

  const int picture = ShownPictureEntry();
  if (picture >= 0 && !pictures_[picture].picture.isNull()) {
    const QPixmap& pixmap = pictures_[picture].picture;
    const QRect column = PictureColumn();
    QRect target(QPoint(0, 0), pixmap.size());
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
    painter.setPen(kTitleColour);
    painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextExpandTabs, entry.title);

    const int descriptionTop = band.bottom() + 1 + kDescriptionGap;
    const QRect description(area.left(), descriptionTop, area.width(),
                            area.bottom() + 1 - descriptionTop);
    if (description.height() <= 0) continue;
    painter.setFont(descriptionFont_);
    painter.setPen(kDescriptionColour);
    painter.drawText(description, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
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
  if (entry && IsOpenableLink(entry->link) && opener_) opener_(QUrl(entry->link));
}

}  // namespace velisto
