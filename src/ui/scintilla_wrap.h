#pragma once

class QsciScintilla;

// True while Scintilla is still wrapping, in the background, lines it has
// not laid out yet. Scintilla has no call that says so: this looks at
// QScintilla's own editor object, which only the QScintilla versions it was
// checked against are known to build that way. With any other version it
// says true, so the box always acts as though lines were still unwrapped:
// never slow, only its background wrap starts again more often.
bool backgroundWrapPending(QsciScintilla &box);
