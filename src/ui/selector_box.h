#pragma once

#include <QComboBox>

// A drop-down list as screen readers expect one: Qt's own accessible
// interface names it after its current entry on Linux and labels it with the
// frame it sits in ("Manipulation Options, Sort Text Lines, combo box"). Its
// list of entries carries the caption as its name, and keeps the current
// entry selected while it is closed, so that the entry is marked selected
// there too.
class SelectorBox : public QComboBox
{
    Q_OBJECT

public:
    SelectorBox(QWidget *parent, const QString &caption);

private:
    void selectCurrentInList();
};
