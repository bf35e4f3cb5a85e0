/*
 * Turns a text field and filter controls into one SearchQuery, hands it to the results model and
 * shows the rows in a tree with a count below. Typed text waits in a single-shot timer, while the
 * kind and the check boxes search at once; both ways end in search(). The model answers through
 * pageCame or unreadable, which write the count line. An activated row, or Enter in the field,
 * leads to showInContext(), which makes the viewer when first needed.
 */
#include "history/historysearchwindow.h"

#include "history/historycontext.h"
#include "history/historyresults.h"
#include "history/historysearcher.h"
#include "history/hitdelegate.h"
#include "history/searchquery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

using namespace Qt::StringLiterals;

HistorySearchWindow::HistorySearchWindow(const QString &path, QWidget *parent)
    : QWidget(parent, Qt::Window), m_searcher(new HistorySearcher(path, this)),
      m_results(new HistoryResults(*m_searcher, this)), m_path(path)
{
    setObjectName(u"historySearch"_s);
    setWindowTitle(tr("Search History — Quorrel"));

    m_field = new QLineEdit(this);
    m_field->setObjectName(u"txtSearchHistory"_s);
    m_field->setPlaceholderText(tr("Words, prefix*, \"a phrase\", -left out"));
    m_field->setAccessibleName(tr("Search the history"));
    m_field->setClearButtonEnabled(true);
    m_error = new QLabel(this);
    m_error->setObjectName(u"lblSearchError"_s);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setVisible(false);

    m_who = new QLineEdit(this);
    m_who->setObjectName(u"txtSearchWho"_s);
    m_who->setPlaceholderText(tr("Who"));
    m_who->setAccessibleName(tr("Who said it"));
    m_where = new QLineEdit(this);
    m_where->setObjectName(u"txtSearchWhere"_s);
    m_where->setPlaceholderText(tr("Channel or whisper partner"));
    m_where->setAccessibleName(tr("Channel or whisper partner"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(u"cboSearchKind"_s);
    m_kind->setAccessibleName(tr("Kind"));
    // The data 0 stands for no filter: query() then leaves the field's own kind: as it was parsed.
    m_kind->addItem(tr("Any kind"), 0U);
    m_kind->addItem(tr("Talk"), unsigned(SearchQuery::Talk));
    m_kind->addItem(tr("Whispers"), unsigned(SearchQuery::Whisper));
    m_kind->addItem(tr("Emotes"), unsigned(SearchQuery::Emote));
    m_kind->addItem(tr("Mentions of me"), unsigned(SearchQuery::Mention));
    m_kind->addItem(tr("The gateway's own"), unsigned(SearchQuery::Gateway));
    const QDate today = QDate::currentDate();
    m_fromOn = new QCheckBox(tr("&From"), this);
    m_fromOn->setObjectName(u"chkSearchFrom"_s);
    m_from = new QDateEdit(today.addMonths(-1), this);
    m_from->setObjectName(u"dateSearchFrom"_s);
    m_from->setAccessibleName(tr("From this day"));
    m_toOn = new QCheckBox(tr("&To"), this);
    m_toOn->setObjectName(u"chkSearchTo"_s);
    m_to = new QDateEdit(today, this);
    m_to->setObjectName(u"dateSearchTo"_s);
    m_to->setAccessibleName(tr("To this day"));
    for (QDateEdit *date : {m_from, m_to}) {
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
        date->setCalendarPopup(true);
        // The boxes start unticked and toggled is emitted only on a change, so the first state is
        // set here by hand.
        date->setEnabled(false);
    }
    connect(m_fromOn, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(m_toOn, &QCheckBox::toggled, m_to, &QWidget::setEnabled);

    m_list = new QTreeView(this);
    m_list->setObjectName(u"lstSearchResults"_s);
    m_list->setAccessibleName(tr("Entries found, the newest first"));
    m_list->setRootIsDecorated(false);
    // Lets the view measure one row for all of them, which holds as long as each entry is shown as
    // one line.
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setModel(m_results);
    // For this column alone: the hits are offsets into its text and would mark the wrong letters
    // in another.
    m_list->setItemDelegateForColumn(HistoryResults::Text, new HitDelegate(m_list));
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->setColumnWidth(HistoryResults::When, 150);
    m_list->setColumnWidth(HistoryResults::Conversation, 110);
    m_list->setColumnWidth(HistoryResults::Sender, 90);
    m_count = new QLabel(this);
    m_count->setObjectName(u"lblSearchCount"_s);

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_field, 0, 0, 1, 6);
    grid->addWidget(m_error, 1, 0, 1, 6);
    grid->addWidget(m_who, 2, 0);
    grid->addWidget(m_where, 2, 1);
    grid->addWidget(m_kind, 2, 2);
    auto *dates = new QHBoxLayout;
    dates->addWidget(m_fromOn);
    dates->addWidget(m_from);
    dates->addWidget(m_toOn);
    dates->addWidget(m_to);
    grid->addLayout(dates, 2, 3, 1, 3);
    grid->addWidget(m_list, 3, 0, 1, 6);
    grid->addWidget(m_count, 4, 0, 1, 6);
    resize(760, 480);

    // Each change starts the timer afresh, so five letters typed 100 ms apart make one search, 150
    // ms after the last.
    m_typing = new QTimer(this);
    m_typing->setSingleShot(true);
    m_typing->setInterval(typingPauseMsec);
    connect(m_typing, &QTimer::timeout, this, &HistorySearchWindow::search);
    const auto later = [this] { m_typing->start(); };
    connect(m_field, &QLineEdit::textChanged, this, later);
    connect(m_who, &QLineEdit::textChanged, this, later);
    connect(m_where, &QLineEdit::textChanged, this, later);
    // A kind is picked in one step, so it need not wait. Connected only after the box was filled,
    // since the first item added changes the current index and would start a search.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &HistorySearchWindow::search);
    for (QCheckBox *box : {m_fromOn, m_toOn})
        connect(box, &QCheckBox::toggled, this, &HistorySearchWindow::search);
    // A date changes several times while it is typed or stepped through, so it waits like the text
    // fields.
    for (QDateEdit *date : {m_from, m_to})
        connect(date, &QDateEdit::dateChanged, this, later);

    connect(m_results, &HistoryResults::pageCame, this, &HistorySearchWindow::showCount);
    // Takes the place of the "Searching…" that search() left in the count line.
    connect(m_results, &HistoryResults::unreadable, this, [this](const QString &problem) {
        m_count->setText(tr("The history cannot be read: %1").arg(problem));
    });
    connect(m_list, &QTreeView::activated, this,
            [this](const QModelIndex &index) { showInContext(index.row()); });
    // The filter sees Enter and Down before the field handles them itself.
    m_field->installEventFilter(this);
}

HistorySearchWindow::~HistorySearchWindow() = default;

void HistorySearchWindow::open()
{
    show();
    raise();
    activateWindow();
    m_field->setFocus(Qt::OtherFocusReason);
    // With the earlier query selected, typing replaces it, yet it stays if the user only wants to
    // look again.
    m_field->selectAll();
}

// Parses the field first and then overwrites what a control sets, so with "from:ann" in the field
// and "bob" in the Who box the query asks for bob. An empty or unticked control leaves the field's
// filter alone.
SearchQuery HistorySearchWindow::query() const
{
    SearchQuery query = SearchQuery::parse(m_field->text());
    // Returned before the controls are applied, with its error intact for search() to show.
    if (!query.isValid())
        return query;
    if (!m_who->text().trimmed().isEmpty())
        query.from = m_who->text().trimmed();
    if (!m_where->text().trimmed().isEmpty())
        query.channel = m_where->text().trimmed();
    if (const unsigned kind = m_kind->currentData().toUInt(); kind != 0)
        query.kinds = kind;
    if (m_fromOn->isChecked())
        query.since = m_from->date().startOfDay().toMSecsSinceEpoch();
    // The To day counts in full: the 10th gives the start of the 11th less one millisecond,
    // 23:59:59.999 local time. Going by the next day's start also holds on days of 23 or 25 hours.
    if (m_toOn->isChecked())
        query.until = m_to->date().addDays(1).startOfDay().toMSecsSinceEpoch() - 1;
    return query;
}

void HistorySearchWindow::search()
{
    // Called directly, as by Enter or a check box, this would otherwise be followed by the same
    // search again when the timer ran out.
    m_typing->stop();
    const SearchQuery asked = query();
    // What the index cannot read is the field's to say, in a line of its own.
    m_error->setText(asked.error());
    m_error->setVisible(!asked.isValid());
    // Handed over even when invalid or empty, as that is what clears the rows of the previous
    // query.
    m_results->setQuery(asked);
    if (!asked.isValid() || asked.isEmpty())
        m_count->clear();
    else
        m_count->setText(tr("Searching…"));
}

// The count is of all rows so far: a full first page of 100 with more to come reads "The newest
// 100 found", and the number grows with each page.
void HistorySearchWindow::showCount(int rows, bool more)
{
    if (rows == 0)
        m_count->setText(tr("Nothing found"));
    else if (more)
        m_count->setText(tr("The newest %n found; more as you scroll", nullptr, rows));
    else
        m_count->setText(tr("%n found", nullptr, rows));
    // Gives Enter in the field a result to open. Only when no row is current, so that a further
    // page does not throw the user back to the top.
    if (rows > 0 && !m_list->currentIndex().isValid())
        m_list->setCurrentIndex(m_results->index(0, 0));
}

void HistorySearchWindow::showInContext(int row)
{
    // An invalid index has row -1, so Enter with no current result ends here.
    if (row < 0 || row >= m_results->rowCount())
        return;
    if (!m_context)
        m_context = new HistoryContext(m_path, this);
    // When the entry cannot be shown, the viewer is neither opened nor brought to the front.
    if (!m_context->showEntry(m_results->entryAt(row).id))
        return;
    m_context->show();
    m_context->raise();
    m_context->activateWindow();
}

// Enter in the field shows the current result, Down goes to the list.
bool HistorySearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // While the timer runs, the rows still belong to the text before the last change, so
            // Enter searches instead of opening one of them.
            if (m_typing->isActive())
                search();
            else
                showInContext(m_list->currentIndex().row());
            return true;
        }
        // Without rows the key goes on to the field as usual.
        if (key->key() == Qt::Key_Down && m_results->rowCount() > 0) {
            m_list->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
