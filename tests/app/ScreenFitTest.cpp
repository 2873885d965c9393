// The windows on the screens users have: a 1366×768 laptop at scale 1 and
// a 1920×1080 screen at scale 2 (960×540 to the program). Each case runs in a
// process of its own, on an offscreen screen of that size.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "WindowTest.h"
#include "app/PageConfigTxt.h"
#include "support/TempDir.h"

namespace velisto {
namespace {

// Set in the process that runs on the screen of one case.
constexpr char kScreenVariable[] = "VELISTO_TEST_SCREEN";

const struct ScreenCase {
  const char* name;
  int width, height;
  const char* scale;
  QSize logical;  // what the program sees of it
} kScreens[] = {
    {"laptop", 1366, 768, "1", {1366, 768}},
    {"fullhd-scale2", 1920, 1080, "2", {960, 540}},
};

// The case this process runs, or null in the process that starts them.
const ScreenCase* ThisScreen() {
  const char* name = std::getenv(kScreenVariable);
  if (!name) return nullptr;
  for (const ScreenCase& c : kScreens)
    if (std::string(name) == c.name) return &c;
  return nullptr;
}

// Runs the test named filter in a process of its own on each screen.
void RunOnEachScreen(const char* filter) {
  test::TempDir dir;
  for (const ScreenCase& c : kScreens) {
    const std::string config = dir / (std::string(c.name) + ".json");
    test::WriteFileBytes(config,
                         "{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": " +
                             std::to_string(c.width) + ", \"height\": " + std::to_string(c.height) +
                             ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96}]}");
    const std::string command = std::string(kScreenVariable) + "=" + c.name +
                                " QT_SCALE_FACTOR=" + c.scale +
                                " QT_QPA_PLATFORM=offscreen:configfile=" + config + " " +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter='" + filter + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "on the screen " << c.name;
  }
}

// Whether w lies wholly inside the area, in the screen's coordinates.
bool Inside(const QWidget& w, const QRect& area) {
  return area.contains(QRect(w.mapToGlobal(QPoint(0, 0)), w.size()));
}

class ScreenFitTest : public ConvertDlgTest {};

TEST_F(ScreenFitTest, TheOptionsDialogFitsWithOkAndCancelInSight) {
  const ScreenCase* screen = ThisScreen();
  if (!screen) return RunOnEachScreen("ScreenFitTest.TheOptionsDialog*");
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(available.size(), screen->logical) << "the offscreen screen was not set up";

  CPageConfigTxt options(store);
  options.show();
  options.move(available.topLeft());
  QCoreApplication::processEvents();
  EXPECT_LE(options.frameGeometry().width(), available.width());
  EXPECT_LE(options.frameGeometry().height(), available.height());
  const QRect dialog(options.mapToGlobal(QPoint(0, 0)), options.size());
  QList<QAbstractButton*> bottom = options.findChild<QDialogButtonBox*>()->buttons();
  ASSERT_EQ(bottom.size(), 2);
  bottom << &options.NoAskBox() << &options.FixButton();
  for (const QAbstractButton* b : bottom) {
    EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
    EXPECT_TRUE(Inside(*b, dialog)) << b->text().toStdString();
    EXPECT_TRUE(Inside(*b, available)) << b->text().toStdString();
  }
  // Every page can be reached; what it holds scrolls when the page is short.
  EXPECT_EQ(options.Tabs().count(), 2);
}

TEST_F(ScreenFitTest, TheMainWindowFitsTheScreen) {
  const ScreenCase* screen = ThisScreen();
  if (!screen) return RunOnEachScreen("ScreenFitTest.TheMainWindow*");
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_EQ(available.size(), screen->logical);
  auto d = Open();
  d->move(available.topLeft());
  QCoreApplication::processEvents();
  EXPECT_LE(d->frameGeometry().width(), available.width());
  EXPECT_LE(d->frameGeometry().height(), available.height());
  for (const char* name : {"runButton", "exitButton", "addButton", "optionsButton"})
    EXPECT_TRUE(Inside(*Button(*d, name), available)) << name;
  // Larger than the window of old on a screen with room for it.
  if (available.width() >= 1366) {
    EXPECT_GT(d->width(), 800);
  }
}

}  // namespace
}  // namespace velisto
