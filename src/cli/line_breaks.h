#pragma once

#include <QString>

// How the command line writes the line breaks of its output.
enum class LineBreakStyle { Lf, CrLf };

// The style of a text's first line break: CR LF for CR LF or a lone CR, LF
// for LF or when the text has no break at all.
LineBreakStyle lineBreakStyleOf(QStringView text);

// LF, CR LF and a lone CR each become CR LF, as the window's input box
// counts them; every other character stays. The text is returned as it is
// (not copied) when it already has nothing else.
QString withCrLfBreaks(QString text);

// Every CR LF becomes LF, in place.
void crLfToLf(QString &text);
