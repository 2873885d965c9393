#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace velisto {

// The caption logo of the main dialog: one line of text embossed on the
// button face inside a thin 3D frame.
class CPxLogo : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kLight{226, 226, 226};
  static inline const QColor kShadow{98, 98, 98};

  explicit CPxLogo(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QString text_;
};

}  // namespace velisto
