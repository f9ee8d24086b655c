#include "platform/desktop/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/desktop/device.h"
#include "platform/desktop/user_folders.h"
#include "platform/window.h"

namespace {

constexpr int CONNECT_MILLISECONDS = 2000;

QString socket_name;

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
        if (device) SetForegroundWindow(&device->main_window);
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
