#pragma once

#include <QDialog>

// The modal dialog in which the user types or pastes a second text.
class Form2 : public QDialog
{
    Q_OBJECT

public:
    explicit Form2(QWidget *parent = nullptr);
};
