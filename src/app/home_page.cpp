/*
 * Draws a fraction at start-up and, for one value in a hundred, hands the address to the URL
 * opener.
 */
#include "app/home_page.h"

#include <QDesktopServices>
#include <QRandomGenerator>
#include <QTime>

HomePageServices HomePageServices::desktop()
{
    return {[] {
                // Seeded from the seconds since midnight, as the draw always was.
                QRandomGenerator generator(quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000));
                return generator.generateDouble();
            },
            [](const QUrl &address) { QDesktopServices::openUrl(address); }};
}

void MaybeOpenHomePage(const HomePageServices &services, const QString &address)
{
    // Maps the fraction to 1 to 100: 0.5 gives 51, and 0.065 gives the 7 that opens the page.
    const int n = int(services.drawFraction() * 100) + 1;
    if (n != 7 || address.isEmpty())
        return;
    services.openUrl(QUrl(address));
}
