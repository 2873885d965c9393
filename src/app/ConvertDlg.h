#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/FolderPicker.h"
#include "convert/ReaderTable.h"
#include "convert/TxtWriter.h"
#include "settings/ConversionSettings.h"

class QLineEdit;
class QListWidget;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QTextBrowser;
class QUrl;

namespace velisto {

class ConversionRun;
class CPxHoverButton;
class CPxLogo;
class CPxStaticBanner;
class QtRunView;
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
  using FolderOpener = std::function<void(const QUrl& folder)>;

  explicit CConvertDlg(RegistryStore& store, QWidget* parent = nullptr);
  // readers: the reader table its runs use instead of the standard one.
  CConvertDlg(RegistryStore& store, ReaderTable readers, QWidget* parent = nullptr);
  // Waits for a run that still lingers, without showing it anything more.
  ~CConvertDlg() override;

  void SetMessageBox(MessageBox showMessage) { messageBox_ = std::move(showMessage); }
  void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
  void SetModalRunner(ModalRunner runner) { modalRunner_ = std::move(runner); }
  void SetFolderChooser(FolderPicker::Chooser chooser) { folderChooser_ = std::move(chooser); }
  void SetFolderOpener(FolderOpener opener) { folderOpener_ = std::move(opener); }

  // Appends path to the source list unless the list holds it already.
  // Paths are compared exactly, as the file system compares names.
  void AddSourcePath(const QString& path);

  const ConversionSettings& Settings() const { return settings_; }
  const QString& SaveFolder() const { return saveFolder_; }
  bool BannerNavigateFailed() const { return bannerNavigateFailed_; }
  const ConversionRun& BatchRun() const { return *run_; }

 public slots:
  void OnAddFiles();
  void OnDeleteFiles();
  void OnClearList();
  void OnOptions();
  void OnChooseFolder();
  void OnViewFolder();
  void OnRun();
  void OnExit();
  void OnAbout();
  // Esc and the close box end the program the way Exit does.
  void reject() override;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void LoadBanner();
  void OnBannerReply(QNetworkReply* reply);
  // Shows the TXT options for the record; on OK saves the record. True on OK.
  bool ShowOptions();
  void EnableRunForList();
  void EnableDeleteForSelection();

  RegistryStore& store_;
  ConversionSettings settings_;
  QString saveFolder_;
  bool bannerNavigateFailed_ = false;

  MessageBox messageBox_;
  FileChooser fileChooser_;
  ModalRunner modalRunner_;
  FolderPicker::Chooser folderChooser_;
  FolderOpener folderOpener_;

  CPxStaticBanner* banner_ = nullptr;
  QTextBrowser* webBanner_ = nullptr;
  CPxHoverButton* addButton_ = nullptr;
  CPxHoverButton* deleteButton_ = nullptr;
  CPxHoverButton* clearButton_ = nullptr;
  QListWidget* sourceList_ = nullptr;
  CPxHoverButton* optionsButton_ = nullptr;
  CPxHoverButton* viewFolderButton_ = nullptr;
  CPxHoverButton* folderButton_ = nullptr;
  QLineEdit* saveFolderEdit_ = nullptr;
  QListWidget* logList_ = nullptr;
  QProgressBar* fileBar_ = nullptr;
  QProgressBar* overallBar_ = nullptr;
  CPxLogo* logo_ = nullptr;
  CPxHoverButton* runButton_ = nullptr;
  CPxHoverButton* stopButton_ = nullptr;
  CPxHoverButton* exitButton_ = nullptr;
  QNetworkAccessManager* network_ = nullptr;

  // Declared in this order so that the run goes before the view it reports to.
  TxtWriter writer_;
  std::unique_ptr<QtRunView> view_;
  std::unique_ptr<ConversionRun> run_;
};

}  // namespace velisto
