#include "app/PxLogo.h"

#include <QPainter>

namespace velisto {

CPxLogo::CPxLogo(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted, so the background need not be cleared first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont logoFont;
  // 黑体 is rarely installed on Linux; fall back to a CJK font that usually is.
  logoFont.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"),
                        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
  logoFont.setPixelSize(16);
  logoFont.setWeight(QFont::Normal);
  setFont(logoFont);
}

void CPxLogo::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  update();
}

void CPxLogo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, palette().color(QPalette::Button));

  // Light on the top and left, shadow on the right and bottom, the shadow
  // taking both far corners.
  const int w = area.width();
  const int h = area.height();
  painter.fillRect(QRect(0, 0, w - 1, 1), kLight);
  painter.fillRect(QRect(0, 0, 1, h - 1), kLight);
  painter.fillRect(QRect(w - 1, 0, 1, h), kShadow);
  painter.fillRect(QRect(0, h - 1, w, 1), kShadow);

  // White first, then the shadow colour one pixel up and left: the white
  // edge left showing makes the caption look pressed into the face.
  const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextExpandTabs;
  painter.setFont(font());
  painter.setPen(Qt::white);
  painter.drawText(area, flags, text_);
  painter.setPen(kShadow);
  painter.drawText(area.translated(-1, -1), flags, text_);
}

}  // namespace velisto
