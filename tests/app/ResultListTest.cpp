// What the user does with the results list: open the folder of a row's output (double-click or
// context menu), see the row in hand and its whole paths, and widen the columns.
#include <QDesktopServices>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "GuiTestSupport.h"
#include "app/CTavikConverterDlg.h"
#include "app/PathElideDelegate.h"

// Stands in for the desktop's file manager.
class FolderOpener : public QObject {
    Q_OBJECT
  public:
    FolderOpener() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;
  public slots:
    void Open(const QUrl& url) { opened << url; }
};

class ResultListTest : public QObject {
    Q_OBJECT
  private slots:
    void rowWithAnOutputOpensItsFolder() {
        MessageBoxRecorder boxes;
        QTemporaryDir temp;
        const QDir folder(temp.path());
        CTavikConverterDlg dialog;
        dialog.ConvertList()->addItems(
            {WriteFile(folder, "a.log", "sens,,12345678,1,2,3\r\n"), folder.filePath("gone.log")});
        dialog.UpdateControlStates();
        QVERIFY(ShowAndActivate(dialog));
        dialog.OnStart();
        QVERIFY(QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 60000));
        QCOMPARE(dialog.ResultList()->topLevelItemCount(), 2);
        QTreeWidgetItem* converted = dialog.ResultList()->topLevelItem(0);
        QTreeWidgetItem* failed = dialog.ResultList()->topLevelItem(1);

        FolderOpener opener;
        // The context menu's item is there for every row, disabled without an output.
        for (QTreeWidgetItem* row : {converted, failed}) {
            const auto menu = dialog.Results().RowMenu(row);
            QCOMPARE(menu->actions().size(), 2);
            QAction* open = menu->actions()[0];
            QCOMPARE(open->text(), QString("フォルダを開く"));
            QCOMPARE(open->isEnabled(), row == converted);
            open->trigger();
        }
        QCOMPARE(opener.opened, QList<QUrl>({QUrl::fromLocalFile(temp.path())}));
        // The failed row's tooltip tells why, as the box did.
        QCOMPARE(boxes.shown.size(), size_t(1));
        QVERIFY2(failed->toolTip(2).endsWith("\n" + boxes.shown[0].text),
                 qPrintable(failed->toolTip(2)));

        // A double-click does the same.
        QWidget* viewport = dialog.ResultList()->viewport();
        for (QTreeWidgetItem* row : {converted, failed}) {
            const QPoint middle = dialog.ResultList()->visualItemRect(row).center();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, middle);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, middle);
        }
        QCOMPARE(opener.opened, QList<QUrl>(2, QUrl::fromLocalFile(temp.path())));
    }

    // Without a program that opens folders (no URL handler, nothing on the PATH), the
    // double-click tells the user instead of doing nothing.
    void withoutAFolderOpenerTheUserIsTold() {
        MessageBoxRecorder boxes;
        QTemporaryDir temp;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", temp.path().toLocal8Bit());
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        const QDir folder(temp.path());
        CTavikConverterDlg dialog;
        QVERIFY(ShowAndActivate(dialog));
        dialog.Results().AppendRow({"○", "a.log", WriteFile(folder, "a.dat", "")}, "/a.log");
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("IDC_%1").arg(IDC_RESULT_LIST));
        QVERIFY(list != nullptr);
        const QPoint middle = list->visualItemRect(list->topLevelItem(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, middle);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, middle);
        QCOMPARE(boxes.shown.size(), size_t(1));
        QVERIFY2(boxes.shown[0].text.contains(temp.path()), qPrintable(boxes.shown[0].text));
        QVERIFY(boxes.shown[0].icon == MessageIcon::Error);
    }

    // The row of the file in hand is scrolled into view (the progress window may cover the
    // list), and its path cells tell both whole paths as a tooltip.
    void rowInHandIsInViewWithItsPathsAsTooltip() {
        QTemporaryDir temp;
        const QDir folder(temp.path());
        const QString source = WriteFile(folder, "a.log", "sens,,12345678,1,2,3\r\n");
        CTavikConverterDlg dialog;
        QVERIFY(ShowAndActivate(dialog));
        for (int row = 0; row < 40; ++row) {
            dialog.Results().AppendRow({"○", "earlier.log", "/earlier.dat"}, "/earlier.log");
        }
        dialog.ResultList()->scrollToTop();
        dialog.ConvertList()->addItem(source);
        dialog.UpdateControlStates();
        dialog.OnStart();
        QVERIFY(QTest::qWaitFor([&] { return !dialog.IsRunning(); }, 60000));
        QTreeWidgetItem* row = dialog.ResultList()->topLevelItem(40);
        QVERIFY(dialog.ResultList()->viewport()->rect().contains(
            dialog.ResultList()->visualItemRect(row)));
        const QString tip = "変換元：" + source + "\n変換先：" + folder.filePath("a.dat");
        QCOMPARE(row->toolTip(1), tip);
        QCOMPARE(row->toolTip(2), tip);
    }

    // A destination cell narrower than its path keeps the file name whole (a "_001" suffix
    // included) and shortens the folder in the middle; a cell narrower than the name keeps
    // the name's end.
    void narrowPathCellsKeepTheFileName() {
        CTavikConverterDlg dialog;
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("IDC_%1").arg(IDC_RESULT_LIST));
        QVERIFY(qobject_cast<PathElideDelegate*>(list->itemDelegateForColumn(2)) != nullptr);
        const QFontMetrics metrics = list->fontMetrics();
        const QString name = "加速度_記録_001.csv";
        const QString path = "/tmp/工場A_ライン3_2024-06-12/" + name;
        const int full = metrics.horizontalAdvance(path);
        QCOMPARE(PathElideDelegate::ElidedPath(path, metrics, full), path);
        for (int width : {full - 1, metrics.horizontalAdvance("/tmp/…/" + name),
                          metrics.horizontalAdvance("…/" + name)}) {
            const QString shown = PathElideDelegate::ElidedPath(path, metrics, width);
            QVERIFY2(shown.endsWith("…/" + name) &&
                         shown.startsWith(path.left(shown.size() - name.size() - 2)),
                     qPrintable(shown));
            QVERIFY(metrics.horizontalAdvance(shown) <= width);
        }
        const QString end =
            PathElideDelegate::ElidedPath(path, metrics, metrics.horizontalAdvance("…_001.csv"));
        QVERIFY2(end.startsWith("…") && end.endsWith("_001.csv"), qPrintable(end));
    }

    void columnsKeepTheirWidthsButCanBeWidened() {
        CTavikConverterDlg dialog;
        QVERIFY(ShowAndActivate(dialog));
        QHeaderView* header = dialog.ResultList()->header();
        const int before = header->sectionSize(2);
        for (int column = 0; column < header->count(); ++column) {
            QCOMPARE(header->sectionResizeMode(column), QHeaderView::Interactive);
        }
        // Drag the destination column's right edge outwards.
        const int edge = header->sectionViewportPosition(2) + before - 1;
        const int y = header->height() / 2;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + 150, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 150, y));
        QVERIFY2(header->sectionSize(2) > before,
                 qPrintable(QString::number(header->sectionSize(2))));
        // A column wider than the list is reached by scrolling sideways.
        header->resizeSection(2, dialog.ResultList()->width() * 2);
        QCoreApplication::processEvents();
        QVERIFY(dialog.ResultList()->horizontalScrollBar()->maximum() > 0);
    }
};

QTEST_MAIN(ResultListTest)
#include "ResultListTest.moc"
