#include "app/PxHoverButton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace velisto {

namespace {

// The classic 3D edge the face sits inside; kept fixed rather than taken from
// the style so that every theme draws the same face.
constexpr int kEdge = 2;
// The text of a disabled button: grey, yet 5.7 : 1 against the darkest face.
const QColor kDisabledText(90, 90, 90);
constexpr qreal kCornerRadius = 2.5;  // a 5 x 5 corner ellipse
// A caption longer than this is cut, as a fixed caption buffer would.
constexpr int kMaxCaption = 259;

}  // namespace

CPxHoverButton::CPxHoverButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setAttribute(Qt::WA_Hover);
  // Plain moves must reach mouseMoveEvent, not only drags.
  setMouseTracking(true);
}

QColor CPxHoverButton::FaceColor(int i, bool hovered, bool accent) {
  i = std::clamp(i, 0, kFaceSteps - 1);
  if (hovered) {
    return QColor(255 - i / 4, 255 - i / 4, 255 - i / (accent ? 3 : 5));
  }
  return QColor(255 - i / 3, 255 - i / 3, 255 - i / (accent ? 4 : 5));
}

int CPxHoverButton::FaceStep(int y, int faceHeight) {
  if (faceHeight <= 0) return 0;
  // Rows are counted from the button's top, not the face's, so the last rows
  // of a short face would run past the last step.
  return std::clamp(y * (kFaceSteps - 1) / faceHeight, 0, kFaceSteps - 1);
}

QRegion CPxHoverButton::RoundedClip(const QSize& size) {
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), kCornerRadius, kCornerRadius);
  return QRegion(path.toFillPolygon().toPolygon());
}

const CPxHoverButton::FramePenSet& CPxHoverButton::HoverPens() {
  static const FramePenSet pens{{{3, QColor(250, 196, 88)},
                                 {3, QColor(251, 202, 106)},
                                 {2, QColor(252, 210, 121)},
                                 {2, QColor(229, 151, 0)}}};
  return pens;
}

const CPxHoverButton::FramePenSet& CPxHoverButton::FocusPens() {
  static const FramePenSet pens{{{3, QColor(153, 198, 252)},
                                 {3, QColor(162, 189, 252)},
                                 {2, QColor(162, 201, 255)},
                                 {2, QColor(162, 201, 255)}}};
  return pens;
}

bool CPxHoverButton::event(QEvent* e) {
  // Hover is only believed once tracking has begun, so the first move over the
  // button never repaints by itself.
  const bool hoverReport = e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverMove;
  if (hoverReport && tracking_ && !hover_) {
    hover_ = true;
    update();
  }
  return QPushButton::event(e);
}

void CPxHoverButton::enterEvent(QEnterEvent* e) {
  tracking_ = true;
  QPushButton::enterEvent(e);
}

void CPxHoverButton::leaveEvent(QEvent* e) {
  hover_ = false;
  tracking_ = false;
  update();
  QPushButton::leaveEvent(e);
}

void CPxHoverButton::mouseMoveEvent(QMouseEvent* e) {
  if (!tracking_) tracking_ = true;
  QPushButton::mouseMoveEvent(e);
}

void CPxHoverButton::resizeEvent(QResizeEvent* e) {
  QPushButton::resizeEvent(e);
  setMask(RoundedClip(size()));
}

void CPxHoverButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                          kCornerRadius);

  focus_ = hasFocus();
  accent_ = focus_ || isDown() || isDefault();

  // A disabled button answers no hover: it shows no frame for it.
  hovered_ = hover_ && isEnabled();
  const QRect face = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
  FillFace(painter, face);
  if (hovered_ || focus_) DrawFrame(painter, face);

  QRect textRect = rect();
  if (isDown()) textRect.translate(1, 1);
  const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this)
                           ? Qt::TextShowMnemonic
                           : Qt::TextHideMnemonic;
  QPalette colours = palette();
  colours.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
  style()->drawItemText(&painter, textRect, Qt::AlignCenter | mnemonic, colours, isEnabled(),
                        text().left(kMaxCaption), QPalette::ButtonText);
}

void CPxHoverButton::FillFace(QPainter& painter, const QRect& face) {
  const int height = face.height();
  for (int y = face.top(); y <= face.bottom(); ++y) {
    painter.fillRect(QRect(face.left(), y, face.width(), 1),
                     FaceColor(FaceStep(y, height), hovered_, accent_));
  }
}

void CPxHoverButton::DrawFrame(QPainter& painter, const QRect& face) {
  const bool focusLook = focus_ && !hovered_;
  const FramePenSet& pens = focusLook ? FocusPens() : HoverPens();
  const EdgePen& left = pens[0];
  const EdgePen& right = pens[1];
  const EdgePen& top = pens[2];
  const EdgePen& bottom = pens[3];
  painter.fillRect(QRect(face.left(), face.top(), left.width, face.height()), left.color);
  painter.fillRect(QRect(face.right() - right.width + 1, face.top(), right.width, face.height()),
                   right.color);
  painter.fillRect(QRect(face.left(), face.top(), face.width(), top.width), top.color);
  painter.fillRect(QRect(face.left(), face.bottom() - bottom.width + 1, face.width(), bottom.width),
                   bottom.color);
  if (!focusLook) return;

  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.rect = face.adjusted(left.width, top.width, -right.width, -bottom.width);
  option.backgroundColor = FaceColor(kFaceSteps / 2, false, accent_);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace velisto
