#include "app/ConvertDlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "app/AboutDlg.h"
#include "app/AppIcon.h"
#include "app/DialogFont.h"
#include "app/DialogUnits.h"
#include "app/PageConfigTxt.h"
#include "app/PxHoverButton.h"
#include "app/PxLogo.h"
#include "app/PxStaticBanner.h"
#include "app/QtRunView.h"
#include "convert/ConversionRun.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsLayout.h"
#include "platform/FileSystem.h"

namespace velisto {
namespace {

constexpr int kWidthUnits = 336;
constexpr int kHeightUnits = 276;
constexpr int kBannerTickMillis = 1000;
constexpr int kBannerTimeoutMillis = 15000;

const char kCaption[] = "青禾E书-批量JAR，UMD反转TXT";
const char kLogoText[] = "青禾E书-JAR，UMD反转TXT V1.0";
const char kAddTitle[] = "选择要加入批量处理的文件(JAR,UMD)";
const char kAddFilter[] = "JAR 及 UMD 文件(*.jar *.umd);;JAR文件(*.jar);;UMD 文本(*.umd)";
const char kStillRunning[] = " 正在运行！请停止后才能退出程序！";

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The local files among dragged items, in the order they were dragged.
QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isFile()) files << path;
  }
  return files;
}

}  // namespace

CConvertDlg::CConvertDlg(RegistryStore& store, QWidget* parent)
    : CConvertDlg(store, StandardReaders(), parent) {}

CConvertDlg::CConvertDlg(RegistryStore& store, ReaderTable readers, QWidget* parent)
    : QDialog(parent),
      store_(store),
      messageBox_([this](const QString& text) {
        QMessageBox::information(this, QStringLiteral("Velisto"), text);
      }),
      fileChooser_([](QWidget* owner, const QString& title, const QString& startPath,
                      const QString& filter) {
        return QFileDialog::getOpenFileNames(owner, title, startPath, filter);
      }),
      modalRunner_([](QDialog& dialog) { return dialog.exec(); }),
      folderOpener_([](const QUrl& folder) { QDesktopServices::openUrl(folder); }) {
  setWindowTitle(QString::fromUtf8(kCaption));
  setWindowIcon(AppIcon());
  setFont(DialogFont());
  setAcceptDrops(true);
  CreateControls();

  view_ = std::make_unique<QtRunView>(
      this,
      RunWidgets{sourceList_, logList_, overallBar_, fileBar_, runButton_, stopButton_},
      [this](const QString& text) { messageBox_(text); });
  run_ = std::make_unique<ConversionRun>(*view_, std::move(readers), &writer_);

  auto* bannerTimer = new QTimer(this);
  connect(bannerTimer, &QTimer::timeout, banner_, &CPxStaticBanner::Tick);
  bannerTimer->start(kBannerTickMillis);

  runButton_->setEnabled(false);
  deleteButton_->setEnabled(false);

  store_.CurrentKey = store_.BaseKey + "\\Config";
  saveFolder_ = Utf8(store_.ReadPath("SavePath", "SavePath", CurrentDirectory()));
  saveFolderEdit_->setText(saveFolder_);
  saveFolderEdit_->setReadOnly(true);
  LoadSettings(settings_, store_, true);

  logo_->setText(QString::fromUtf8(kLogoText));
  LoadBanner();
}

CConvertDlg::~CConvertDlg() {
  // The run's threads wait on this thread for every report, so they are
  // answered here until they are gone; the window shows none of it. A run
  // of several books at a time took its whole list: it is stopped, not
  // waited through.
  view_->Detach();
  run_->RequestStop();
  while (run_->IsBusy() || view_->HasPendingCalls()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(5);
  }
}

void CConvertDlg::CreateControls() {
  const DialogUnits du(fontMetrics());
  setFixedSize(du.X(kWidthUnits), du.Y(kHeightUnits));

  // Made in the order of the layout table, which is also the keyboard order.
  auto place = [&](QWidget* widget, const char* name, QRect rect) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect);
  };
  auto button = [&](const char* text, const char* name, QRect rect) {
    auto* b = new CPxHoverButton(QString::fromUtf8(text), this);
    place(b, name, rect);
    return b;
  };
  auto box = [&](const char* text, QRect rect) {
    (new QGroupBox(QString::fromUtf8(text), this))->setGeometry(rect);
  };
  auto label = [&](const char* text, QRect rect) {
    (new QLabel(QString::fromUtf8(text), this))->setGeometry(rect);
  };
  auto bar = [&](const char* name, QRect rect) {
    auto* b = new QProgressBar(this);
    place(b, name, rect);
    b->setRange(0, 1);
    b->setValue(0);
    b->setTextVisible(false);
    return b;
  };

  banner_ = new CPxStaticBanner(this);
  place(banner_, "banner", du.Rect(2, 4, 331, 36));
  webBanner_ = new QTextBrowser(this);
  place(webBanner_, "webBanner", du.Rect(2, 4, 331, 36));
  webBanner_->setFrameShape(QFrame::NoFrame);
  webBanner_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  webBanner_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  webBanner_->setOpenExternalLinks(true);
  webBanner_->setAcceptDrops(false);
  webBanner_->hide();

  box("源文件列表", du.Rect(2, 46, 170, 200));
  addButton_ = button("增加", "addButton", du.Rect(59, 57, 50, 14));
  deleteButton_ = button("删除", "deleteButton", du.Rect(116, 57, 50, 14));
  clearButton_ = button("清空", "clearButton", du.Rect(116, 76, 50, 14));
  label("源文件清单:", du.Rect(9, 79, 104, 8));
  sourceList_ = new QListWidget(this);
  place(sourceList_, "sourceList", du.Rect(9, 94, 158, 147));
  sourceList_->setSelectionMode(QAbstractItemView::MultiSelection);

  box("目标设置", du.Rect(175, 46, 158, 71));
  optionsButton_ = button("选项", "optionsButton", du.Rect(184, 60, 50, 14));
  viewFolderButton_ = button("查看目录", "viewFolderButton", du.Rect(279, 60, 50, 14));
  label("保存目录", du.Rect(182, 86, 88, 9));
  folderButton_ = button("目录", "folderButton", du.Rect(279, 81, 50, 14));
  saveFolderEdit_ = new QLineEdit(this);
  place(saveFolderEdit_, "saveFolderEdit", du.Rect(182, 100, 147, 12));
  saveFolderEdit_->setAcceptDrops(false);

  box("目标观察", du.Rect(175, 120, 158, 127));
  logList_ = new QListWidget(this);
  place(logList_, "logList", du.Rect(182, 132, 147, 69));
  logList_->setSelectionMode(QAbstractItemView::SingleSelection);
  fileBar_ = bar("fileBar", du.Rect(182, 207, 147, 10));
  label("总体进度", du.Rect(182, 219, 147, 8));
  overallBar_ = bar("overallBar", du.Rect(182, 230, 147, 10));

  logo_ = new CPxLogo(this);
  place(logo_, "logo", du.Rect(2, 252, 178, 19));
  runButton_ = button("运行", "runButton", du.Rect(195, 255, 50, 16));
  runButton_->setDefault(true);
  stopButton_ = button("停止(&S)", "stopButton", du.Rect(195, 255, 50, 16));
  stopButton_->stackUnder(runButton_);
  stopButton_->setEnabled(false);
  stopButton_->hide();
  exitButton_ = button("退出", "exitButton", du.Rect(283, 255, 50, 16));

  // The place of Run and Stop shows a cursor of its own, whichever of the two is there.
  runButton_->setCursor(Qt::PointingHandCursor);
  stopButton_->setCursor(Qt::PointingHandCursor);

  connect(addButton_, &QPushButton::clicked, this, &CConvertDlg::OnAddFiles);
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

  // A desktop window has no system menu to extend; the window's context menu
  // and F1 lead to the About box instead.
  auto* about = new QAction(QStringLiteral("关于 Velisto(&A)..."), this);
  about->setObjectName(QStringLiteral("aboutAction"));
  about->setShortcut(QKeySequence(Qt::Key_F1));
  connect(about, &QAction::triggered, this, &CConvertDlg::OnAbout);
  addAction(about);
  setContextMenuPolicy(Qt::ActionsContextMenu);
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

void CConvertDlg::AddSourcePath(const QString& path) {
  for (int i = 0; i < sourceList_->count(); ++i) {
    if (sourceList_->item(i)->text() == path) return;
  }
  sourceList_->addItem(path);
}

void CConvertDlg::EnableRunForList() { runButton_->setEnabled(sourceList_->count() > 0); }

void CConvertDlg::EnableDeleteForSelection() {
  deleteButton_->setEnabled(!sourceList_->selectedItems().isEmpty());
}

void CConvertDlg::OnAddFiles() {
  store_.CurrentKey = store_.BaseKey;
  const QString start = Utf8(store_.ReadPath("", "OpenPath", CurrentDirectory()));
  const QStringList chosen = fileChooser_(this, QString::fromUtf8(kAddTitle), start,
                                          QString::fromUtf8(kAddFilter));
  for (const QString& path : chosen) AddSourcePath(path);
  if (!chosen.isEmpty()) {
    store_.CurrentKey = store_.BaseKey;
    store_.WritePath("", "OpenPath", chosen.last().toStdString());
  }
  EnableRunForList();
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

void CConvertDlg::OnViewFolder() { folderOpener_(QUrl::fromLocalFile(Utf8(settings_.SavePath))); }

void CConvertDlg::OnRun() {
  store_.CurrentKey = store_.BaseKey;
  if (store_.ReadInt("Config", "OpenDialog", 0) == 0 && !ShowOptions()) return;
  view_->SetButtonState(RunButton::Run, false, false);
  view_->SetButtonState(RunButton::Stop, false, true);
  // A run that has not quite ended still reads its list and its jobs; the
  // start below is refused then.
  if (!run_->IsBusy()) {
    view_->TakeSources();
    run_->SetJobs(JobsForProcessors(settings_.Jobs));
  }
  if (!run_->StartRun(saveFolder_.toStdString(), settings_)) {
    // An earlier run has not quite ended; its end shows the buttons again,
    // but a refused start must not leave them both unusable meanwhile.
    view_->SetButtonState(RunButton::Stop, false, false);
    view_->SetButtonState(RunButton::Run, true, true);
  }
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
  if (!DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CConvertDlg::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedFiles(event->mimeData());
  if (files.isEmpty()) return;
  for (const QString& path : files) AddSourcePath(path);
  EnableRunForList();
  event->acceptProposedAction();
}

}  // namespace velisto
