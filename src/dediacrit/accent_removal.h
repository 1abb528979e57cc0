#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace lexiweave {

// The text with the accents taken off its letters: each letter loses the
// non-spacing marks of its canonical decomposition, loose non-spacing marks
// go (variation selectors stay), and the stroked or barred Latin letters lose
// their stroke. Ligatures and ß stay; everything without an accent is left
// exactly as it was, lone surrogates and NULs included (except a lone high
// surrogate that loses its marks right before a low surrogate: it becomes
// U+FFFD instead of pairing with it).
QString removeAccents(QStringView text);

// The same result in parts, in order: a large text is worked on in parts
// side by side, each cut just after a line feed.
std::vector<QString> removeAccentsInParts(QStringView text);

// The text as the converter program receives it, through a UTF-8 file that
// has no form for a lone surrogate: each becomes U+FFFD, which marks where
// one was where a question mark would pass for real text.
QString withLoneSurrogatesReplaced(QString text);

} // namespace lexiweave
