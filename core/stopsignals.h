#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (systemctl stop, a log-out), SIGINT (Ctrl+C) and SIGHUP (a closed terminal) end the
// core as a stop asked for by a window does: raised as stopAsked on the event loop, never
// inside the signal handler, which only writes one byte to a pipe of its own.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    void stopAsked(const QString &signalName);

private:
    QSocketNotifier *m_notifier = nullptr;
};
