#include "platform/desktop/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWindow>

#include "platform/desktop/device.h"
#include "platform/desktop/user_folders.h"
#include "platform/window.h"

namespace {

constexpr int CONNECT_MILLISECONDS = 2000;
constexpr int FOCUS_ATTEMPTS = 20, FOCUS_RETRY_MILLISECONDS = 100;

QString socket_name;

// X ignores a request for the focus that is dated before the focus last moved, and Qt dates it by
// the last event that it has had. Setting the title brings one in, but there is no telling when, so
// the request is repeated until it works.
void come_to_front(int attempts = FOCUS_ATTEMPTS) {
    if (!device || !device->windowHandle() || QApplication::activeWindow() || attempts == 0) return;
    device->windowHandle()->setTitle(device->windowTitle());
    SetForegroundWindow(&device->main_window);
    QTimer::singleShot(FOCUS_RETRY_MILLISECONDS, device,
                       [attempts] { come_to_front(attempts - 1); });
}

}  // namespace

bool claim_instance_name(const QString& name) {
    const QString scope = registry_folder() + '\n' + qEnvironmentVariable("DISPLAY") + '\n' + name;
    socket_name =
        "brindlefox-" + QCryptographicHash::hash(scope.toUtf8(), QCryptographicHash::Sha1).toHex();

    // An abstract socket is claimed in one step, and is gone with its process however that ends.
    auto* server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    QObject::connect(server, &QLocalServer::newConnection, [server] {
        while (QLocalSocket* caller = server->nextPendingConnection()) caller->deleteLater();
        come_to_front();
    });
    return server->listen(socket_name) ||
           server->serverError() != QAbstractSocket::AddressInUseError;
}

void raise_other_instance() {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(socket_name);
    socket.waitForConnected(CONNECT_MILLISECONDS);
}
