#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class WindowSettings;

// The log's font and how far it is zoomed: the font the user chose (the system's until then),
// made larger or smaller in steps of one point, between smallestPoints and largestPoints. Ctrl
// with the wheel over the log zooms as View > Zoom In and Zoom Out do. The font and the steps
// are kept in the window's settings for the next start. Only the log's text changes size: the
// window's layout, and so its smallest size, stay as they are.
class LogZoom : public QObject
{
    Q_OBJECT

public:
    static constexpr int smallestPoints = 6;
    static constexpr int largestPoints = 72;

    // The box's font is set from now on; settings outlives this.
    LogZoom(QWidget &box, WindowSettings &settings);
    // Another log's box (a whisper partner's tab) has the same font, and zooms the same way,
    // for as long as it lives.
    void addBox(QWidget &box);

    // The font chosen for the log, at its actual size.
    QFont baseFont() const { return m_base; }
    void setBaseFont(const QFont &font);
    // Steps in (above 0) or out (below) from the actual size.
    int steps() const { return m_steps; }
    // The size the log's text is shown in now, in points.
    int pointSize() const;

    // Opens the font dialog on parent, without waiting for it: the font picked there becomes
    // the log's.
    void chooseFont(QWidget *parent);

    void zoomIn() { setSteps(m_steps + 1); }
    void zoomOut() { setSteps(m_steps - 1); }
    void actualSize() { setSteps(0); }

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSteps(int steps);
    void apply();
    int basePoints() const;

    void watch(QWidget &box);

    QWidget &m_box;
    QList<QPointer<QWidget>> m_others;
    WindowSettings &m_settings;
    QFont m_base;
    int m_steps = 0;
    // The wheel's turn not yet made into a step, in eighths of a degree.
    int m_wheel = 0;
};
