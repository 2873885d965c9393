// The main dialog's self-drawn controls, banner and logo, and the folder picker.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QUrl>
#include <vector>

#include "app/FolderPicker.h"
#include "app/PxLogo.h"
#include "app/PxStaticBanner.h"

namespace velisto {
namespace {

// Straight to the widget's handlers: the application would follow every plain
// move over a hover-aware widget with a hover report of its own.
void Deliver(QWidget& widget, QEvent& event) { static_cast<QObject&>(widget).event(&event); }

// Only the button that caused the event is passed; the set of held buttons stays empty, for a
// press too.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint pos, Qt::MouseButton button) {
  QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, Qt::NoButton,
                    Qt::NoModifier);
  Deliver(widget, event);
}

// Compares exact RGB values, the area's last row and column included. A blend of the colour at a
// letter's smoothed edge does not count, so text is found only where it covers a pixel fully.
bool HasPixel(const QImage& image, const QRect& area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
    }
  }
  return false;
}

// A dark palette as a dark theme gives one: light text on dark faces.
QPalette DarkPalette() {
  // The roles the tests read back (Base, Mid, Link, Light, Dark, Button and ButtonText) all
  // differ, so painting in the wrong one gives a wrong pixel.
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 45));
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Button, QColor(53, 53, 53));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::ButtonText, QColor(240, 240, 240));
  dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
  dark.setColor(QPalette::Link, QColor(120, 170, 255));
  dark.setColor(QPalette::Light, QColor(90, 90, 90));
  dark.setColor(QPalette::Dark, QColor(20, 20, 20));
  dark.setColor(QPalette::Mid, QColor(70, 70, 70));
  return dark;
}

// --- Static banner ----------------------------------------------------------

class StaticBannerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The tick counter is static and outlives a banner, so it is zeroed before and after each
    // test; a leftover count would turn the columns early.
    CPxStaticBanner::ResetTickCount();
    std::vector<CPxStaticBanner::Entry> texts;
    for (int i = 1; i <= 5; ++i) {
      texts.push_back({QStringLiteral("T%1").arg(i),
                       QStringLiteral("描述 %1").arg(i),
                       QStringLiteral("http://velisto.example/%1").arg(i),
                       {},
                       {}});
    }
    QPixmap picture(40, 20);
    picture.fill(Qt::red);
    banner_.SetEntries(
        texts, {{QStringLiteral("P1"), {}, QStringLiteral("http://p.example/"), picture, {}}});
    // The pixel positions in the tests hold for this size only; its last pixel is at 469, 59.
    banner_.resize(470, 60);
    banner_.SetOpener([this](const QUrl& url) { opened_.push_back(url); });
  }
  void TearDown() override { CPxStaticBanner::ResetTickCount(); }

  // Calls Tick directly, so that time passes without a timer or an event loop.
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) banner_.Tick();
  }
  // A dash stands for a null HitTest result, as no entry of the fixture has that title.
  QString HitTitle(QPoint point) const {
    const CPxStaticBanner::Entry* entry = banner_.HitTest(point);
    return entry ? entry->title : QStringLiteral("-");
  }

  CPxStaticBanner banner_;
  std::vector<QUrl> opened_;
};

// After n ticks the left column shows text n / 10 modulo 5 and the right one the text after it: at
// 40 ticks, 4 and, past the end, 0.
TEST_F(StaticBannerTest, ColumnsTurnEveryTenTicks) {
  const struct {
    int ticks, first, second;
  } cases[] = {{0, 0, 1}, {9, 0, 1}, {10, 1, 2}, {20, 2, 3}, {40, 4, 0}, {50, 0, 1}};
  for (const auto& c : cases) {
    // Each case counts from zero: setting the entries again takes the columns back to the first
    // texts. Otherwise the 39 ticks of the first four cases would carry into the case of 40.
    CPxStaticBanner::ResetTickCount();
    banner_.SetEntries(banner_.TextEntries(), banner_.PictureEntries());
    Ticks(c.ticks);
    EXPECT_EQ(banner_.ShownTextEntry(0), c.first) << c.ticks << " ticks";
    EXPECT_EQ(banner_.ShownTextEntry(1), c.second) << c.ticks << " ticks";
    // With a single picture each turn leads back to it.
    EXPECT_EQ(banner_.ShownPictureEntry(), 0) << c.ticks << " ticks";
  }
}

TEST_F(StaticBannerTest, PicturesTurnBackToTheFirstAfterTheLast) {
  // Blank entries are enough, as only the index is looked at.
  std::vector<CPxStaticBanner::Entry> pictures(2);
  banner_.SetEntries(banner_.TextEntries(), pictures);
  Ticks(10);
  EXPECT_EQ(banner_.ShownPictureEntry(), 1);
  Ticks(10);
  EXPECT_EQ(banner_.ShownPictureEntry(), 0);
}

TEST_F(StaticBannerTest, TickCounterIsSharedByAllBanners) {
  CPxStaticBanner other;
  Ticks(9);
  other.Tick();  // the tenth tick overall turns the banner that receives it
  // The counter starts over after ten ticks instead of growing.
  EXPECT_EQ(CPxStaticBanner::TickCount(), 0);
  EXPECT_EQ(banner_.ShownTextEntry(0), 0);
  EXPECT_EQ(other.ShownTextEntry(0), 1);
}

// Neighbouring points pin the edges to the pixel: 307 hits the left title and 308 misses, 466 hits
// the right one and 467 misses, row 3 hits and row 2 misses. The painting test looks for the link
// colour in the same two bands.
TEST_F(StaticBannerTest, HitTestFindsTitlesAndThePicture) {
  const struct {
    QPoint point;
    const char* title;
  } cases[] = {
      {{230, 5}, "T1"}, {{153, 3}, "T1"}, {{307, 5}, "T1"},   // left column title band
      {{308, 5}, "-"},  {{310, 5}, "-"},                      // gap between the columns
      {{390, 5}, "T2"}, {{466, 5}, "T2"}, {{467, 5}, "-"},    // right column
      {{230, 2}, "-"},  {{230, 40}, "-"},                     // above the band, description
      {{75, 30}, "P1"}, {{1, 1}, "P1"},   {{150, 58}, "P1"},  // picture column
      {{0, 30}, "-"},   {{75, 59}, "-"},                      // black frame
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HitTitle(c.point), QString::fromLatin1(c.title)) << c.point.x() << "," << c.point.y();
  }
}

// Twenty ticks are two turns, so a hit must give the third and fourth texts, the ones shown now.
TEST_F(StaticBannerTest, HitTestFollowsTheRotation) {
  Ticks(20);
  EXPECT_EQ(HitTitle({230, 5}), QStringLiteral("T3"));
  EXPECT_EQ(HitTitle({390, 5}), QStringLiteral("T4"));
}

TEST_F(StaticBannerTest, PictureColumnWithoutPicturesHitsNothing) {
  banner_.SetEntries(banner_.TextEntries(), {});
  EXPECT_EQ(banner_.HitTest({75, 30}), nullptr);
  // The index is -1 without pictures, as 0 would mean the first one.
  EXPECT_EQ(banner_.ShownPictureEntry(), -1);
}

TEST_F(StaticBannerTest, CursorShowsWhatIsClickable) {
  SendMouse(banner_, QEvent::MouseMove, {230, 5}, Qt::NoButton);
  EXPECT_EQ(banner_.cursor().shape(), Qt::PointingHandCursor);
  // The second move shows that the hand is taken back once the pointer leaves the title.
  SendMouse(banner_, QEvent::MouseMove, {230, 40}, Qt::NoButton);
  EXPECT_EQ(banner_.cursor().shape(), Qt::ArrowCursor);
}

// The two texts fill the two columns: 230, 5 meets the https link and 390, 5 the upper-case http
// one. The clicks that must do nothing come first, so opened_ stays empty until the left click on
// the http title.
TEST_F(StaticBannerTest, ClickOpensOnlyPlainWebLinks) {
  std::vector<CPxStaticBanner::Entry> texts = {
      {QStringLiteral("secure"), {}, QStringLiteral("https://velisto.example/"), {}, {}},
      {QStringLiteral("upper"), {}, QStringLiteral("HTTP://Velisto.example/a"), {}, {}},
  };
  banner_.SetEntries(texts, {});
  SendMouse(banner_, QEvent::MouseButtonRelease, {230, 5}, Qt::LeftButton);
  EXPECT_TRUE(opened_.empty());
  SendMouse(banner_, QEvent::MouseButtonRelease, {230, 40}, Qt::LeftButton);
  EXPECT_TRUE(opened_.empty());
  SendMouse(banner_, QEvent::MouseButtonRelease, {390, 5}, Qt::RightButton);
  EXPECT_TRUE(opened_.empty());

  SendMouse(banner_, QEvent::MouseButtonRelease, {390, 5}, Qt::LeftButton);
  ASSERT_EQ(opened_.size(), 1u);
  // Both sides are QUrl values, so parsed addresses are compared and the case of the scheme plays
  // no part.
  EXPECT_EQ(opened_[0], QUrl(QStringLiteral("HTTP://Velisto.example/a")));
}

TEST(StaticBannerTips, BuiltInEntriesAreTipsWithHelpAndNoAddressOrAdvert) {
  CPxStaticBanner banner;
  std::vector<CPxStaticBanner::Entry> entries = banner.TextEntries();
  // Taking begin and end from separate calls needs PictureEntries to return the same list by
  // reference.
  entries.insert(entries.end(), banner.PictureEntries().begin(), banner.PictureEntries().end());
  ASSERT_GE(banner.TextEntries().size(), 4u);
  // Fatal on failure, as the next line reads entry 0.
  ASSERT_EQ(banner.PictureEntries().size(), 1u);
  EXPECT_FALSE(banner.PictureEntries()[0].picture.isNull());
  for (const CPxStaticBanner::Entry& entry : entries) {
    EXPECT_TRUE(entry.link.isEmpty()) << entry.title.toStdString();
    EXPECT_FALSE(entry.help.isEmpty()) << entry.title.toStdString();
    for (const QString& text : {entry.title, entry.description, entry.help}) {
      EXPECT_FALSE(text.contains(QStringLiteral("广告"))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("://"))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("www."))) << text.toStdString();
    }
  }
}

TEST(StaticBannerTips, AClickOnATipShowsItsHelpAndOpensNothing) {
  CPxStaticBanner banner;
  // The fixture's size, so that its points for the left title and the picture hold here too.
  banner.resize(470, 60);
  std::vector<QUrl> opened;
  QStringList shown;
  banner.SetOpener([&](const QUrl& url) { opened.push_back(url); });
  banner.SetHelpShower([&](const QString& title, const QString& help) { shown << title << help; });
  for (const QPoint at : {QPoint(230, 5), QPoint(75, 30)}) {  // a title, the picture
    SendMouse(banner, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(banner, QEvent::MouseButtonRelease, at, Qt::LeftButton);
  }
  const CPxStaticBanner::Entry& tip = banner.TextEntries()[0];
  const CPxStaticBanner::Entry& picture = banner.PictureEntries()[0];
  // Exactly four strings show that a click brings up the help once, not for the press and the
  // release both.
  EXPECT_EQ(shown, QStringList({tip.title, tip.help, picture.title, picture.help}));
  EXPECT_TRUE(opened.empty());
}

TEST_F(StaticBannerTest, LinkRuleComparesTheSchemeWithoutCase) {
  const struct {
    const char* link;
    bool openable;
  } cases[] = {{"http://a", true},    {"Http://a", true}, {"http://", true},
               {"https://a", false},  {"http:/", false},  {" http://a", false},
               {"mailto:a@b", false}, {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(CPxStaticBanner::IsOpenableLink(QString::fromLatin1(c.link)), c.openable) << c.link;
  }
}

// In the palette's colours, a light one or a dark theme's.
TEST_F(StaticBannerTest, PaintsFramePictureAndTitleInThePalettesColours) {
  // One banner is painted with both palettes in turn, so colours kept from the first would fail
  // the second pass.
  for (const QPalette& palette : {QPalette(), DarkPalette()}) {
    banner_.setPalette(palette);
    const QImage image = banner_.grab().toImage();
    SCOPED_TRACE(palette.color(QPalette::Base).name().toStdString());
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), palette.color(QPalette::Mid).rgb());
    EXPECT_EQ(image.pixelColor(469, 59).rgb(), palette.color(QPalette::Mid).rgb());
    // The picture is 40 by 20, smaller than its column, so the background still shows at 5, 5
    // while 76, 30, near the column's middle, is red.
    EXPECT_EQ(image.pixelColor(5, 5).rgb(), palette.color(QPalette::Base).rgb());
    EXPECT_EQ(image.pixelColor(76, 30).rgb(), QColor(Qt::red).rgb());
    const QColor link = palette.color(QPalette::Link);
    EXPECT_TRUE(HasPixel(image, QRect(153, 3, 155, 18), link));
    EXPECT_TRUE(HasPixel(image, QRect(312, 3, 155, 18), link));
  }
}

// --- Logo -------------------------------------------------------------------

TEST(Logo, EmbossesTheTextInsideA3DFrame) {
  const struct {
    const char* text;
    bool hasCaption;
  } cases[] = {{"批量转换 Velisto", true}, {"", false}};
  for (const QPalette& palette : {QPalette(), DarkPalette()}) {
    for (const auto& c : cases) {
      CPxLogo logo;
      logo.setPalette(palette);
      logo.resize(200, 30);
      logo.setText(QString::fromUtf8(c.text));
      const QImage image = logo.grab().toImage();
      SCOPED_TRACE(c.text);
      const QColor light = palette.color(QPalette::Light), shadow = palette.color(QPalette::Dark);
      EXPECT_EQ(image.pixelColor(0, 0).rgb(), light.rgb());
      // The light edge runs down to row 28; the lower left corner at row 29 already belongs to the
      // shadow, as does the upper right one.
      EXPECT_EQ(image.pixelColor(0, 28).rgb(), light.rgb());
      EXPECT_EQ(image.pixelColor(199, 0).rgb(), shadow.rgb());
      EXPECT_EQ(image.pixelColor(0, 29).rgb(), shadow.rgb());
      EXPECT_EQ(image.pixelColor(100, 2).rgb(), palette.color(QPalette::Button).rgb());
      // Leaves out one pixel on each side, or the frame's light edge would pass for embossed text
      // in the case without a caption.
      const QRect inside(1, 1, 198, 28);
      EXPECT_EQ(HasPixel(image, inside, light), c.hasCaption);
      EXPECT_EQ(HasPixel(image, inside, palette.color(QPalette::ButtonText)), c.hasCaption);
    }
  }
}

// --- Folder picker ------------------------------------------------------------

TEST(FolderPicker, ReturnsChosenFolderOrKeepsThePath) {
  // An empty answer means that no folder was picked: Show returns kNotChosen and Path keeps the
  // start folder.
  const struct {
    const char* start;
    const char* answer;
    int result;
    const char* path;
  } cases[] = {{"/books", "/books/new", FolderPicker::kChosen, "/books/new"},
               {"/books", "", FolderPicker::kNotChosen, "/books"},
               {"", "/home", FolderPicker::kChosen, "/home"}};
  for (const auto& c : cases) {
    FolderPicker picker;
    picker.SetStartFolder(QString::fromUtf8(c.start));
    QString title;
    QString start;
    // Answers at once in place of a dialog and keeps what Show passed, to be checked below.
    picker.SetChooser([&](QWidget*, const QString& t, const QString& s) {
      title = t;
      start = s;
      return QString::fromUtf8(c.answer);
    });
    EXPECT_EQ(picker.Show(nullptr, QStringLiteral("选择保存目录")), c.result) << c.answer;
    EXPECT_EQ(picker.Path(), QString::fromUtf8(c.path));
    EXPECT_EQ(title, QStringLiteral("选择保存目录"));
    // An empty start folder is not passed on as such; the chooser gets the current directory.
    EXPECT_EQ(start, *c.start ? QString::fromUtf8(c.start) : QDir::currentPath());
  }
}

}  // namespace
}  // namespace velisto
