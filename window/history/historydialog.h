#pragma once

#include <QDialog>

class HistorySettings;
class QCheckBox;
class QRadioButton;
class QSpinBox;

// Settings > History: whether the history is kept (on by default), for how long (for ever, or
// a number of days), and Clear History…, which asks first. OK keeps the choices; Clear
// History clears at once, once the user has said yes, and says so with cleared().
class HistoryDialog : public QDialog
{
    Q_OBJECT

public:
    HistoryDialog(HistorySettings &settings, QWidget *parent = nullptr);

    // Asks whether to clear the whole history; true for yes. Tests answer it themselves.
    virtual bool confirmClear();

signals:
    void clearRequested();

private:
    void keep();

    HistorySettings &m_settings;
    QCheckBox *m_keep;
    QRadioButton *m_forEver;
    QRadioButton *m_forDays;
    QSpinBox *m_days;
};
