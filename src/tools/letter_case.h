#pragma once

#include <QString>
#include <QStringView>

namespace lexiweave {

// Full Unicode case mapping without a language (ß becomes SS, İ becomes i
// and a combining dot), in time linear in the text: Qt's own toUpper
// rewrites the whole text for every character that grows. Lower case turns a
// capital sigma that ends a word into ς.
QString upperCase(QStringView text);
QString lowerCase(QStringView text);

} // namespace lexiweave
