#pragma once

#include <QString>

// The user's manual as one HTML page: the window's parts, every tool with
// its questions and an example, the keys, and where the settings are
// stored. The help window shows it; the build installs it beside the
// package's other documents.
QString userManualHtml();
