#include "ignorelist.h"
#include "names/ignoredusersdialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The dialog of the ignored users on its own: it takes names off the list and follows the list
// while it is open.
class TestIgnoredUsersDialog : public QObject
{
    Q_OBJECT

private slots:
    void dialogRemovesEachName();
    void dialogFollowsTheList();
};

namespace {

QStringList shown(const QListWidget &list)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        names << list.item(row)->text();
    return names;
}

} // namespace

// Remove takes the selected name off, and the one after it is ready for the next Remove; the
// Delete key in the list does the same; with no one left, the dialog says so.
void TestIgnoredUsersDialog::dialogRemovesEachName()
{
    IgnoreList list;
    list.load({u"zoe"_s, u"Bob"_s, u"carol"_s});
    IgnoredUsersDialog dialog(list);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), u"Ignored Users"_s);
    QCOMPARE(shown(*dialog.lstIgnored), (QStringList{u"Bob"_s, u"carol"_s, u"zoe"_s}));
    QVERIFY(!dialog.cmdRemove->isEnabled());
    QVERIFY(dialog.lblEmpty->isHidden());

    const QRect carol = dialog.lstIgnored->visualItemRect(dialog.lstIgnored->item(1));
    QTest::mouseClick(dialog.lstIgnored->viewport(), Qt::LeftButton, {}, carol.center());
    QVERIFY(dialog.cmdRemove->isEnabled());
    QTest::mouseClick(dialog.cmdRemove, Qt::LeftButton);
    QCOMPARE(list.names(), (QStringList{u"Bob"_s, u"zoe"_s}));
    QCOMPARE(shown(*dialog.lstIgnored), list.names());
    QCOMPARE(dialog.lstIgnored->currentItem()->text(), u"zoe"_s);

    QTest::mouseClick(dialog.cmdRemove, Qt::LeftButton);
    QCOMPARE(list.names(), QStringList{u"Bob"_s});
    dialog.lstIgnored->setFocus();
    dialog.lstIgnored->setCurrentRow(0);
    QTest::keyClick(dialog.lstIgnored, Qt::Key_Delete);
    QVERIFY(list.isEmpty());
    QCOMPARE(dialog.lstIgnored->count(), 0);
    QVERIFY(!dialog.cmdRemove->isEnabled());
    QVERIFY(dialog.lblEmpty->isVisible());
}

// A name ignored, or no longer, elsewhere while the dialog is open shows there at once; several
// selected names go with one Remove.
void TestIgnoredUsersDialog::dialogFollowsTheList()
{
    IgnoreList list;
    IgnoredUsersDialog dialog(list);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.lblEmpty->isVisible());

    list.add(u"zoe"_s);
    list.add(u"amy"_s);
    list.add(u"Max"_s);
    QCOMPARE(shown(*dialog.lstIgnored), (QStringList{u"amy"_s, u"Max"_s, u"zoe"_s}));
    QVERIFY(dialog.lblEmpty->isHidden());

    dialog.lstIgnored->item(0)->setSelected(true);
    dialog.lstIgnored->item(2)->setSelected(true);
    dialog.cmdRemove->click();
    QCOMPARE(list.names(), QStringList{u"Max"_s});
    QCOMPARE(shown(*dialog.lstIgnored), list.names());
}

QTEST_MAIN(TestIgnoredUsersDialog)
#include "tst_ignoredusersdialog.moc"
