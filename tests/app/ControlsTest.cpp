// The main dialog's self-drawn controls: hover button, banner, logo and folder picker.
#include <gtest/gtest.h>

#include <QDir>
#include <QEnterEvent>
#include <QHoverEvent>
#include <QImage>
#include <QMouseEvent>
#include <QUrl>
#include <cmath>
#include <vector>

#include "app/FolderPicker.h"
#include "app/PxHoverButton.h"
#include "app/PxLogo.h"
#include "app/PxStaticBanner.h"

namespace velisto {
namespace {

// Straight to the widget's handlers: the application would follow every plain
// move over a hover-aware widget with a hover report of its own.
void Deliver(QWidget& widget, QEvent& event) { static_cast<QObject&>(widget).event(&event); }

void SendMouse(QWidget& widget, QEvent::Type type, QPoint pos, Qt::MouseButton button) {
  QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, Qt::NoButton,
                    Qt::NoModifier);
  Deliver(widget, event);
}

void SendHover(QWidget& widget, QEvent::Type type) {
  QHoverEvent event(type, QPointF(5, 5), QPointF(5, 5), QPointF(4, 4));
  Deliver(widget, event);
}

void SendLeave(QWidget& widget) {
  QEvent event(QEvent::Leave);
  Deliver(widget, event);
}

bool HasPixel(const QImage& image, const QRect& area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixelColor(x, y).rgb() == colour.rgb()) return true;
    }
  }
  return false;
}

// --- Hover button ---------------------------------------------------------

// The relative luminance of a colour, as the contrast rule of WCAG has it.
double Luminance(QColor c) {
  const auto channel = [](double v) {
    v /= 255;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

TEST(HoverButton, ADisabledButtonsTextReadsAndItShowsNoHoverFrame) {
  CPxHoverButton hovered(QStringLiteral("运行"));
  CPxHoverButton plain(QStringLiteral("运行"));
  for (CPxHoverButton* button : {&hovered, &plain}) button->resize(100, 32);
  // Hovered while enabled, then disabled under the pointer (as 运行 is by a run).
  SendMouse(hovered, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
  SendHover(hovered, QEvent::HoverMove);
  ASSERT_TRUE(hovered.IsHovered());
  const QImage lit = hovered.grab().toImage();
  hovered.setEnabled(false);
  plain.setEnabled(false);
  const QImage disabled = hovered.grab().toImage();
  EXPECT_NE(lit, disabled);
  EXPECT_EQ(disabled, plain.grab().toImage()) << "no trace of the hover";

  // The darkest pixel of the text against the face beside it.
  double darkest = 1, face = 0;
  const int middle = disabled.height() / 2;
  for (int y = 4; y < disabled.height() - 4; ++y) {
    for (int x = 8; x < disabled.width() - 8; ++x)
      darkest = std::min(darkest, Luminance(disabled.pixelColor(x, y)));
  }
  face = Luminance(disabled.pixelColor(5, middle));
  EXPECT_GE((face + 0.05) / (darkest + 0.05), 4.5);
}

TEST(HoverButton, FirstMoveOnlyTracksAndTheHoverReportLightsTheButton) {
  CPxHoverButton button(QStringLiteral("&Run"));
  EXPECT_FALSE(button.IsTracking());

  SendMouse(button, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
  EXPECT_TRUE(button.IsTracking());
  EXPECT_FALSE(button.IsHovered());

  SendHover(button, QEvent::HoverMove);
  EXPECT_TRUE(button.IsHovered());

  SendLeave(button);
  EXPECT_FALSE(button.IsHovered());
  EXPECT_FALSE(button.IsTracking());

  // Once left, a stray hover report without a new move is not believed.
  SendHover(button, QEvent::HoverEnter);
  EXPECT_FALSE(button.IsHovered());
}

TEST(HoverButton, EnteringStartsTracking) {
  CPxHoverButton button(QStringLiteral("Run"));
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  Deliver(button, enter);
  EXPECT_TRUE(button.IsTracking());
  EXPECT_FALSE(button.IsHovered());
  SendHover(button, QEvent::HoverEnter);
  EXPECT_TRUE(button.IsHovered());
}

struct FaceCase {
  int i;
  bool hovered;
  bool accent;
  QColor expected;
};

TEST(HoverButton, FaceColourFollowsHoverAndAccent) {
  const FaceCase cases[] = {
      {0, true, true, QColor(255, 255, 255)},   {0, false, false, QColor(255, 255, 255)},
      {10, true, true, QColor(253, 253, 252)},  {10, true, false, QColor(253, 253, 253)},
      {10, false, true, QColor(252, 252, 253)}, {10, false, false, QColor(252, 252, 253)},
      {63, true, true, QColor(240, 240, 234)},  {63, true, false, QColor(240, 240, 243)},
      {63, false, true, QColor(234, 234, 240)}, {63, false, false, QColor(234, 234, 243)},
  };
  for (const FaceCase& c : cases) {
    EXPECT_EQ(CPxHoverButton::FaceColor(c.i, c.hovered, c.accent).rgb(), c.expected.rgb())
        << "i=" << c.i << " hovered=" << c.hovered << " accent=" << c.accent;
  }
}

TEST(HoverButton, FaceStepStaysWithinTheSteps) {
  const struct {
    int y, height, step;
  } cases[] = {{0, 20, 0}, {10, 20, 31}, {20, 20, 63}, {21, 20, 63}, {5, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CPxHoverButton::FaceStep(c.y, c.height), c.step) << "y=" << c.y << " h=" << c.height;
  }
}

TEST(HoverButton, ClipCutsTheCornersOnly) {
  const QRegion clip = CPxHoverButton::RoundedClip(QSize(80, 24));
  EXPECT_FALSE(clip.contains(QPoint(0, 0)));
  EXPECT_FALSE(clip.contains(QPoint(79, 23)));
  EXPECT_TRUE(clip.contains(QPoint(40, 0)));
  EXPECT_TRUE(clip.contains(QPoint(0, 12)));
  EXPECT_TRUE(clip.contains(QPoint(40, 12)));
}

TEST(HoverButton, PaintsGradientFaceAndHoverFrame) {
  const struct {
    bool hover;
    bool down;
  } cases[] = {{false, false}, {false, true}, {true, false}};
  for (const auto& c : cases) {
    CPxHoverButton button(QStringLiteral("Go"));
    button.resize(120, 30);
    if (c.hover) {
      SendMouse(button, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton);
      SendHover(button, QEvent::HoverMove);
    }
    button.setDown(c.down);
    const QImage image = button.grab().toImage();
    SCOPED_TRACE(testing::Message() << "hover=" << c.hover << " down=" << c.down);
    EXPECT_EQ(button.IsAccent(), c.down);

    const int y = 15;
    const QColor face = CPxHoverButton::FaceColor(CPxHoverButton::FaceStep(y, 26), c.hover, c.down);
    EXPECT_EQ(image.pixelColor(6, y).rgb(), face.rgb());
    const QColor edge = c.hover ? CPxHoverButton::HoverPens()[0].color : face;
    EXPECT_EQ(image.pixelColor(3, y).rgb(), edge.rgb());
    if (c.hover) {
      EXPECT_EQ(image.pixelColor(116, y).rgb(), CPxHoverButton::HoverPens()[1].color.rgb());
      EXPECT_EQ(image.pixelColor(60, 2).rgb(), CPxHoverButton::HoverPens()[2].color.rgb());
      EXPECT_EQ(image.pixelColor(60, 27).rgb(), CPxHoverButton::HoverPens()[3].color.rgb());
    }
  }
}

// --- Static banner ----------------------------------------------------------

class StaticBannerTest : public testing::Test {
 protected:
  void SetUp() override {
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
    banner_.resize(470, 60);
    banner_.SetOpener([this](const QUrl& url) { opened_.push_back(url); });
  }
  void TearDown() override { CPxStaticBanner::ResetTickCount(); }

  void Ticks(int count) {
    for (int i = 0; i < count; ++i) banner_.Tick();
  }
  QString HitTitle(QPoint point) const {
    const CPxStaticBanner::Entry* entry = banner_.HitTest(point);
    return entry ? entry->title : QStringLiteral("-");
  }

  CPxStaticBanner banner_;
  std::vector<QUrl> opened_;
};

TEST_F(StaticBannerTest, ColumnsTurnEveryTenTicks) {
  const struct {
    int ticks, first, second;
  } cases[] = {{0, 0, 1}, {9, 0, 1}, {10, 1, 2}, {20, 2, 3}, {40, 4, 0}, {50, 0, 1}};
  for (const auto& c : cases) {
    CPxStaticBanner::ResetTickCount();
    banner_.SetEntries(banner_.TextEntries(), banner_.PictureEntries());
    Ticks(c.ticks);
    EXPECT_EQ(banner_.ShownTextEntry(0), c.first) << c.ticks << " ticks";
    EXPECT_EQ(banner_.ShownTextEntry(1), c.second) << c.ticks << " ticks";
    EXPECT_EQ(banner_.ShownPictureEntry(), 0) << c.ticks << " ticks";
  }
}

TEST_F(StaticBannerTest, PicturesTurnBackToTheFirstAfterTheLast) {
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
  EXPECT_EQ(CPxStaticBanner::TickCount(), 0);
  EXPECT_EQ(banner_.ShownTextEntry(0), 0);
  EXPECT_EQ(other.ShownTextEntry(0), 1);
}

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

TEST_F(StaticBannerTest, HitTestFollowsTheRotation) {
  Ticks(20);
  EXPECT_EQ(HitTitle({230, 5}), QStringLiteral("T3"));
  EXPECT_EQ(HitTitle({390, 5}), QStringLiteral("T4"));
}

TEST_F(StaticBannerTest, PictureColumnWithoutPicturesHitsNothing) {
  banner_.SetEntries(banner_.TextEntries(), {});
  EXPECT_EQ(banner_.HitTest({75, 30}), nullptr);
  EXPECT_EQ(banner_.ShownPictureEntry(), -1);
}

TEST_F(StaticBannerTest, CursorShowsWhatIsClickable) {
  SendMouse(banner_, QEvent::MouseMove, {230, 5}, Qt::NoButton);
  EXPECT_EQ(banner_.cursor().shape(), Qt::PointingHandCursor);
  SendMouse(banner_, QEvent::MouseMove, {230, 40}, Qt::NoButton);
  EXPECT_EQ(banner_.cursor().shape(), Qt::ArrowCursor);
}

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
  EXPECT_EQ(opened_[0], QUrl(QStringLiteral("HTTP://Velisto.example/a")));
}

TEST(StaticBannerTips, BuiltInEntriesAreTipsWithHelpAndNoAddressOrAdvert) {
  CPxStaticBanner banner;
  std::vector<CPxStaticBanner::Entry> entries = banner.TextEntries();
  entries.insert(entries.end(), banner.PictureEntries().begin(), banner.PictureEntries().end());
  ASSERT_GE(banner.TextEntries().size(), 4u);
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

TEST_F(StaticBannerTest, PaintsFramePictureAndTitle) {
  const QImage image = banner_.grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 0).rgb(), QColor(Qt::black).rgb());
  EXPECT_EQ(image.pixelColor(469, 59).rgb(), QColor(Qt::black).rgb());
  EXPECT_EQ(image.pixelColor(5, 5).rgb(), QColor(Qt::white).rgb());
  EXPECT_EQ(image.pixelColor(76, 30).rgb(), QColor(Qt::red).rgb());
  EXPECT_TRUE(HasPixel(image, QRect(153, 3, 155, 18), QColor(0, 8, 255)));
  EXPECT_TRUE(HasPixel(image, QRect(312, 3, 155, 18), QColor(0, 8, 255)));
}

// --- Logo -------------------------------------------------------------------

TEST(Logo, EmbossesTheTextInsideA3DFrame) {
  const struct {
    const char* text;
    bool hasCaption;
  } cases[] = {{"批量转换 Velisto", true}, {"", false}};
  for (const auto& c : cases) {
    CPxLogo logo;
    logo.resize(200, 30);
    logo.setText(QString::fromUtf8(c.text));
    const QImage image = logo.grab().toImage();
    SCOPED_TRACE(c.text);
    EXPECT_EQ(image.pixelColor(0, 0).rgb(), CPxLogo::kLight.rgb());
    EXPECT_EQ(image.pixelColor(0, 28).rgb(), CPxLogo::kLight.rgb());
    EXPECT_EQ(image.pixelColor(199, 0).rgb(), CPxLogo::kShadow.rgb());
    EXPECT_EQ(image.pixelColor(0, 29).rgb(), CPxLogo::kShadow.rgb());
    const QRect inside(1, 1, 198, 28);
    EXPECT_EQ(HasPixel(image, inside, Qt::white), c.hasCaption);
    EXPECT_EQ(HasPixel(image, inside, CPxLogo::kShadow), c.hasCaption);
  }
}

// --- Folder picker ------------------------------------------------------------

TEST(FolderPicker, ReturnsChosenFolderOrKeepsThePath) {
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
    picker.SetChooser([&](QWidget*, const QString& t, const QString& s) {
      title = t;
      start = s;
      return QString::fromUtf8(c.answer);
    });
    EXPECT_EQ(picker.Show(nullptr), c.result) << c.answer;
    EXPECT_EQ(picker.Path(), QString::fromUtf8(c.path));
    EXPECT_EQ(title, QStringLiteral("Load Dir"));
    EXPECT_EQ(start, *c.start ? QString::fromUtf8(c.start) : QDir::currentPath());
  }
}

}  // namespace
}  // namespace velisto
