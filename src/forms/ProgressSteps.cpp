#include "forms/ProgressSteps.h"

#include <QElapsedTimer>
#include <QProgressBar>

namespace tavolin {

namespace {
// A screen frame at 60 Hz.
constexpr qint64 FrameMs = 16;
const char* const PaintedAt = "tavolinProgressPaintedAt";

qint64 now() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
}  // namespace

void showProgress(QProgressBar* bar, int value) {
    if (!bar)
        return;
    const QVariant painted = bar->property(PaintedAt);
    const qint64 at = now();
    if (!painted.isValid() || at - painted.toLongLong() >= FrameMs || !bar->isVisible()) {
        bar->setValue(value);  // painted at once if shown
        bar->setProperty(PaintedAt, now());
        return;
    }
    // Without updates the bar leaves its paint to the next pass of events; enabling them again asks
    // for that paint.
    const bool updates = bar->updatesEnabled();
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(updates);
}

}  // namespace tavolin
