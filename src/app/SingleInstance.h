#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;

namespace velisto {

// One window per user: the first start listens on a local socket of the
// user's own; a later start hands its files to it and ends. Paths travel as
// the file system's bytes, each ended by a NUL, made absolute by the start
// that sends them.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  using Receiver = std::function<void(const std::vector<std::string>& paths)>;

  // socketPath: where the socket lives; DefaultSocketPath() unless a test
  // gives its own.
  explicit SingleInstance(QString socketPath = DefaultSocketPath(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // Hands paths to a window already running; true when one took them (an
  // empty list too: the window is then raised).
  bool HandOver(const std::vector<std::string>& paths) const;
  // Listens for later starts; each one's paths go to receive on this
  // thread. False when the socket cannot be made (the program then runs
  // without, as before).
  bool Listen(Receiver receive);

  // "$XDG_RUNTIME_DIR/velisto.socket", or one in the temporary folder named
  // after the user when there is no runtime folder.
  static QString DefaultSocketPath();

 private:
  void TakeConnection();

  QString path_;
  QLocalServer* server_ = nullptr;
  Receiver receive_;
};

// Paths given on a command line, made absolute against the folder the
// program was started in (the running window has its own).
std::vector<std::string> AbsolutePaths(const std::vector<std::string>& paths);

}  // namespace velisto
