#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "convert/RunFlags.h"

class CConvertListBox;
class CExcelConvDlg;
class CProgressDlg;
class CVantrelConvDlg;
class QAbstractButton;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The main window: the conversion list with Add and Remove, the format tabs with their pages,
// the output folder settings, Start and Exit, the results list, and the hidden progress window.
class CTavikConverterDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CTavikConverterDlg(QWidget* parent = nullptr);
    ~CTavikConverterDlg() override;

    // Runs the window modally; returns once it is closed and a run still going has ended.
    int DoModal();

    // The enable rule of the buttons and output controls, and its output part alone.
    void UpdateControlStates();
    void UpdateOutputControlStates();

    // Window menu commands: IDM_ABOUTBOX opens the About box, SC_CLOSE closes the window.
    void OnSysCommand(unsigned command);

    void OnAdd();
    void OnDropFiles(const QStringList& paths);
    void OnRemove();
    void OnConvertListSelChange();
    void OnOutputModeClicked();
    void OnBrowse();
    // Command 1021, the progress window's abort button: asks a running job to stop.
    void OnAbort();

    // True when a conversion may start into the chosen folder: it is given and exists or has
    // been created; otherwise the user has been told why.
    bool PrepareOutputFolder();

    // Widens the conversion list's horizontal extent for an entry about to be added.
    void UpdateListExtent(const QString& text);

    template <typename T = QWidget>
    T* Control(int id) const {
        return qobject_cast<T*>(m_controls.value(id));
    }

    CConvertListBox* m_ConvertList;
    QTreeWidget* m_ResultList;
    QTabWidget* m_FormatTab;
    CExcelConvDlg* m_CsvPage;
    CVantrelConvDlg* m_VantrelPage;
    CProgressDlg* m_pProgressDlg = nullptr;
    int m_nFilterIndex = 0;
    RunFlags m_flags;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void OnInitDialog();
    void InsertResultColumns();
    bool IsChecked(int id) const;
    bool IsRunning() const;

    QIcon m_hIcon;
    QHash<int, QWidget*> m_controls;
    QMenu* m_pSystemMenu = nullptr;
};
