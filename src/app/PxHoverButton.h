#pragma once

#include <QColor>
#include <QPushButton>
#include <QRegion>
#include <array>

class QPainter;

namespace velisto {

// The main dialog's push button: a rounded face with a soft vertical gradient
// that lights up with an amber frame under the mouse and a blue one when it
// has the keyboard focus.
class CPxHoverButton : public QPushButton {
  Q_OBJECT

 public:
  struct EdgePen {
    int width;
    QColor color;
  };
  // Order of the frame edges: left, right, top, bottom.
  using FramePenSet = std::array<EdgePen, 4>;

  static constexpr int kFaceSteps = 64;

  explicit CPxHoverButton(const QString& text, QWidget* parent = nullptr);

  bool IsHovered() const { return hover_; }
  bool IsTracking() const { return tracking_; }
  // Focus and accent reflect the state of the last painted face.
  bool IsFocused() const { return focus_; }
  bool IsAccent() const { return accent_; }

  // Colour of gradient step i (0 = top, kFaceSteps - 1 = bottom).
  static QColor FaceColor(int i, bool hovered, bool accent);
  // Gradient step of row y (counted from the button's top) in a face of the given height.
  static int FaceStep(int y, int faceHeight);
  static QRegion RoundedClip(const QSize& size);
  static const FramePenSet& HoverPens();
  static const FramePenSet& FocusPens();

 protected:
  bool event(QEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

  // Subclasses restyle the button by replacing the face, the frame or both.
  virtual void FillFace(QPainter& painter, const QRect& face);
  virtual void DrawFrame(QPainter& painter, const QRect& face);

 private:
  bool hover_ = false;
  bool hovered_ = false;  // hovered as last painted: never while disabled
  bool tracking_ = false;
  bool focus_ = false;
  bool accent_ = false;
};

}  // namespace velisto
