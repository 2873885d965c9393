// What the window tests share: the settings in a file of the test's own,
// the temporary folder in the test's folder, readers held at a gate, and a
// main window whose modal windows the test answers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "app/ConvertDlg.h"
#include "app/DesktopRun.h"
#include "app/PageConfigTxt.h"
#include "convert/RunMessages.h"
#include "formats/StandardFormats.h"
#include "reader/ReaderTable.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsStorage.h"
#include "support/TempDir.h"
#include "support/UmdWriter.h"

namespace velisto {

inline constexpr int kWaitMillis = 20000;

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// "enabled visible", "disabled hidden", ...
inline std::string State(const QWidget* w) {
  return std::string(w->isEnabled() ? "enabled" : "disabled") +
         (w->isHidden() ? " hidden" : " visible");
}

inline QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// The two log lines of a book that converted well.
inline QStringList ConvertedLines(const char* name) {
  return {U(messages::kProcessing) + U(name),
          U(messages::kDonePrefix) + U(name) + U(messages::kDoneSuffix)};
}

// The run keeps its temporary projects below TMPDIR; point it into the test's folder.
class ScopedTmpDir {
 public:
  explicit ScopedTmpDir(const std::string& dir) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old, hadOld_ = true;
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~ScopedTmpDir() { hadOld_ ? setenv("TMPDIR", old_.c_str(), 1) : unsetenv("TMPDIR"); }

 private:
  std::string old_;
  bool hadOld_ = false;
};

// Holds reader calls at their start until Release(), then lets the standard
// reader do the work: readers that stay busy exactly as long as the test
// wants. With a file name given, only that book's reader is held. Release it
// before the window goes, which waits for the run.
class ReaderGate {
 public:
  explicit ReaderGate(std::string heldName = {}) : heldName_(std::move(heldName)) {}
  ~ReaderGate() { Release(); }

  ReaderTable Readers() const {
    ReaderTable readers = StandardReaders();
    for (ReaderEntry& entry : readers) {
      entry.Read = [state = state_, held = heldName_, inner = entry.Read](
                       const std::string& path, ReaderServices& services) {
        {
          std::unique_lock lock(state->mutex);
          ++state->entered;
          if (held.empty() || std::filesystem::path(path).filename() == held)
            state->opened.wait(lock, [&] { return state->open; });
        }
        return inner(path, services);
      };
    }
    return readers;
  }
  // How many reader calls have begun so far, held or not.
  int EnteredCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->entered;
  }
  bool Entered() const { return EnteredCount() > 0; }
  void Release() {
    {
      std::lock_guard lock(state_->mutex);
      state_->open = true;
    }
    state_->opened.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable opened;
    int entered = 0;
    bool open = false;
  };
  std::string heldName_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

class DialogTestBase : public ::testing::Test {
 protected:
  DialogTestBase() { store.BaseKey = kVelistoBaseKey; }

  int StoredOpenDialog() {
    store.CurrentKey = store.BaseKey;
    return store.ReadInt("Config", "OpenDialog", -1);
  }
  void StoreOpenDialog(int value) {
    store.CurrentKey = store.BaseKey;
    store.WriteInt("Config", "OpenDialog", value);
  }
  // The books at a time, where the settings keep them.
  int StoredJobs() {
    store.CurrentKey = store.BaseKey + "\\Config";
    return store.ReadInt("General", "Jobs", -1);
  }
  void StoreJobs(int value) {
    store.CurrentKey = store.BaseKey + "\\Config";
    store.WriteInt("General", "Jobs", value);
  }

  test::TempDir dir;
  ScopedTmpDir tmp{dir.Path()};
  RegistryStore store{dir / "settings.reg"};
};

// A message box as the run or the window showed it, with the Run and Stop
// buttons as they were at that moment.
struct Shown {
  QString text;
  std::string run, stop;
};

class ConvertDlgTest : public DialogTestBase {
 protected:
  ConvertDlgTest() {
    store.CurrentKey = store.BaseKey + "\\Config";
    store.WritePath("SavePath", "SavePath", saveFolder);
  }

  // A window whose modal windows answer by the test's rules.
  std::unique_ptr<CConvertDlg> Open(ReaderTable readers = StandardReaders()) {
    auto dialog = std::make_unique<CConvertDlg>(store, std::move(readers));
    CConvertDlg* d = dialog.get();
    d->SetMessageBox([this, d](const QString& text) {
      shown.push_back({text, State(Button(*d, "runButton")), State(Button(*d, "stopButton"))});
    });
    d->SetModalRunner([this](QDialog& modal) {
      modals.push_back(modal.windowTitle());
      modal.show();
      if (auto* options = qobject_cast<CPageConfigTxt*>(&modal)) {
        optionsMerge = options->merge;
        if (acceptOptions) {
          options->MergeGroup().button(2)->click();
          if (editOptions) editOptions(*options);
          options->accept();
        } else {
          options->reject();
        }
      } else {
        modal.accept();
      }
      return modal.result();
    });
    d->SetStopAndQuitQuestion([this] {
      ++stopAndQuitAsked;
      return stopAndQuit;
    });
    d->show();
    return dialog;
  }

  static QAbstractButton* Button(CConvertDlg& d, const char* name) {
    return d.findChild<QAbstractButton*>(QString::fromLatin1(name));
  }
  static QListWidget* List(CConvertDlg& d, const char* name) {
    return d.findChild<QListWidget*>(QString::fromLatin1(name));
  }

  // Clicks Add and picks the item of its menu whose text starts with item.
  static void ClickAdd(CConvertDlg& d, const QString& item) {
    d.SetMenuRunner([item](QMenu& menu, const QPoint&) -> QAction* {
      for (QAction* action : menu.actions()) {
        if (action->text().startsWith(item)) return action;
      }
      return nullptr;
    });
    Button(d, "addButton")->click();
  }

  // Adds files through the Add button with the file dialog answering paths.
  QString AddFiles(CConvertDlg& d, const QStringList& paths) {
    QString start;
    d.SetFileChooser([&](QWidget*, const QString&, const QString& s, const QString&) {
      start = s;
      return paths;
    });
    ClickAdd(d, U("增加文件("));
    return start;
  }

  // Adds a folder through the Add button with the folder dialog answering it.
  void AddFolder(CConvertDlg& d, const std::string& folder) {
    d.SetFolderChooser([&](QWidget*, const QString&, const QString&) { return Q(folder); });
    ClickAdd(d, U("增加文件夹("));
  }

  std::string WriteBook(const std::string& name) {
    test::UmdSource source;
    source.Chapters = {{"第一章", "春眠不觉晓\n处处闻啼鸟"}, {"第二章", "夜来风雨声\n花落知多少"}};
    const std::string path = dir / name;
    test::WriteFileBytes(path, test::WriteUmd(source));
    return path;
  }

  // The names of the files in the save folder, sorted.
  std::vector<std::string> SavedFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder, error))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  bool WaitUntilIdle(CConvertDlg& d) {
    return QTest::qWaitFor([&] { return !d.BatchRun().IsBusy(); }, kWaitMillis);
  }

  bool HasMessage(const char* utf8) const {
    for (const Shown& s : shown) {
      if (s.text == U(utf8)) return true;
    }
    return false;
  }

  std::string saveFolder = dir / "out";
  std::vector<Shown> shown;
  QStringList modals;
  bool acceptOptions = true;
  // How the question whether to stop and quit is answered, and how often it was asked.
  bool stopAndQuit = false;
  int stopAndQuitAsked = 0;
  int optionsMerge = -1;
  // Called on the options dialog before it is accepted.
  std::function<void(CPageConfigTxt&)> editOptions;
};

}  // namespace velisto
