#pragma once

#include "app/home_page.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdlib>
#include <cstdio>

namespace lexiweave {

// What the windows of a test get at start-up: a draw that never opens the
// home page, and an opener that would fail the test if it were ever called.
HomePageServices noHomePage();

// The named control; a missing one is a mistake in the test, so it stops there.
template<typename Widget>
Widget *child(const QObject &parent, const char *name)
{
    auto *widget = parent.findChild<Widget *>(QLatin1StringView(name));
    if (!widget) {
        std::fprintf(stderr, "no control named %s\n", name);
        std::abort();
    }
    return widget;
}

// A fresh application folder of the test's own for the windows, in place of
// the program's folder, so tests can put skins and pointer pictures there.
QString newApplicationFolder();

// Puts a file into that folder, making its folders.
void writeInFolder(const QString &folder, const QString &name, const QByteArray &bytes);

} // namespace lexiweave
