#pragma once

// QScintilla's accessible object for a box counts the characters from the
// start of the text up to the text cursor on every update of the view, and
// Qt makes that object on the box's first accessibility event whether or not
// assistive technology listens: most of a second for each paint of a 200 MB
// text with the cursor at its end. While none listens, a text box's
// accessible object is a stand-in that counts only when asked; once
// assistive technology comes on, the stand-ins go and QScintilla's own take
// their place. Installed once, by the first text box.
void installTextBoxAccessible();
