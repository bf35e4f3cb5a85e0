/*
 * Shows the ignored names and takes the selected ones off the list, from the button or the Delete
 * key. A removal goes to the IgnoreList alone; its changed signal then makes showList fill the
 * widget again.
 */
#include "names/ignoredusersdialog.h"

#include "ignorelist.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

IgnoredUsersDialog::IgnoredUsersDialog(IgnoreList &list, QWidget *parent)
    : QDialog(parent), m_list(list)
{
    setWindowTitle(tr("Ignored Users"));
    lstIgnored = new QListWidget(this);
    lstIgnored->setObjectName(u"lstIgnored"_s);
    lstIgnored->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstIgnored->installEventFilter(this);
    cmdRemove = new QPushButton(tr("&Remove"), this);
    cmdRemove->setObjectName(u"cmdRemove"_s);
    // Buttons in a dialog are auto-default, so Enter could otherwise press Remove.
    cmdRemove->setAutoDefault(false);
    lblEmpty = new QLabel(tr("No one is ignored. To ignore a user, right-click their name."), this);
    lblEmpty->setObjectName(u"lblEmpty"_s);
    lblEmpty->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto *grid = new QGridLayout(this);
    // The list spans two rows and the second takes the stretch, which keeps Remove at the top
    // beside it.
    grid->addWidget(lstIgnored, 0, 0, 2, 1);
    grid->addWidget(cmdRemove, 0, 1);
    grid->setRowStretch(1, 1);
    grid->addWidget(lblEmpty, 2, 0, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 2);

    connect(cmdRemove, &QPushButton::clicked, this, &IgnoredUsersDialog::removeSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lstIgnored, &QListWidget::itemSelectionChanged, this,
            [this] { cmdRemove->setEnabled(!lstIgnored->selectedItems().isEmpty()); });
    connect(&m_list, &IgnoreList::changed, this, &IgnoredUsersDialog::showList);
    showList();
}

void IgnoredUsersDialog::showList()
{
    // Read before clear, which resets it. With the last of three names removed, row 2 becomes
    // min(2, 1), the new last row.
    const int row = lstIgnored->currentRow();
    lstIgnored->clear();
    lstIgnored->addItems(m_list.names());
    lblEmpty->setVisible(m_list.isEmpty());
    // After a removal the next name is ready for the next one.
    if (lstIgnored->count() > 0 && row >= 0)
        lstIgnored->setCurrentRow(std::min(row, lstIgnored->count() - 1));
    // Set here too because the first fill selects nothing, so no selection signal would disable
    // the button.
    cmdRemove->setEnabled(!lstIgnored->selectedItems().isEmpty());
}

void IgnoredUsersDialog::removeSelected()
{
    // The names are copied first: a removal that emits changed runs showList, which deletes the
    // items.
    QStringList names;
    for (const QListWidgetItem *item : lstIgnored->selectedItems())
        names << item->text();
    for (const QString &name : names)
        m_list.remove(name);
}

bool IgnoredUsersDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstIgnored && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // The key is consumed even when nothing is selected.
        removeSelected();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
