#pragma once

#include <chrono>

class QTcpSocket;

// Closes a connection once the lines written to it have gone out, and takes the socket over.
// Closing a socket with bytes from the client still unread resets the connection, and the
// reset can take the last lines away from the client before it reads them; so the gateway's
// side is shut first, whatever the client still sends is read and dropped, and the socket goes
// when the client closes too, or after linger at the latest.
void closeGently(QTcpSocket *socket, std::chrono::milliseconds linger = std::chrono::seconds(2));
