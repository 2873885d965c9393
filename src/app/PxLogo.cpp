#include "app/PxLogo.h"

#include <QPainter>

namespace velisto {

CPxLogo::CPxLogo(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted, so the background need not be cleared first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The desktop's font, a little larger.
  QFont logoFont;
  logoFont.setPointSizeF(logoFont.pointSizeF() * 1.25);
  setFont(logoFont);
  setMinimumHeight(QFontMetrics(logoFont).height() + 6);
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
  const QColor light = palette().color(QPalette::Light);
  const QColor shadow = palette().color(QPalette::Dark);
  painter.fillRect(QRect(0, 0, w - 1, 1), light);
  painter.fillRect(QRect(0, 0, 1, h - 1), light);
  painter.fillRect(QRect(w - 1, 0, 1, h), shadow);
  painter.fillRect(QRect(0, h - 1, w, 1), shadow);

  // The light colour first, then the text's one pixel up and left: the
  // light edge left showing makes the caption look pressed into the face.
  const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextExpandTabs;
  painter.setFont(font());
  painter.setPen(light);
  painter.drawText(area, flags, text_);
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(area.translated(-1, -1), flags, text_);
}

}  // namespace velisto
