#include "app/ConvertDlg.h"

#include <QAction>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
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
#include <QPushButton>
#include <QScreen>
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
#include "app/FormatChoices.h"
#include "app/MessageBoxes.h"
#include "app/PageConfigTxt.h"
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

#ifndef VELISTO_VERSION
#define VELISTO_VERSION "0"
#endif

constexpr int kBannerTickMillis = 1000;
constexpr int kBannerTimeoutMillis = 15000;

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
      texts_(readers_, StandardOutputFormats()),
      messageBox_([this](const QString& text) { ShowMessage(this, text); }),
      fileChooser_([](QWidget* owner, const QString& title, const QString& startPath,
                      const QString& filter) {
        return QFileDialog::getOpenFileNames(owner, title, startPath, filter);
      }),
      modalRunner_([](QDialog& dialog) { return dialog.exec(); }),
      menuRunner_([](QMenu& menu, const QPoint& at) { return menu.exec(at); }),
      folderOpener_([](const QUrl& folder) { return QDesktopServices::openUrl(folder); }),
      stopAndQuit_([this] { return AskStopAndQuit(this); }) {
  // What the window converts from and into, as the tables name them.
  const QString between = tr("，", "between the formats' names");
  const QString readerNames = QString::fromStdString(ReaderNames(readers_, between.toStdString()));
  const QString formatNames = TextFormatNames(StandardOutputFormats(), between);
  setWindowTitle(tr("青禾E书-批量%1反转%2").arg(readerNames, formatNames));
  setWindowIcon(AppIcon());
  setAcceptDrops(true);
  CreateControls();

  run_ = std::make_unique<DesktopRun>(
      std::move(readers),
      RunWidgets{sourceList_, logList_, overallBar_, fileBar_, runButton_, stopButton_},
      [this](const QString& text) {
        // Quitting once the run has stopped: nothing more to tell.
        if (!quitWhenIdle_) messageBox_(text);
      },
      [this] {
        if (quitWhenIdle_) Quit();
      });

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

  logo_->setText(
      tr("青禾E书-%1反转%2 V%3").arg(readerNames, formatNames, QStringLiteral(VELISTO_VERSION)));
  LoadBanner();
  SizeToScreen();
}

// The run goes (stopped, and waited for) while the controls it was shown on
// are still there.
CConvertDlg::~CConvertDlg() { run_.reset(); }

void CConvertDlg::CreateControls() {
  auto button = [&](const QString& text, const char* name) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // Enter presses the default button, 运行, never the button that has the focus.
    b->setAutoDefault(false);
    return b;
  };
  auto bar = [&](const char* name, const QString& accessibleName) {
    auto* b = new QProgressBar(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(accessibleName);
    b->setRange(0, 1);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
  };
  auto label = [&](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };

  // Made in the order of the window, which is also the keyboard order.
  banner_ = new CPxStaticBanner(this);
  banner_->setObjectName(QStringLiteral("banner"));
  webBanner_ = new QTextBrowser(this);
  webBanner_->setObjectName(QStringLiteral("webBanner"));
  webBanner_->setFrameShape(QFrame::NoFrame);
  webBanner_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  webBanner_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Links open in the desktop's browser, or say why they cannot.
  webBanner_->setOpenLinks(false);
  webBanner_->setAcceptDrops(false);
  webBanner_->hide();
  webBanner_->setFixedHeight(banner_->sizeHint().height());

  auto* sourceGroup = new QGroupBox(tr("源文件列表"), this);
  addButton_ = button(tr("增加(&A)"), "addButton");
  deleteButton_ = button(tr("删除(&D)"), "deleteButton");
  clearButton_ = button(tr("清空(&C)"), "clearButton");
  sourceList_ = new QListWidget(this);
  sourceList_->setObjectName(QStringLiteral("sourceList"));
  sourceList_->setAccessibleName(tr("源文件清单"));
  sourceList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  sourceList_->setUniformItemSizes(true);
  auto* sourceGrid = new QGridLayout(sourceGroup);
  sourceGrid->addWidget(addButton_, 0, 1);
  sourceGrid->addWidget(deleteButton_, 0, 2);
  sourceGrid->addWidget(label(tr("源文件清单:"), sourceList_), 1, 0);
  sourceGrid->addWidget(clearButton_, 1, 2);
  sourceGrid->addWidget(sourceList_, 2, 0, 1, 3);
  sourceGrid->setColumnStretch(0, 1);
  sourceGrid->setRowStretch(2, 1);

  auto* targetGroup = new QGroupBox(tr("目标设置"), this);
  optionsButton_ = button(tr("选项(&O)"), "optionsButton");
  viewFolderButton_ = button(tr("查看目录(&V)"), "viewFolderButton");
  folderButton_ = button(tr("目录(&B)"), "folderButton");
  saveFolderEdit_ = new QLineEdit(this);
  saveFolderEdit_->setObjectName(QStringLiteral("saveFolderEdit"));
  saveFolderEdit_->setAccessibleName(tr("保存目录"));
  saveFolderEdit_->setAcceptDrops(false);
  auto* targetGrid = new QGridLayout(targetGroup);
  targetGrid->addWidget(optionsButton_, 0, 0);
  targetGrid->addWidget(viewFolderButton_, 0, 2);
  targetGrid->addWidget(label(tr("保存目录"), saveFolderEdit_), 1, 0);
  targetGrid->addWidget(folderButton_, 1, 2);
  targetGrid->addWidget(saveFolderEdit_, 2, 0, 1, 3);
  targetGrid->setColumnStretch(1, 1);

  auto* logGroup = new QGroupBox(tr("目标观察"), this);
  logList_ = new QListWidget(this);
  logList_->setObjectName(QStringLiteral("logList"));
  logList_->setAccessibleName(tr("转换日志"));
  logList_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Every line is one line high: a log of many thousand lines is laid out
  // without measuring each.
  logList_->setUniformItemSizes(true);
  // Long lines (a reason with its path) can be read to their end.
  logList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  fileBar_ = bar("fileBar", tr("当前文件进度"));
  overallBar_ = bar("overallBar", tr("总体进度"));
  auto* logBox = new QVBoxLayout(logGroup);
  logBox->addWidget(logList_, 1);
  logBox->addWidget(label(tr("当前文件"), fileBar_));
  logBox->addWidget(fileBar_);
  logBox->addWidget(label(tr("总体进度"), overallBar_));
  logBox->addWidget(overallBar_);

  logo_ = new CPxLogo(this);
  logo_->setObjectName(QStringLiteral("logo"));
  runButton_ = button(tr("运行(&R)"), "runButton");
  runButton_->setDefault(true);
  stopButton_ = button(tr("停止(&S)"), "stopButton");
  stopButton_->setEnabled(false);
  stopButton_->hide();
  exitButton_ = button(tr("退出(&X)"), "exitButton");
  // The place of Run and Stop shows a cursor of its own, whichever of the two is there.
  runButton_->setCursor(Qt::PointingHandCursor);
  stopButton_->setCursor(Qt::PointingHandCursor);

  // The source column and the target column share the width; the list and
  // the log take the height.
  auto* targetColumn = new QVBoxLayout;
  targetColumn->addWidget(targetGroup);
  targetColumn->addWidget(logGroup, 1);
  auto* columns = new QHBoxLayout;
  columns->addWidget(sourceGroup, 1);
  columns->addLayout(targetColumn, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(logo_, 1);
  bottom->addSpacing(fontMetrics().height());
  // 运行 and 停止 take turns at one place: only one of them is ever shown.
  bottom->addWidget(runButton_);
  bottom->addWidget(stopButton_);
  bottom->addWidget(exitButton_);
  auto* window = new QVBoxLayout(this);
  window->addWidget(banner_);
  window->addWidget(webBanner_);
  window->addLayout(columns, 1);
  window->addLayout(bottom);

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
    if (!folderOpener_(link)) messageBox_(tr("无法打开链接：%1").arg(link.toString()));
  });

  // A desktop window has no system menu to extend; the window's context menu
  // and F1 lead to the About box instead.
  auto* about = new QAction(tr("关于 Velisto(&A)..."), this);
  about->setObjectName(QStringLiteral("aboutAction"));
  about->setShortcut(QKeySequence(Qt::Key_F1));
  connect(about, &QAction::triggered, this, &CConvertDlg::OnAbout);
  addAction(about);
  setContextMenuPolicy(Qt::ActionsContextMenu);

  // The source list's own menu: its entries, then About.
  const auto action = [&](const QString& text, const char* name, auto slot) {
    auto* a = new QAction(text, sourceList_);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    sourceList_->addAction(a);
    return a;
  };
  deleteAction_ = action(tr("删除(&D)"), "deleteAction", &CConvertDlg::OnDeleteFiles);
  deleteAction_->setShortcut(QKeySequence::Delete);
  deleteAction_->setShortcutContext(Qt::WidgetShortcut);
  clearAction_ = action(tr("清空(&C)"), "clearAction", &CConvertDlg::OnClearList);
  openContainingAction_ = action(tr("打开所在文件夹(&O)"), "openContainingAction",
                                 &CConvertDlg::OnOpenContainingFolder);
  auto* separator = new QAction(sourceList_);
  separator->setSeparator(true);
  sourceList_->addAction(separator);
  sourceList_->addAction(about);
  sourceList_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CConvertDlg::SizeToScreen() {
  // Room for the list and the log to be read at a glance, as far as the
  // screen has it.
  const int line = fontMetrics().height();
  QSize wanted = sizeHint().expandedTo(QSize(line * 56, line * 34));
  if (const QScreen* shown = screen()) {
    const QSize room = shown->availableGeometry().size();
    wanted = wanted.expandedTo(QSize(room.width() * 3 / 5, room.height() * 7 / 10))
                 .boundedTo(room * 9 / 10);
  }
  resize(wanted.expandedTo(minimumSizeHint()));
}

void CConvertDlg::keyPressEvent(QKeyEvent* event) {
  // Escape would reject the dialog, which ends the program with its list.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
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
  const AddedSources added = velisto::AddSources(*sourceList_, paths, readers_, texts_, onlyBooks);
  for (const std::string& problem : added.Problems) logList_->addItem(texts_.Shown(problem));
  for (const QString& unreadable : added.Unreadable) logList_->addItem(unreadable);
  if (added.Skipped > 0) logList_->addItem(SkippedFilesLine(added.Skipped, readers_));
  EnableRunForList();
}

void CConvertDlg::EnableRunForList() { runButton_->setEnabled(sourceList_->count() > 0); }

void CConvertDlg::EnableDeleteForSelection() {
  deleteButton_->setEnabled(!sourceList_->selectedItems().isEmpty());
}

void CConvertDlg::OnAddMenu() {
  QMenu menu(this);
  QAction* files = menu.addAction(tr("增加文件(&F)..."));
  QAction* folder = menu.addAction(tr("增加文件夹(&D)..."));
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
  // The last path added may be a file's: the folder dialog starts in its
  // folder, not inside the file.
  std::string start = store_.ReadPath("", "OpenPath", CurrentDirectory());
  if (ProbePath(start) != -1) start = ParentPath(start);
  picker.SetStartFolder(Utf8(start));
  if (picker.Show(this, tr("选择要转换的文件夹")) != FolderPicker::kChosen) return;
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
    messageBox_(tr("无法打开文件夹：%1\n（桌面没有能打开文件夹的程序）").arg(shown));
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
  if (picker.Show(this, tr("选择保存目录")) != FolderPicker::kChosen) return;
  saveFolder_ = picker.Path();
  saveFolderEdit_->setText(saveFolder_);
  settings_.SavePath = saveFolder_.toStdString();
}

void CConvertDlg::OnViewFolder() {
  // The folder the next run writes to, made now if it is not there yet.
  if (!CreateDirectoryTree(settings_.SavePath)) {
    messageBox_(tr("无法创建文件夹：%1\n%2")
                    .arg(Utf8(settings_.SavePath), texts_.Shown(std::strerror(errno))));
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
  if (!run_->IsBusy()) {
    Quit();
    return;
  }
  if (quitWhenIdle_ || !stopAndQuit_()) return;
  // A run that ended while the question was open has nothing left to stop.
  if (!run_->IsBusy()) {
    Quit();
    return;
  }
  // The run's end, once it has stopped, closes the window.
  quitWhenIdle_ = true;
  if (!run_->IsStopRequested()) run_->RequestStop();
}

void CConvertDlg::Quit() {
  run_->Wait();
  SaveSettings(settings_, store_);
  QDialog::reject();
}

void CConvertDlg::reject() { OnExit(); }

void CConvertDlg::OnAbout() {
  CAboutDlg about(QStringLiteral(VELISTO_VERSION), this);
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
