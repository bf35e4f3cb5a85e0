#pragma once

#include <QDialog>

class IgnoreList;
class QLabel;
class QListWidget;
class QPushButton;

// Lists the ignored users and lets the user stop ignoring each: Remove (or Delete in the list)
// takes the selected names off the list at once, with no OK to press. It follows the list
// while it is open, so a name ignored from a menu meanwhile shows up.
class IgnoredUsersDialog : public QDialog
{
    Q_OBJECT

public:
    explicit IgnoredUsersDialog(IgnoreList &list, QWidget *parent = nullptr);

    QListWidget *lstIgnored;
    QPushButton *cmdRemove;
    QLabel *lblEmpty; // shown while no one is ignored

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showList();
    void removeSelected();

    IgnoreList &m_list;
};
