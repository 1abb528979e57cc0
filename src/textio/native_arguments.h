#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lexiweave {

// Arguments as text that keeps every byte the shell passed. Valid UTF-8 is
// decoded; every other byte B becomes the lone surrogate U+DC00 + B, which
// no UTF-8 text can hold, so a file name that is not UTF-8 reaches the
// system unchanged.
QStringList argumentsFrom(int argc, const char *const *argv);

// The bytes an argument came as: the name the system knows the file by.
QByteArray nativeName(const QString &argument);

// An argument fit to show: each byte that was not UTF-8 as \xHH.
QString shownName(const QString &argument);

// An argument used as text (a prompt's answer): each byte that was not
// UTF-8 becomes the replacement character.
QString answerText(QString argument);

} // namespace lexiweave
