#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "common/utf8_decoding.h"

// The bytes of an editing box hold its text as UTF-8, except that a lone
// surrogate keeps a three-byte form of its own (ED A0..BF xx), which strict
// UTF-8 would replace: every UTF-16 text goes in and comes out unchanged.
QByteArray toBoxBytes(QStringView text);

// Bytes that are no character (a surrogate form cut by a deletion) come back
// as U+FFFD, one for each byte.
QString fromBoxBytes(QByteArrayView bytes, lexiweave::ReadBreaks breaks);

// Where the three bytes of a lone surrogate that byte `at` belongs to start,
// or -1 when that byte is no part of one.
qsizetype loneSurrogateStart(QByteArrayView bytes, qsizetype at);
