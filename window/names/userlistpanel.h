#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QListView;
class UserListModel;

// The list of users beside the log: how many there are, and their names. A double click on a
// name, or Enter on it, asks to whisper to that user; a right-click on it asks for the menu on
// that name.
class UserListPanel : public QWidget
{
    Q_OBJECT

public:
    explicit UserListPanel(UserListModel *model, QWidget *parent = nullptr);

    QLabel *lblUsers;
    QListView *lstUsers;

signals:
    // The name exactly as the gateway sent it.
    void whisperRequested(const QString &name);
    // At this point of the screen.
    void nameMenuRequested(const QString &name, const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCount(int count);
    void request(const QModelIndex &index);
};

// What the entry line holds after a whisper to name is asked for, given what it holds now:
// "/w NAME " alone in place of a command that went out and is kept there untouched (see
// EntryKeys::commandKept); in place of a whisper command to another name at the start ("/w",
// "/whisper", "/m" or "/msg", in any case), with the text after it kept; and otherwise in
// front of what was typed.
QString whisperLine(const QString &name, const QString &typed, bool commandKept = false);
