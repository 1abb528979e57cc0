#pragma once

#include "common/error_report.h"

#include <QString>

class QWidget;

// A modal message with an OK button, no icon and the application title.
void showMessage(QWidget *parent, const QString &text);

// The modal "Application Error" message with the warning icon.
void showErrorReportBox(QWidget *parent, const lexiweave::ErrorReport &report);

// Message texts use CR LF and lone CRs as line breaks; labels want LF.
QString messageDisplayText(const QString &text);
