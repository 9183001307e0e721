#pragma once

class QProgressBar;

namespace tavolin {

// Moves a progress bar while a command works without the event loop. A bar shows each step at once,
// as a plain progress bar does, unless it was painted less than a screen frame ago: then the step
// waits for the next paint (a later step, or the end of the command). The eye sees every step of a
// command that takes its time; one that is over in a few frames no longer paints the bar for each.
void showProgress(QProgressBar* bar, int value);

}  // namespace tavolin
