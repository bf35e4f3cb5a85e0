// Figure 4's floor: a bare QMainWindow with the widgets and menu of the real window, shown.

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorrel"));
    auto *client = new QWidget(&window);
    window.setCentralWidget(client);
    auto *log = new QPlainTextEdit(client);
    log->setGeometry(8, 8, 393, 201);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setUndoRedoEnabled(false);
    auto *entry = new QLineEdit(client);
    entry->setGeometry(8, 216, 313, 21);
    auto *send = new QPushButton(QStringLiteral("Send"), client);
    send->setGeometry(328, 216, 73, 25);
    send->setDefault(true);
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Connect"));
    file->addAction(QStringLiteral("&Account…"));
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"));
    window.resize(408, 248 + window.menuBar()->sizeHint().height());
    log->setFocus();
    window.show();
    return app.exec();
}
