#include "dialogs/multiline_dialog.h"

// Not built yet.
Form2::Form2(QWidget *parent) : QDialog(parent)
{
}
