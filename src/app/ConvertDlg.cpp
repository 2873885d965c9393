#include "app/ConvertDlg.h"

#include <QAction>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/AboutDlg.h"
#include "app/AppIcon.h"
#include "app/DesktopRun.h"
#include "app/DialogFont.h"
#include "app/DialogUnits.h"
#include "app/PageConfigTxt.h"
#include "app/PxHoverButton.h"
#include "app/PxLogo.h"
#include "app/PxStaticBanner.h"
#include "app/SourceListItems.h"
#include "formats/StandardFormats.h"
#include "platform/FileSystem.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsStorage.h"
#include "text/FileNameText.h"

namespace velisto {
namespace {

constexpr int kWidthUnits = 336;
constexpr int kHeightUnits = 276;
constexpr int kBannerTickMillis = 1000;
constexpr int kBannerTimeoutMillis = 15000;

const char kCaption[] = "青禾E书-批量JAR，UMD反转TXT";
const char kLogoText[] = "青禾E书-JAR，UMD反转TXT V1.0";
const char kStillRunning[] = " 正在运行！请停止后才能退出程序！";

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The local files and folders among dragged items, in the order they were
// dragged, as the file system's bytes: a name in GBK bytes comes
// percent-encoded and is taken as it is, not as UTF-8.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    paths.push_back(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  }
  return paths;
}

}  // namespace

CConvertDlg::CConvertDlg(RegistryStore& store, QWidget* parent)
    : CConvertDlg(store, StandardReaders(), parent) {}

CConvertDlg::CConvertDlg(RegistryStore& store, ReaderTable readers, QWidget* parent)
    : QDialog(parent),
      store_(store),
      readers_(readers),
      messageBox_([this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("Velisto"), text);
      }),
      fileChooser_([](QWidget* owner, const QString& title, const QString& startPath,
                      const QString& filter) {
        return QFileDialog::getOpenFileNames(owner, title, startPath, filter);
      }),
      modalRunner_([](QDialog& dialog) { return dialog.exec(); }),
      menuRunner_([](QMenu& menu, const QPoint& at) { return menu.exec(at); }),
      folderOpener_([](const QUrl& folder) { return QDesktopServices::openUrl(folder); }) {
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowIcon(AppIcon());
  setFont(DialogFont());
  setAcceptDrops(true);
  CreateControls();

  run_ = std::make_unique<DesktopRun>(
      std::move(readers),
      RunWidgets{sourceList_, logList_, overallBar_, fileBar_, runButton_, stopButton_},
      [this](const QString& text) { messageBox_(text); });

  auto* bannerTimer = new QTimer(this);
  connect(bannerTimer, &QTimer::timeout, banner_, &CPxStaticBanner::Tick);
  bannerTimer->start(kBannerTickMillis);

  runButton_->setEnabled(false);
  deleteButton_->setEnabled(false);

  // The save folder is the record's: shown, written to, opened and stored
  // alike (the home folder's Darnix until the user picks another).
  LoadSettings(settings_, store_, true);
  saveFolder_ = Utf8(settings_.SavePath);
  saveFolderEdit_->setText(saveFolder_);
  saveFolderEdit_->setReadOnly(true);

  logo_->setText(QString::fromUtf8(kLogoText));
  LoadBanner();
}

// The run goes (stopped, and waited for) while the controls it was shown on
// are still there.
CConvertDlg::~CConvertDlg() { run_.reset(); }

namespace {

// How a control follows the window as it grows past its first size: the
// shares of the extra width and height by which it moves and grows. The
// source column and the target column share the extra width; the list, the
// log and the path edit take the room, and buttons stay where they are in
// their group.
struct Follow {
  double MoveX = 0, GrowX = 0, MoveY = 0, GrowY = 0;
};
constexpr Follow kStays{};
constexpr Follow kBanner{0, 1, 0, 0};
constexpr Follow kSourceGroup{0, 0.5, 0, 1};
constexpr Follow kSourceGroupRight{0.5, 0, 0, 0};  // buttons at the group's right edge
constexpr Follow kTargetColumn{0.5, 0, 0, 0};
constexpr Follow kTargetColumnRight{1, 0, 0, 0};
constexpr Follow kTargetColumnWide{0.5, 0.5, 0, 0};
constexpr Follow kLogGroup{0.5, 0.5, 0, 1};
constexpr Follow kLogBottom{0.5, 0.5, 1, 0};
constexpr Follow kBottomRow{0, 0, 1, 0};
constexpr Follow kBottomRowTarget{0.5, 0, 1, 0};
constexpr Follow kBottomRowRight{1, 0, 1, 0};

}  // namespace

struct CConvertDlg::Placed {
  QWidget* Widget;
  QRect Rect;  // at the first size
  Follow How;
};

void CConvertDlg::CreateControls() {
  const DialogUnits du(fontMetrics());
  firstSize_ = QSize(du.X(kWidthUnits), du.Y(kHeightUnits));
  setMinimumSize(firstSize_);
  resize(firstSize_);
  setSizeGripEnabled(true);

  // Made in the order of the layout table, which is also the keyboard order.
  auto place = [&](QWidget* widget, const char* name, QRect rect, Follow how) {
    if (name) widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect);
    placed_.push_back({widget, rect, how});
  };
  auto button = [&](const char* text, const char* name, QRect rect, Follow how) {
    auto* b = new CPxHoverButton(QString::fromUtf8(text), this);
    place(b, name, rect, how);
    // Enter presses the default button, 运行, never the button that has the focus.
    b->setAutoDefault(false);
    return b;
  };
  auto box = [&](const char* text, QRect rect, Follow how) {
    place(new QGroupBox(QString::fromUtf8(text), this), nullptr, rect, how);
  };
  auto label = [&](const char* text, QRect rect, Follow how) {
    place(new QLabel(QString::fromUtf8(text), this), nullptr, rect, how);
  };
  auto bar = [&](const char* name, QRect rect, Follow how) {
    auto* b = new QProgressBar(this);
    place(b, name, rect, how);
    b->setRange(0, 1);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
  };

  banner_ = new CPxStaticBanner(this);
  place(banner_, "banner", du.Rect(2, 4, 331, 36), kBanner);
  webBanner_ = new QTextBrowser(this);
  place(webBanner_, "webBanner", du.Rect(2, 4, 331, 36), kBanner);
  webBanner_->setFrameShape(QFrame::NoFrame);
  webBanner_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  webBanner_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Links open in the desktop's browser, or say why they cannot.
  webBanner_->setOpenLinks(false);
  webBanner_->setAcceptDrops(false);
  webBanner_->hide();

  box("源文件列表", du.Rect(2, 46, 170, 200), kSourceGroup);
  addButton_ = button("增加", "addButton", du.Rect(59, 57, 50, 14), kSourceGroupRight);
  deleteButton_ = button("删除", "deleteButton", du.Rect(116, 57, 50, 14), kSourceGroupRight);
  clearButton_ = button("清空", "clearButton", du.Rect(116, 76, 50, 14), kSourceGroupRight);
  label("源文件清单:", du.Rect(9, 79, 104, 8), kStays);
  sourceList_ = new QListWidget(this);
  place(sourceList_, "sourceList", du.Rect(9, 94, 158, 147), kSourceGroup);
  sourceList_->setSelectionMode(QAbstractItemView::MultiSelection);

  box("目标设置", du.Rect(175, 46, 158, 71), kTargetColumnWide);
  optionsButton_ = button("选项", "optionsButton", du.Rect(184, 60, 50, 14), kTargetColumn);
  viewFolderButton_ =
      button("查看目录", "viewFolderButton", du.Rect(279, 60, 50, 14), kTargetColumnRight);
  label("保存目录", du.Rect(182, 86, 88, 9), kTargetColumn);
  folderButton_ = button("目录", "folderButton", du.Rect(279, 81, 50, 14), kTargetColumnRight);
  saveFolderEdit_ = new QLineEdit(this);
  place(saveFolderEdit_, "saveFolderEdit", du.Rect(182, 100, 147, 12), kTargetColumnWide);
  saveFolderEdit_->setAcceptDrops(false);

  box("目标观察", du.Rect(175, 120, 158, 127), kLogGroup);
  logList_ = new QListWidget(this);
  place(logList_, "logList", du.Rect(182, 132, 147, 69), kLogGroup);
  logList_->setSelectionMode(QAbstractItemView::SingleSelection);
  fileBar_ = bar("fileBar", du.Rect(182, 207, 147, 10), kLogBottom);
  label("总体进度", du.Rect(182, 219, 147, 8), kLogBottom);
  overallBar_ = bar("overallBar", du.Rect(182, 230, 147, 10), kLogBottom);

  logo_ = new CPxLogo(this);
  place(logo_, "logo", du.Rect(2, 252, 178, 19), kBottomRow);
  runButton_ = button("运行", "runButton", du.Rect(195, 255, 50, 16), kBottomRowTarget);
  runButton_->setDefault(true);
  stopButton_ = button("停止(&S)", "stopButton", du.Rect(195, 255, 50, 16), kBottomRowTarget);
  stopButton_->stackUnder(runButton_);
  stopButton_->setEnabled(false);
  stopButton_->hide();
  exitButton_ = button("退出", "exitButton", du.Rect(283, 255, 50, 16), kBottomRowRight);

  // The place of Run and Stop shows a cursor of its own, whichever of the two is there.
  runButton_->setCursor(Qt::PointingHandCursor);
  stopButton_->setCursor(Qt::PointingHandCursor);

  connect(addButton_, &QPushButton::clicked, this, &CConvertDlg::OnAddMenu);
  connect(deleteButton_, &QPushButton::clicked, this, &CConvertDlg::OnDeleteFiles);
  connect(clearButton_, &QPushButton::clicked, this, &CConvertDlg::OnClearList);
  connect(sourceList_, &QListWidget::itemSelectionChanged, this,
          &CConvertDlg::EnableDeleteForSelection);
  connect(optionsButton_, &QPushButton::clicked, this, &CConvertDlg::OnOptions);
  connect(viewFolderButton_, &QPushButton::clicked, this, &CConvertDlg::OnViewFolder);
  connect(folderButton_, &QPushButton::clicked, this, &CConvertDlg::OnChooseFolder);
  connect(runButton_, &QPushButton::clicked, this, &CConvertDlg::OnRun);
  connect(stopButton_, &QPushButton::clicked, this, [this] { run_->RequestStop(); });
  connect(exitButton_, &QPushButton::clicked, this, &CConvertDlg::OnExit);
  connect(webBanner_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    if (!folderOpener_(link)) messageBox_(QStringLiteral("无法打开链接：%1").arg(link.toString()));
  });

  // A desktop window has no system menu to extend; the window's context menu
  // and F1 lead to the About box instead.
  auto* about = new QAction(QStringLiteral("关于 Velisto(&A)..."), this);
  about->setObjectName(QStringLiteral("aboutAction"));
  about->setShortcut(QKeySequence(Qt::Key_F1));
  connect(about, &QAction::triggered, this, &CConvertDlg::OnAbout);
  addAction(about);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // The source list's own menu: its entries, then About.
  const auto action = [&](const char* text, const char* name, auto slot) {
    auto* a = new QAction(QString::fromUtf8(text), sourceList_);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    sourceList_->addAction(a);
    return a;
  };
  deleteAction_ = action("删除(&D)", "deleteAction", &CConvertDlg::OnDeleteFiles);
  deleteAction_->setShortcut(QKeySequence::Delete);
  deleteAction_->setShortcutContext(Qt::WidgetShortcut);
  clearAction_ = action("清空(&C)", "clearAction", &CConvertDlg::OnClearList);
  openContainingAction_ =
      action("打开所在文件夹(&O)", "openContainingAction", &CConvertDlg::OnOpenContainingFolder);
  auto* separator = new QAction(sourceList_);
  separator->setSeparator(true);
  sourceList_->addAction(separator);
  sourceList_->addAction(about);
  sourceList_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CConvertDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int dx = std::max(0, width() - firstSize_.width());
  const int dy = std::max(0, height() - firstSize_.height());
  // In whole halves of the extra room, so that what moves with a group's
  // edge stays on it.
  const auto share = [](double part, int extra) {
    return static_cast<int>(part * 2) * (extra / 2);
  };
  for (const Placed& p : placed_) {
    const Follow& f = p.How;
    p.Widget->setGeometry(p.Rect.x() + share(f.MoveX, dx), p.Rect.y() + share(f.MoveY, dy),
                          p.Rect.width() + share(f.GrowX, dx),
                          p.Rect.height() + share(f.GrowY, dy));
  }
}

void CConvertDlg::LoadBanner() {
  store_.CurrentKey = store_.BaseKey;
  const QString address = Utf8(store_.ReadPath("Config", "BannerUrl", ""));
  if (address.isEmpty()) return;
  network_ = new QNetworkAccessManager(this);
  QNetworkRequest request{QUrl(address)};
  request.setTransferTimeout(kBannerTimeoutMillis);
  QNetworkReply* reply = network_->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] { OnBannerReply(reply); });
}

void CConvertDlg::OnBannerReply(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply->error() != QNetworkReply::NoError) {
    bannerNavigateFailed_ = true;
    return;
  }
  if (bannerNavigateFailed_) return;
  const QByteArray page = reply->readAll();
  QStringDecoder decoder = QStringDecoder::decoderForHtml(page);
  webBanner_->setHtml(decoder.isValid() ? QString(decoder(page)) : QString::fromUtf8(page));
  banner_->hide();
  banner_->setEnabled(false);
  webBanner_->show();
}

void CConvertDlg::AddSources(const std::vector<std::string>& paths, bool onlyBooks) {
  const AddedSources added = velisto::AddSources(*sourceList_, paths, readers_, onlyBooks);
  for (const std::string& problem : added.Problems) logList_->addItem(Utf8(problem));
  if (added.Skipped > 0) logList_->addItem(SkippedFilesLine(added.Skipped, readers_));
  EnableRunForList();
}

void CConvertDlg::EnableRunForList() { runButton_->setEnabled(sourceList_->count() > 0); }

void CConvertDlg::EnableDeleteForSelection() {
  deleteButton_->setEnabled(!sourceList_->selectedItems().isEmpty());
}

void CConvertDlg::OnAddMenu() {
  QMenu menu(this);
  QAction* files = menu.addAction(QStringLiteral("增加文件(&F)..."));
  QAction* folder = menu.addAction(QStringLiteral("增加文件夹(&D)..."));
  const QPoint below = addButton_->mapToGlobal(QPoint(0, addButton_->height()));
  const QAction* chosen = menuRunner_(menu, below);
  if (chosen == files) OnAddFiles();
  if (chosen == folder) OnAddFolder();
}

void CConvertDlg::OnAddFiles() {
  store_.CurrentKey = store_.BaseKey;
  const QString start = Utf8(store_.ReadPath("", "OpenPath", CurrentDirectory()));
  const QStringList chosen =
      fileChooser_(this, AddFilesTitle(readers_), start, BookFileFilter(readers_));
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(PathBytes(path));
  // What the dialog's filter let through is taken as it is.
  AddSources(paths, false);
  if (!chosen.isEmpty()) {
    store_.CurrentKey = store_.BaseKey;
    store_.WritePath("", "OpenPath", chosen.last().toStdString());
  }
}

void CConvertDlg::OnAddFolder() {
  store_.CurrentKey = store_.BaseKey;
  FolderPicker picker;
  if (folderChooser_) picker.SetChooser(folderChooser_);
  picker.SetStartFolder(Utf8(store_.ReadPath("", "OpenPath", CurrentDirectory())));
  if (picker.Show(this, AddFolderTitle(readers_)) != FolderPicker::kChosen) return;
  AddSources({PathBytes(picker.Path())});
  store_.CurrentKey = store_.BaseKey;
  store_.WritePath("", "OpenPath", picker.Path().toStdString() + "/");
}

void CConvertDlg::OnOpenContainingFolder() {
  QListWidgetItem* item = sourceList_->currentItem();
  if (!item) return;
  const std::string folder = ParentPath(ListedPath(*item));
  OpenFolder(folder.empty() ? CurrentDirectory() : folder);
}

void CConvertDlg::OpenFolder(const std::string& folder) {
  const QString shown = QString::fromStdString(Utf8FromFileName(folder));
  if (!folderOpener_(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder)))))
    messageBox_(QStringLiteral("无法打开文件夹：%1\n（桌面没有能打开文件夹的程序）").arg(shown));
}

void CConvertDlg::OnDeleteFiles() {
  // From the end, so that the indexes still to visit stay valid.
  for (int i = sourceList_->count() - 1; i >= 0; --i) {
    if (sourceList_->item(i)->isSelected()) delete sourceList_->takeItem(i);
  }
  EnableRunForList();
  EnableDeleteForSelection();
}

void CConvertDlg::OnClearList() {
  sourceList_->clear();
  EnableRunForList();
  EnableDeleteForSelection();
}

bool CConvertDlg::ShowOptions() {
  CPageConfigTxt options(store_, this);
  options.settings = &settings_;
  options.format = settings_.TextFormat;
  options.nameWay = settings_.TextNameWay;
  options.compress = settings_.TextCompress;
  options.merge = settings_.TextMerge;
  options.chapters = settings_.TextMergeChapter;
  options.sizeKB = settings_.TextMergeSize;
  if (modalRunner_(options) != QDialog::Accepted) return false;
  SaveSettings(settings_, store_);
  return true;
}

void CConvertDlg::OnOptions() { ShowOptions(); }

void CConvertDlg::OnChooseFolder() {
  FolderPicker picker;
  if (folderChooser_) picker.SetChooser(folderChooser_);
  picker.SetStartFolder(saveFolder_);
  if (picker.Show(this) != FolderPicker::kChosen) return;
  saveFolder_ = picker.Path();
  saveFolderEdit_->setText(saveFolder_);
  settings_.SavePath = saveFolder_.toStdString();
}

void CConvertDlg::OnViewFolder() {
  // The folder the next run writes to, made now if it is not there yet.
  if (!CreateDirectoryTree(settings_.SavePath)) {
    messageBox_(QStringLiteral("无法创建文件夹：%1\n%2")
                    .arg(Utf8(settings_.SavePath), QString::fromUtf8(std::strerror(errno))));
    return;
  }
  OpenFolder(settings_.SavePath);
}

void CConvertDlg::OnRun() {
  store_.CurrentKey = store_.BaseKey;
  if (store_.ReadInt("Config", "OpenDialog", 0) == 0 && !ShowOptions()) return;
  // Refused while an earlier run has not quite ended: its end shows the
  // buttons again.
  run_->Start(saveFolder_.toStdString(), settings_);
}

void CConvertDlg::OnExit() {
  if (run_->IsBusy()) {
    messageBox_(QString::fromUtf8(kStillRunning));
    return;
  }
  SaveSettings(settings_, store_);
  QDialog::reject();
}

void CConvertDlg::reject() { OnExit(); }

void CConvertDlg::OnAbout() {
  CAboutDlg about(this);
  modalRunner_(about);
}

void CConvertDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedPaths(event->mimeData()).empty()) event->acceptProposedAction();
}

void CConvertDlg::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedPaths(event->mimeData());
  if (paths.empty()) return;
  AddSources(paths);
  event->acceptProposedAction();
}

}  // namespace velisto
