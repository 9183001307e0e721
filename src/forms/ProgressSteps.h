#pragma once

#include <QtGlobal>
#include <functional>

class QProgressBar;

namespace tavolin {

// A progress bar moved by a command that works without the event loop. A step is painted at once, as
// a plain progress bar paints it, when a screen frame has passed since the command started the bar or
// since a step was last painted at once; a step sooner than that waits for the next paint (a later
// step, or the end of the command). The eye sees every step of a command that takes its time; one
// that is over within a frame or two no longer stops to paint the bar, and the window behind it, for
// each step.

// Sets the bar to 0 of `maximum` as the command starts (painted with the next paint).
void startProgress(QProgressBar* bar, int maximum);
// Sets the bar to `value`; a null bar is left alone.
void showProgress(QProgressBar* bar, int value);

// The clock steps are timed by, in milliseconds that only go forward; tests give their own, and an empty
// function gives back the workstation's steady clock.
void setProgressClock(std::function<qint64()> clock);

}  // namespace tavolin
