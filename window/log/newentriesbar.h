#pragma once

#include <QToolButton>

// The small bar at the bottom of the chat log that says how many entries came while the log
// did not follow its end ("12 new entries"); a click on it follows again. It stands over the
// log's last line, in the middle, and is hidden while there is nothing to say.
class NewEntriesBar : public QToolButton
{
    Q_OBJECT

public:
    explicit NewEntriesBar(QWidget *parent);

    // How many came; 0 hides the bar.
    void setCount(int count);
    int count() const { return m_count; }
    // Puts the bar at the bottom of this rectangle of its parent.
    void placeIn(const QRect &area);

protected:
    void changeEvent(QEvent *event) override;

private:
    void takeHighlight();

    int m_count = 0;
    bool m_taking = false;
    QRect m_area;
};
