#include "frmbot.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Where QSettings keeps the account.
    QCoreApplication::setOrganizationName(QStringLiteral("Quorrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorrel"));

    frmBot window;
    window.show();
    return app.exec();
}
