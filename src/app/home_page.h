#pragma once

#include <QUrl>

#include <functional>

// What the start-up needs to open the maker's home page now and then; tests
// replace both parts so that no browser is ever started.
struct HomePageServices
{
    std::function<double()> drawFraction;            // 0 <= r < 1
    std::function<void(const QUrl &address)> openUrl; // the desktop's URL opener

    static HomePageServices desktop();
};

// One start in a hundred opens the home page address (none when it is empty).
void MaybeOpenHomePage(const HomePageServices &services, const QString &address);
