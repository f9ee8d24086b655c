#include "platform/desktop/single_instance.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWindow>

#include "platform/desktop/device.h"
#include "platform/desktop/user_folders.h"
#include "platform/window.h"

namespace {

constexpr int CONNECT_MILLISECONDS = 2000;

QString socket_name;

void come_to_front() {
    if (!device || !device->windowHandle()) return;
    // X ignores a request for the focus that is dated before the focus last moved, and Qt dates it
    // by the last event it has had. Setting the title brings one in.
    device->windowHandle()->setTitle(device->windowTitle());
    QGuiApplication::sync();
    SetForegroundWindow(&device->main_window);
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
