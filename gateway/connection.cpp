/*
 * Drives a caller's Winsock through connect, login and close without keeping state of its own: the
 * socket's State() decides whether an old connection is closed first and whether a login is sent.
 */
#include "connection.h"

#include "winsock.h"

void ConnectSocket(Winsock &sock, const QString &host, const QString &port)
{
    if (sock.State() != Winsock::sckClosed)
        sock.Close();
    sock.setRemoteHost(host);
    sock.setRemotePort(port);
    sock.setProtocol(Winsock::sckTCPProtocol);
    sock.Connect();
}

void SendLogin(Winsock &sock, const QString &name, const QString &password)
{
    if (sock.State() == Winsock::sckClosed)
        return;
    QString login;
    // 6 is the two lead characters plus two CR LF pairs.
    login.reserve(name.size() + password.size() + 6);
    login += QChar(3);
    login += QChar(4);
    login += name;
    login += u"\r\n";
    login += password;
    login += u"\r\n";
    sock.SendData(login);
}

void CloseSocket(Winsock &sock)
{
    sock.Close();
}
