#pragma once

class QWidget;

namespace tavolin {

// Draws the frames of the group boxes standing on a window in the look the program's style gives
// them, as a few plain fills. Fusion draws each frame as a picture stretched over the whole box, which
// made the frames a tenth of painting a window of several boxes. Under any other style the style's own
// drawing stays.
void drawFramesPlainly(QWidget* window);

}  // namespace tavolin
