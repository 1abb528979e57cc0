#pragma once

#include <QComboBox>

// A drop-down list that assistive technology announces by its accessible
// name (the caption of its frame), with the selected entry as its value.
// Qt's own interface on Linux gives the selected entry as the name, so a
// screen reader never says what the list is for.
class SelectorBox : public QComboBox
{
    Q_OBJECT

public:
    explicit SelectorBox(QWidget *parent);
};
