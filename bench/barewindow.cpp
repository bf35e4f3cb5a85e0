// Figure 4's floor: a bare QMainWindow with the parts of the real window, shown: its widgets,
// its menus with their entries and shortcuts, a status line under them, and its icon, set from
// the same four pictures once the first frame is shown, as the real window sets it; the user
// list and the find bar are there but hidden, as they start in the real window.

#include "afterfirstframe.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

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

    const auto choice = [](QMenu *menu, const QString &text, bool on) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(on);
        return action;
    };
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Connect"));
    file->addAction(QStringLiteral("&Account…"));
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu *view = window.menuBar()->addMenu(QStringLiteral("&View"));
    choice(view, QStringLiteral("&Users"), false);
    choice(view, QStringLiteral("&Timestamps"), false);
    choice(view, QStringLiteral("&Colours"), true);
    view->addSeparator();
    view->addAction(QStringLiteral("&Find…"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QMenu *settings = window.menuBar()->addMenu(QStringLiteral("&Settings"));
    choice(settings, QStringLiteral("Keep a &log file"), false);
    choice(settings, QStringLiteral("&Alert on a whisper or my name"), true);
    choice(settings, QStringLiteral("&Notifications"), true);
    choice(settings, QStringLiteral("Show the &Message in Notifications"), true);
    settings->addAction(QStringLiteral("&Ignored Users…"));

    auto *users = new QWidget(client);
    auto *column = new QVBoxLayout(users);
    column->addWidget(new QLabel(QStringLiteral("0 users")));
    column->addWidget(new QListView);
    users->hide();
    auto *find = new QWidget(client);
    auto *row = new QHBoxLayout(find);
    row->addWidget(new QLineEdit);
    for (int k = 0; k < 3; ++k)
        row->addWidget(new QToolButton);
    row->addWidget(new QLabel);
    find->hide();

    window.statusBar()->addWidget(new QLabel(QStringLiteral("Not connected")), 1);
    window.resize(408, 248 + window.menuBar()->sizeHint().height() +
                           window.statusBar()->sizeHint().height());
    log->setFocus();
    window.show();
    new AfterFirstFrame(window.windowHandle(), [&window] {
        QIcon icon;
        for (int size : {16, 32, 48, 64})
            icon.addFile(QStringLiteral(":/icons/%1x%1/quorrel.png").arg(size), QSize(size, size));
        window.setWindowIcon(icon);
    });
    return app.exec();
}
