#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QUrl;

namespace velisto {

// The strip at the top of the main dialog: a picture on the left and two
// text entries side by side, both rotating every ten ticks, drawn in the
// palette's colours and the desktop's font. The built-in
// entries are tips about the program; clicking a title or the picture shows
// the entry's help, or opens its web page when it has a link instead.
class CPxStaticBanner : public QWidget {
  Q_OBJECT

 public:
  // Text entries use title, description and link or help; picture entries
  // use picture, title and link or help.
  struct Entry {
    QString title;
    QString description;
    QString link;
    QPixmap picture;
    QString help;  // shown on a click, before any link
  };
  using Opener = std::function<void(const QUrl&)>;
  using HelpShower = std::function<void(const QString& title, const QString& help)>;

  static constexpr int kColumns = 2;
  static constexpr int kPictureWidth = 150;
  static constexpr int kTicksPerTurn = 10;

  explicit CPxStaticBanner(QWidget* parent = nullptr);

  // As high as a title and two lines of description in the desktop's font.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Replaces the entries and shows the first of each from the next paint on.
  void SetEntries(std::vector<Entry> texts, std::vector<Entry> pictures);
  const std::vector<Entry>& TextEntries() const { return texts_; }
  const std::vector<Entry>& PictureEntries() const { return pictures_; }

  // Index of the text entry shown in column `part`, or -1 when there is none.
  int ShownTextEntry(int part) const;
  // Index of the picture entry shown, or -1 when there is none.
  int ShownPictureEntry() const;

  // The entry under `point`: a title band first, then the picture column.
  const Entry* HitTest(const QPoint& point) const;

  // Called with the link of a clicked entry; opens the desktop's browser by default.
  void SetOpener(Opener opener);
  // Called with a clicked entry's help; a message box by default.
  void SetHelpShower(HelpShower shower);
  // Only plain web addresses are opened; the prefix is compared without case.
  static bool IsOpenableLink(const QString& link);

  // The tick counter is shared by every banner, so banners ticked by one
  // timer turn together.
  static int TickCount();
  static void ResetTickCount();

 public slots:
  // One tick of the banner timer (meant to run every second).
  void Tick();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QRect PictureColumn() const;
  QRect PartRect(int part) const;
  QRect TitleBand(int part) const;

  std::vector<Entry> texts_;
  std::vector<Entry> pictures_;
  int textPosition_ = -1;  // -1: none yet, which shows the first entry
  int picturePosition_ = -1;
  QFont titleFont_;
  QFont descriptionFont_;
  Opener opener_;
  HelpShower helpShower_;
};

}  // namespace velisto
