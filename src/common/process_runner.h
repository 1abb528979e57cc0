#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What RunAndWait returns, without any message, when the program cannot be
// started at all: the start failure's number (QProcess::FailedToStart, 0) plus
// hexadecimal 80040000 taken as a signed 32-bit number.
inline constexpr int RunAndWaitStartFailed = -2147221504;

// The window-show command actually used: 0 (hidden) to 6 (minimised without
// focus) as given; missing, negative or above 6 gives 6.
int normalisedWindowStyle(std::optional<int> windowStyle);

// Starts `program` directly (never through a shell) with `arguments` and
// `workingFolder` as its working directory, then waits for it to end without
// a time limit. Every 100 ms it lets pending events run, so the window stays
// usable; every pass, the last included, sleeps 100 ms. Returns the program's
// exit code (after a crash, the number Qt reports: the signal on Unix).
// `windowStyle` is passed to Windows as the started program's window-show
// command; other platforms have no such command and ignore it.
int RunAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
               std::optional<int> windowStyle = std::nullopt);
