#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace lexiweave {

// The compact form in which sort holds and spills its lines: each UTF-16
// code unit on its own in the bytes UTF-8 gives a character of that value
// (one byte below 0x80, two below 0x800, else three; a surrogate, paired or
// not, three of its own). Bytes compared one by one then order lines as
// their code units do, and a text without surrogates is its UTF-8 as it
// stands: about the size of the input, for most texts, where UTF-16 is
// twice that.

// Appends the form of `units` to `bytes`; true when they hold a surrogate.
bool appendOrderKeepingBytes(QByteArray &bytes, QStringView units);

// Appends a line in that form as UTF-8, its surrogate pairs made one
// character and a lone surrogate as the output writes one (the byte that was
// not UTF-8 that it stands for, else U+FFFD, counted). Bytes
// without surrogates are UTF-8 as they are.
void appendAsUtf8(QByteArray &utf8, QByteArrayView line);
// Appends a line in that form as the code units it holds.
void appendAsUnits(QString &units, QByteArrayView line);

// The order of lines in that form: true when `left` comes first.
bool bytesBefore(QByteArrayView left, QByteArrayView right);

} // namespace lexiweave
