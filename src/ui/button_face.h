#pragma once

class QWidget;

// Gives the window, and its frames, labels, check boxes and option buttons,
// the system's button-face background and the text colour that goes with it;
// every other control keeps its colours.
void ApplyButtonFaceColours(QWidget &window);

// The designed look: the same surfaces in white, with black text.
void applyWhiteBackground(QWidget &window);
