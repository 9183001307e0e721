#include "forms/ProgressSteps.h"

#include <QElapsedTimer>
#include <QProgressBar>

namespace tavolin {

namespace {
// A screen frame at 60 Hz.
constexpr qint64 FrameMs = 16;
// When the bar was started or last painted a step at once, in the clock's milliseconds.
const char* const PaintedAt = "tavolinProgressPaintedAt";

qint64 steady() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

std::function<qint64()>& clock() {
    static std::function<qint64()> chosen;
    return chosen;
}

qint64 now() {
    return clock() ? clock()() : steady();
}

// Sets the value without the paint a progress bar makes at once: with its updates off it leaves the
// paint to the next pass of events, which turning them on again asks for.
void setQuietly(QProgressBar* bar, int value) {
    const bool updates = bar->updatesEnabled();
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(updates);
}
}  // namespace

void setProgressClock(std::function<qint64()> chosen) {
    clock() = std::move(chosen);
}

void startProgress(QProgressBar* bar, int maximum) {
    if (!bar)
        return;
    bar->setMaximum(maximum);
    setQuietly(bar, bar->minimum());
    bar->setProperty(PaintedAt, now());
}

void showProgress(QProgressBar* bar, int value) {
    if (!bar)
        return;
    const QVariant painted = bar->property(PaintedAt);
    if (painted.isValid() && now() - painted.toLongLong() < FrameMs && bar->isVisible()) {
        setQuietly(bar, value);
        return;
    }
    bar->setValue(value);  // painted at once where it is shown
    bar->setProperty(PaintedAt, now());
}

}  // namespace tavolin
