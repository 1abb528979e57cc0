/*
 * Reads and writes one per-user value through a short-lived QSettings, whose destructor flushes
 * any change.
 */
#include "common/settings.h"

#include <QSettings>

namespace lexiweave {

static const QString operationKey = QStringLiteral("Operation");

static QSettings settingsStore()
{
    // QSettings cannot be copied, so it is built directly in the return.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarnwick"),
                     QStringLiteral("Lexiweave Software"));
}

QString readStoredOperation()
{
    return settingsStore().value(operationKey, QStringLiteral("0")).toString();
}

void storeOperation(int index)
{
    settingsStore().setValue(operationKey, QString::number(index));
}

} // namespace lexiweave
