#include "closegently.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

void closeGently(QTcpSocket *socket, std::chrono::milliseconds linger)
{
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    // Qt has no half close: the write side is shut on the descriptor once Qt has written all.
    const auto shutWrites = [socket] {
        if (socket->bytesToWrite() == 0)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    };
    const auto dropInput = [socket] { socket->skip(socket->bytesAvailable()); };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, shutWrites);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, dropInput);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(linger, socket, &QObject::deleteLater);
    dropInput();
    socket->flush();
    shutWrites();
}
