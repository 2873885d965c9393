#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CoreTexts.h"
#include "app/FolderPicker.h"
#include "reader/ReaderTable.h"
#include "settings/ConversionSettings.h"

class QAction;
class QLineEdit;
class QMenu;
class QPoint;
class QListWidget;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace velisto {

class CPxLogo;
class CPxStaticBanner;
class DesktopRun;
class RegistryStore;

// The program's window: the list of e-books to convert, the save folder, the
// TXT options, the run with its log and progress bars, and the banner strip.
// It owns the settings record, loaded when it opens and saved when it closes
// and whenever the options are confirmed.
class CConvertDlg : public QDialog {
  Q_OBJECT

 public:
  // The modal windows it opens, replaceable so that they can be answered
  // without a user.
  using MessageBox = std::function<void(const QString& text)>;
  using FileChooser = std::function<QStringList(QWidget* owner, const QString& title,
                                                const QString& startPath, const QString& filter)>;
  using ModalRunner = std::function<int(QDialog& dialog)>;
  // Shows a menu at a point of the screen; the action chosen, or null.
  using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& at)>;
  // Opens a folder or a link in the desktop's program for it; false when
  // there is none.
  using FolderOpener = std::function<bool(const QUrl& folder)>;
  // Asks whether to stop the run and quit; true for yes.
  using StopAndQuitQuestion = std::function<bool()>;

  explicit CConvertDlg(RegistryStore& store, QWidget* parent = nullptr);
  // readers: the reader table its runs use instead of the standard one.
  CConvertDlg(RegistryStore& store, ReaderTable readers, QWidget* parent = nullptr);
  // Stops a run still going and waits for it, without showing it anything
  // more.
  ~CConvertDlg() override;

  void SetMessageBox(MessageBox showMessage) { messageBox_ = std::move(showMessage); }
  void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
  void SetModalRunner(ModalRunner runner) { modalRunner_ = std::move(runner); }
  void SetMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }
  void SetFolderChooser(FolderPicker::Chooser chooser) { folderChooser_ = std::move(chooser); }
  void SetFolderOpener(FolderOpener opener) { folderOpener_ = std::move(opener); }
  void SetStopAndQuitQuestion(StopAndQuitQuestion ask) { stopAndQuit_ = std::move(ask); }

  // Adds files and folders (the file system's bytes), as given on the
  // command line or dropped: a folder gives the books below it, and the
  // log tells how many files of other kinds were skipped (with onlyBooks).
  void AddSources(const std::vector<std::string>& paths, bool onlyBooks = true);

  const ConversionSettings& Settings() const { return settings_; }
  const QString& SaveFolder() const { return saveFolder_; }
  bool BannerNavigateFailed() const { return bannerNavigateFailed_; }
  const DesktopRun& BatchRun() const { return *run_; }

 public slots:
  void OnAddMenu();
  void OnAddFiles();
  void OnAddFolder();
  void OnOpenContainingFolder();
  void OnDeleteFiles();
  void OnClearList();
  void OnOptions();
  void OnChooseFolder();
  void OnViewFolder();
  void OnRun();
  void OnExit();
  void OnAbout();
  // The close box ends the program the way Exit does: during a run, once
  // the user has agreed to stop it and it has stopped.
  void reject() override;

 protected:
  // Escape never closes the window.
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  // The first size: room for the list and the log, within the screen.
  void SizeToScreen();
  // Saves the settings and closes the window, once the run has ended.
  void Quit();
  void LoadBanner();
  void OnBannerReply(QNetworkReply* reply);
  // Shows the TXT options for the record; on OK saves the record. True on OK.
  bool ShowOptions();
  void EnableRunForList();
  void EnableDeleteForSelection();
  // Opens folder (the file system's bytes), or says why it cannot.
  void OpenFolder(const std::string& folder);

  RegistryStore& store_;
  const ReaderTable readers_;  // which files are books, for the list
  const CoreTexts texts_;
  ConversionSettings settings_;
  QString saveFolder_;
  bool bannerNavigateFailed_ = false;

  MessageBox messageBox_;
  FileChooser fileChooser_;
  ModalRunner modalRunner_;
  MenuRunner menuRunner_;
  FolderPicker::Chooser folderChooser_;
  FolderOpener folderOpener_;
  StopAndQuitQuestion stopAndQuit_;
  bool quitWhenIdle_ = false;  // the user chose to stop the run and quit

  CPxStaticBanner* banner_ = nullptr;
  QTextBrowser* webBanner_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* clearButton_ = nullptr;
  QListWidget* sourceList_ = nullptr;
  QPushButton* optionsButton_ = nullptr;
  QPushButton* viewFolderButton_ = nullptr;
  QPushButton* folderButton_ = nullptr;
  QLineEdit* saveFolderEdit_ = nullptr;
  QListWidget* logList_ = nullptr;
  QProgressBar* fileBar_ = nullptr;
  QProgressBar* overallBar_ = nullptr;
  CPxLogo* logo_ = nullptr;
  QPushButton* runButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
  QNetworkAccessManager* network_ = nullptr;
  QAction* deleteAction_ = nullptr;
  QAction* clearAction_ = nullptr;
  QAction* openContainingAction_ = nullptr;

  // Goes before the controls it shows the run on.
  std::unique_ptr<DesktopRun> run_;
};

}  // namespace velisto
