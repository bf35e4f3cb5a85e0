/*
 * Lets the user choose whether and how long the history is kept, and ask for it to be cleared. The
 * controls are filled from the settings once, in the constructor, and written back by keep() on OK
 * alone, so Cancel leaves the settings as they were. Clearing is apart from this: it only emits a
 * signal after a yes, for the owner to act on, and the dialog stays open.
 */
#include "history/historydialog.h"

#include "history/historysettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HistoryDialog::HistoryDialog(HistorySettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(u"historyDialog"_s);
    setWindowTitle(tr("History — Quorrel"));
    m_keep = new QCheckBox(tr("&Keep the history: every entry the log shows, to search later and "
                              "to see again at the next start"),
                           this);
    m_keep->setObjectName(u"chkKeepHistory"_s);
    m_keep->setChecked(settings.keeps());
    m_forEver = new QRadioButton(tr("Keep it for &ever"), this);
    m_forEver->setObjectName(u"optForEver"_s);
    m_forDays = new QRadioButton(tr("Keep it &for"), this);
    m_forDays->setObjectName(u"optForDays"_s);
    m_days = new QSpinBox(this);
    m_days->setObjectName(u"spnDays"_s);
    // The range comes before the value, since a spin box cuts a value down to its current range,
    // which ends at 99 by default.
    m_days->setRange(1, HistorySettings::mostDays);
    m_days->setSuffix(tr(" days"));
    m_days->setAccessibleName(tr("Days to keep the history"));
    const int days = settings.days();
    // Zero days stands for keeping without end. The box then shows 30, disabled, as a first offer;
    // with 7 stored it shows 7 and "Keep it for" is chosen.
    m_days->setValue(days > 0 ? days : 30);
    (days > 0 ? m_forDays : m_forEver)->setChecked(true);
    // Set by hand because the connection below is made after the choice and so misses its
    // toggled().
    m_days->setEnabled(days > 0);
    connect(m_forDays, &QRadioButton::toggled, m_days, &QWidget::setEnabled);
    auto *clear = new QPushButton(tr("&Clear History…"), this);
    clear->setObjectName(u"cmdClearHistory"_s);
    connect(clear, &QPushButton::clicked, this, [this] {
        if (confirmClear())
            emit clearRequested();
    });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The settings are written before accept() announces the result, so whoever reacts to it
        // reads the new values.
        keep();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_keep);
    layout->addWidget(m_forEver);
    auto *forDays = new QHBoxLayout;
    forDays->addWidget(m_forDays);
    forDays->addWidget(m_days);
    forDays->addStretch();
    layout->addLayout(forDays);
    auto *note = new QLabel(tr("Older entries go at each start and once a day."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(clear, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
}

// No is the default button, and anything but Yes, closing the box included, counts as no.
bool HistoryDialog::confirmClear()
{
    return QMessageBox::question(this, tr("Clear History — Quorrel"),
                                 tr("Remove every entry of the history? This cannot be undone; "
                                    "the log files stay as they are."),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

// The number of days is stored even when the history is switched off, so the choice is there when
// it is switched on again.
void HistoryDialog::keep()
{
    m_settings.setKeeps(m_keep->isChecked());
    m_settings.setDays(m_forDays->isChecked() ? m_days->value() : 0);
}
