#pragma once

#include <QKeyCombination>
#include <QStringView>

#include <span>

// The main window's keys. A key with a button runs exactly that button's
// steps; the one without opens the manual. The manual and the tooltips name
// them from here.
struct WindowKey
{
    QKeyCombination key;
    const char *buttonName; // nullptr: the manual
    QStringView command;    // the button's caption, or what the key does
};

std::span<const WindowKey> windowKeys();
