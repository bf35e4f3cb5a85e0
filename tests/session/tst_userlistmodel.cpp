#include "userlistmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Who is in the channel, the list on its own, filled as the receive path reports who is here,
// joined and left: its order without regard to case, and each user's product.
class TestUserListModel : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void indexOnlyOfARowThere_data();
    void indexOnlyOfARowThere();
};

namespace {

QStringList namesOf(const QAbstractItemModel &model, int role = UserListModel::NameRole)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data(role).toString();
    return names;
}

// Users as the receive path reports them: "+name product" is here or joined, "-name" left,
// "#channel" a channel joined, "*" the connection closed.
void apply(UserListModel &model, const QStringList &steps)
{
    for (const QString &step : steps) {
        const QString rest = step.mid(1);
        switch (step[0].unicode()) {
        case u'+':
            model.add(rest.section(u' ', 0, 0), rest.section(u' ', 1));
            break;
        case u'-':
            model.remove(rest);
            break;
        default:
            model.clear();
            break;
        }
    }
}

} // namespace

void TestUserListModel::order_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("products");

    QTest::newRow("without regard to case")
        << QStringList{u"+zoe [CHAT]"_s, u"+Bob [CHAT]"_s, u"+alice [SEXP]"_s, u"+Carl [CHAT]"_s}
        << QStringList{u"alice"_s, u"Bob"_s, u"Carl"_s, u"zoe"_s}
        << QStringList{u"[SEXP]"_s, u"[CHAT]"_s, u"[CHAT]"_s, u"[CHAT]"_s};
    // Names that differ only in case are different users, in an order of their own.
    QTest::newRow("same name, other case")
        << QStringList{u"+bob a"_s, u"+BOB b"_s, u"+Bob c"_s, u"+bob d"_s}
        << QStringList{u"BOB"_s, u"Bob"_s, u"bob"_s} << QStringList{u"b"_s, u"c"_s, u"d"_s};
    QTest::newRow("beyond ASCII") << QStringList{u"+Ölaf x"_s, u"+émile x"_s, u"+Zed x"_s,
                                                 u"+ölga x"_s}
                                  << QStringList{u"Zed"_s, u"émile"_s, u"Ölaf"_s, u"ölga"_s}
                                  << QStringList{u"x"_s, u"x"_s, u"x"_s, u"x"_s};
    QTest::newRow("leave, and a leave of nobody")
        << QStringList{u"+a x"_s, u"+b y"_s, u"+c z"_s, u"-b"_s, u"-B"_s, u"-nobody"_s}
        << QStringList{u"a"_s, u"c"_s} << QStringList{u"x"_s, u"z"_s};
    QTest::newRow("emptied, then filled again")
        << QStringList{u"+a x"_s, u"+b y"_s, u"*"_s, u"+c z"_s} << QStringList{u"c"_s}
        << QStringList{u"z"_s};

    // Enough users that an arrival of them is merged in at once: some already there, some
    // twice in the arrival, one leaving and coming back.
    const auto u = [](int i) { return u"u%1"_s.arg(i, 2, 10, QChar(u'0')); };
    QStringList steps{u"+u10 old"_s, u"+U25 old"_s, u"+u99 old"_s};
    for (int i = 60; i > 0; --i)
        steps << u"+"_s + u(i) + u" new"_s;
    steps << u"+u30 newer"_s << u"-u40"_s << u"+u40 back"_s << u"+u41 newer"_s << u"-u99"_s;
    QStringList names, products;
    for (int i = 1; i <= 60; ++i) {
        if (i == 25)
            names << u"U25"_s, products << u"old"_s;
        names << u(i);
        products << (i == 30 || i == 41 ? u"newer"_s : i == 40 ? u"back"_s : u"new"_s);
    }
    QTest::newRow("many at once") << steps << names << products;
}

void TestUserListModel::order()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, names);
    QFETCH(QStringList, products);

    // Line by line, and as one arrival in which the users who are here wait to be put in place.
    for (bool oneArrival : {false, true}) {
        UserListModel model;
        // Qt's own checks of a model, at every change: indexes, rows, signals in pairs.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy counts(&model, &UserListModel::countChanged);
        if (oneArrival)
            model.beginUpdate();
        apply(model, steps);
        if (oneArrival)
            model.endUpdate();
        QCOMPARE(namesOf(model), names);
        QCOMPARE(namesOf(model, UserListModel::ProductRole), products);
        QCOMPARE(model.count(), names.size());
        QCOMPARE(counts.constLast().at(0).toInt(), names.size());
        for (qsizetype row = 0; row < names.size(); ++row)
            QCOMPARE(model.rowOf(names[row]), row);
    }
}

void TestUserListModel::indexOnlyOfARowThere_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("underAParent");
    QTest::addColumn<bool>("valid");

    QTest::newRow("the first row") << 0 << 0 << false << true;
    QTest::newRow("the last row") << 2 << 0 << false << true;
    QTest::newRow("one past the last") << 3 << 0 << false << false;
    QTest::newRow("before the first") << -1 << 0 << false << false;
    QTest::newRow("a second column") << 0 << 1 << false << false;
    QTest::newRow("a column before the first") << 0 << -1 << false << false;
    QTest::newRow("below one of its rows: the list has no tree") << 0 << 0 << true << false;
}

// An index names a row the list has, in its one column at the top, and nothing else: a view
// that asks past the end gets an invalid index, never one that reads past the rows.
void TestUserListModel::indexOnlyOfARowThere()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, underAParent);
    QFETCH(bool, valid);

    UserListModel model;
    apply(model, {u"+a x"_s, u"+b y"_s, u"+c z"_s});
    const QModelIndex parent = underAParent ? model.index(0, 0) : QModelIndex();
    const QModelIndex index = model.index(row, column, parent);
    QCOMPARE(index.isValid(), valid);
    if (valid) {
        QCOMPARE(index.model(), &model);
        QCOMPARE(index.row(), row);
        QCOMPARE(index.data(UserListModel::NameRole).toString(), QString(QChar(u'a' + row)));
    }
}

QTEST_GUILESS_MAIN(TestUserListModel)
#include "tst_userlistmodel.moc"
