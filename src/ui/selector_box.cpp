#include "ui/selector_box.h"

#include <QAbstractItemView>

SelectorBox::SelectorBox(QWidget *parent, const QString &caption) : QComboBox(parent)
{
    // Where the platform reads the name rather than a label (Windows, macOS).
    setAccessibleName(caption);
    view()->setAccessibleName(caption);
    connect(this, &QComboBox::currentIndexChanged, this, &SelectorBox::selectCurrentInList);
}

void SelectorBox::selectCurrentInList()
{
    // Qt selects the entry in the list only when the list opens.
    view()->selectionModel()->setCurrentIndex(model()->index(currentIndex(), modelColumn(), rootModelIndex()),
                                              QItemSelectionModel::ClearAndSelect);
}
