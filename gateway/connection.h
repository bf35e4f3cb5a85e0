#pragma once

#include <QString>

class Winsock;

// Opens a TCP connection to host and port (port as text, such as "6112"), closing the socket
// first if it is not closed. Returns at once; the outcome arrives as the socket's events.
void ConnectSocket(Winsock &sock, const QString &host, const QString &port);

// Sends the login message: 0x03, 0x04, the name, CR LF, the password, CR LF, in one send.
// Does nothing on a closed socket.
void SendLogin(Winsock &sock, const QString &name, const QString &password);

void CloseSocket(Winsock &sock);
