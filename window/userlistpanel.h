#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QListView;
class UserListModel;

// The list of users beside the log: how many there are, and their names. A double click on a
// name, or Enter on it, asks to whisper to that user.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCount(int count);
    void request(const QModelIndex &index);
};

// The entry line's text with a whisper to name in front: "/w NAME " and what was typed, in
// place of a whisper's own "/w OTHER " if the text begins with one.
QString whisperLine(const QString &name, const QString &typed);
