#include "app/SingleInstance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <memory>

#include "platform/FileSystem.h"

namespace velisto {
namespace {

// How long a start waits for the running window to answer or to take its
// paths, and a window for a start to send them: both are on this machine.
constexpr int kWaitMillis = 3000;
// A start's paths are few; more than this is no start of ours.
constexpr qint64 kMostBytes = qint64{16} << 20;

}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::DefaultSocketPath() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return runtime + QStringLiteral("/velisto.socket");
  return QDir::tempPath() + QStringLiteral("/velisto-%1.socket").arg(getuid());
}

bool SingleInstance::HandOver(const std::vector<std::string>& paths) const {
  QLocalSocket socket;
  socket.connectToServer(path_);
  if (!socket.waitForConnected(kWaitMillis)) return false;
  QByteArray message;
  for (const std::string& path : paths) {
    message.append(path.data(), static_cast<qsizetype>(path.size()));
    message.append('\0');
  }
  socket.write(message);
  socket.disconnectFromServer();
  return socket.state() == QLocalSocket::UnconnectedState ||
         socket.waitForDisconnected(kWaitMillis);
}

bool SingleInstance::Listen(Receiver receive) {
  receive_ = std::move(receive);
  server_ = new QLocalServer(this);
  // Only the user's own starts may hand files over.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path_)) {
    // A socket left by a window that ended without closing it.
    QLocalServer::removeServer(path_);
    if (!server_->listen(path_)) return false;
  }
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::TakeConnection);
  return true;
}

void SingleInstance::TakeConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // A start's message ends when it disconnects.
    auto received = std::make_shared<QByteArray>();
    const auto read = [socket, received] {
      received->append(socket->readAll());
      if (received->size() > kMostBytes) socket->abort();
    };
    const auto end = [this, socket, received, read] {
      read();
      socket->deleteLater();
      if (received->size() > kMostBytes) return;
      std::vector<std::string> paths;
      for (const QByteArray& path : received->split('\0'))
        if (!path.isEmpty()) paths.push_back(path.toStdString());
      if (receive_) receive_(paths);
    };
    connect(socket, &QLocalSocket::readyRead, socket, read);
    if (socket->state() == QLocalSocket::UnconnectedState)
      end();
    else
      connect(socket, &QLocalSocket::disconnected, socket, end);
  }
}

std::vector<std::string> AbsolutePaths(const std::vector<std::string>& paths) {
  const std::string here = CurrentDirectory();
  std::vector<std::string> absolute;
  for (const std::string& path : paths)
    absolute.push_back(path.empty() || path[0] == '/' || here.empty() ? path : here + "/" + path);
  return absolute;
}

}  // namespace velisto
