#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace velisto {

// The caption logo of the main dialog: one line of text embossed on the
// button face inside a thin 3D frame, in the palette's colours.
class CPxLogo : public QWidget {
  Q_OBJECT

 public:
  explicit CPxLogo(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString text_;
};

}  // namespace velisto
