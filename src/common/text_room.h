#pragma once

#include <QByteArray>
#include <QString>

// Makes room for `size` code units in `text` at once, so that writing up to
// that much never copies what is already written; pages never written cost
// no memory, so a bound above the final size is fine. Large rooms ask the
// system for huge pages where it offers them on request: a result of many
// megabytes then takes hundreds of times fewer page faults.
void reserveText(QString &text, qsizetype size);

// The same for `size` bytes.
void reserveBytes(QByteArray &bytes, qsizetype size);
