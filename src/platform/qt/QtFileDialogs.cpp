#include "platform/qt/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

namespace mirelo {

namespace {

constexpr int kMinWidth = 760;
constexpr int kMinHeight = 460;

void FitColumns(QFileDialog& dialog, QTreeView& tree) {
    for (int i = 1; i < tree.header()->count(); ++i) {
        tree.resizeColumnToContents(i);
    }
    // The dialog grows by what the view lacks (keeping room for a vertical scroll bar that a
    // longer folder brings), never shrinks under the user's hand.
    int nScrollBar = tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int nLacking = tree.header()->length() + nScrollBar - tree.viewport()->width();
    if (nLacking > 0) {
        dialog.resize(dialog.width() + nLacking, dialog.height());
    }
}

} // namespace

void FitFileDialog(QFileDialog& dialog) {
    dialog.resize(dialog.sizeHint().expandedTo(QSize(kMinWidth, kMinHeight)));
    auto* pTree = dialog.findChild<QTreeView*>("treeView");
    auto* pModel = dialog.findChild<QFileSystemModel*>();
    if (pTree == nullptr || pModel == nullptr) {
        return;
    }
    QObject::connect(pModel, &QFileSystemModel::directoryLoaded, &dialog,
                     [&dialog, pTree] { FitColumns(dialog, *pTree); });
}

} // namespace mirelo
