// The Open dialog in Japanese: the size, type and date columns show every entry whole.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <sys/stat.h>

#include "platform/qt/QtDesktopStart.h"
#include "tests/app/EditorFixture.h"

namespace mirelo::test {
namespace {

// Opens the File Open dialog on a folder of three entries, compares the text in its visible
// columns after the first with the column widths, and then compares the whole header with the
// viewport. The callback is handed to WhenModal before OnFileOpen, because it has to run while the
// dialog is up and ends by rejecting it. Its findings leave through locals captured by reference,
// which are judged once OnFileOpen has returned.
TEST(FileDialogSize, TheOpenDialogsColumnsAreNotCut) {
    ASSERT_TRUE(InstallQtTranslation());
    CEditorFixture f;
    ASSERT_TRUE(f.Start());
    std::string strFolder = f.m_dir.File("sounds");
    ASSERT_EQ(mkdir(strFolder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((strFolder + "/a folder").c_str(), 0755), 0);
    // Two channels of 16 bits take 4 bytes a frame, so 30 seconds at 44100 Hz give 5,292,000 bytes
    // of samples and a longer size text than the 10-byte file.
    WriteFile(strFolder + "/long recording of the morning choir.wav",
              PcmWave(2, 44100, 16, Bytes(4 * 44100 * 30, 0)));
    WriteFile(strFolder + "/b.WAV", PcmWave(1, 8000, 8, Bytes(10, 0x80)));

    std::vector<std::string> aCut;
    int nHeader = 0;
    int nViewport = 0;
    // A failed ASSERT in the callback leaves only the callback, so this flag proves that the
    // measuring reached its end.
    bool bChecked = false;
    WhenModal([&](QWidget* pModal) {
        auto* pDialog = qobject_cast<QFileDialog*>(pModal);
        ASSERT_NE(pDialog, nullptr);
        pDialog->setDirectory(QString::fromStdString(strFolder));
        auto* pTree = pDialog->findChild<QTreeView*>("treeView");
        auto* pModel = pDialog->findChild<QFileSystemModel*>();
        ASSERT_NE(pTree, nullptr);
        QModelIndex root = pModel->index(QString::fromStdString(strFolder));
        // The folder is listed in the background.
        for (int i = 0; i < 200 && pModel->rowCount(root) < 3; ++i) {
            QTest::qWait(20);
        }
        QTest::qWait(100);
        ASSERT_EQ(pModel->rowCount(root), 3);
        const QFontMetrics metrics = pTree->fontMetrics();
        // Column 0 holds the name, which may be shortened, so the check starts at 1.
        for (int nColumn = 1; nColumn < pTree->header()->count(); ++nColumn) {
            if (pTree->header()->isSectionHidden(nColumn)) {
                continue;
            }
            int nWidth = pTree->header()->sectionSize(nColumn);
            for (int nRow = 0; nRow < pModel->rowCount(root); ++nRow) {
                QString strText = pModel->index(nRow, nColumn, root).data().toString();
                if (metrics.horizontalAdvance(strText) > nWidth) {
                    aCut.push_back(strText.toStdString());
                }
            }
        }
        nHeader = pTree->header()->length();
        nViewport = pTree->viewport()->width();
        bChecked = true;
        pDialog->reject();
    });
    f.m_app.OnFileOpen();
    ASSERT_TRUE(bChecked);
    // The message is evaluated only on failure, so front() is not called on an empty vector.
    EXPECT_TRUE(aCut.empty()) << aCut.front();
    EXPECT_LE(nHeader, nViewport);
}

} // namespace
} // namespace mirelo::test
