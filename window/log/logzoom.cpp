#include "log/logzoom.h"

#include "windowsettings.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QWheelEvent>
#include <cmath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One notch of a common mouse wheel.
constexpr int notch = 120;

} // namespace

LogZoom::LogZoom(QWidget &box, WindowSettings &settings)
    : QObject(&box), m_box(box), m_settings(settings), m_base(QApplication::font(&box))
{
    setObjectName(u"logZoom"_s);
    const QString saved = m_settings.logFont();
    QFont chosen;
    if (!saved.isEmpty() && chosen.fromString(saved))
        m_base = chosen;
    m_steps = m_settings.zoom();
    // A step kept from another font that would now go past the bounds is held at them.
    m_steps = std::clamp(m_steps, smallestPoints - basePoints(), largestPoints - basePoints());
    watch(box);
    apply();
}

void LogZoom::watch(QWidget &box)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(&box))
        area->viewport()->installEventFilter(this);
    else
        box.installEventFilter(this);
}

void LogZoom::addBox(QWidget &box)
{
    m_others.removeAll(nullptr);
    m_others << &box;
    box.setFont(m_box.font());
    watch(box);
}

void LogZoom::setBaseFont(const QFont &font)
{
    m_base = font;
    m_settings.setLogFont(font.toString());
    // The new font's actual size is the size the user picked.
    m_steps = 0;
    m_settings.setZoom(0);
    apply();
}

void LogZoom::chooseFont(QWidget *parent)
{
    auto *dialog = new QFontDialog(m_base, parent);
    dialog->setObjectName(u"logFontDialog"_s);
    dialog->setWindowTitle(tr("Font of the Log"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFontDialog::fontSelected, this, &LogZoom::setBaseFont);
    dialog->open();
}

int LogZoom::basePoints() const
{
    if (m_base.pointSize() > 0)
        return m_base.pointSize();
    // A font given in pixels: the points it comes to on this screen.
    return std::max(1, int(std::lround(QFontInfo(m_base).pointSizeF())));
}

int LogZoom::pointSize() const
{
    return basePoints() + m_steps;
}

void LogZoom::setSteps(int steps)
{
    steps = std::clamp(steps, smallestPoints - basePoints(), largestPoints - basePoints());
    if (steps == m_steps)
        return;
    m_steps = steps;
    m_settings.setZoom(steps);
    apply();
}

void LogZoom::apply()
{
    QFont font = m_base;
    font.setPointSize(pointSize());
    m_box.setFont(font);
    for (QWidget *other : std::as_const(m_others)) {
        if (other)
            other->setFont(font);
    }
    emit changed();
}

bool LogZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A touchpad turns in small amounts: a step once they add up to a notch.
            m_wheel += wheel->angleDelta().y();
            while (m_wheel >= notch) {
                m_wheel -= notch;
                zoomIn();
            }
            while (m_wheel <= -notch) {
                m_wheel += notch;
                zoomOut();
            }
            wheel->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
