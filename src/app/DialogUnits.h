#pragma once

#include <QFontMetrics>
#include <QRect>

namespace velisto {

// Dialog layouts are given in dialog units: a quarter of the font's average
// character width horizontally, an eighth of its height vertically.
class DialogUnits {
 public:
  explicit DialogUnits(const QFontMetrics& metrics)
      : baseX_(metrics.averageCharWidth() > 0 ? metrics.averageCharWidth() : 6),
        baseY_(metrics.height() > 0 ? metrics.height() : 13) {}

  int X(int units) const { return (units * baseX_ + 2) / 4; }
  int Y(int units) const { return (units * baseY_ + 4) / 8; }
  QRect Rect(int x, int y, int width, int height) const {
    return QRect(X(x), Y(y), X(width), Y(height));
  }

 private:
  int baseX_;
  int baseY_;
};

}  // namespace velisto
