#pragma once

#include <cstdint>
#include <functional>

#include "app/CTabPageDlg.h"
#include "formats/CsvOptions.h"

enum class SplitChoice;
class QAbstractButton;
class QLineEdit;

// The CSV options page: the time column's style and the row limit at which each file's output
// is split. It validates its values at Start and answers the CSV job's questions at job start.
class CExcelConvDlg : public CTabPageDlg {
    Q_OBJECT
  public:
    // isRunning tells whether a conversion is under way, which disables every option.
    explicit CExcelConvDlg(std::function<bool()> isRunning, QWidget* parent = nullptr);

    // Saving (true) reads and checks the controls into the members and tells the user why it
    // refuses; loading (false) puts the members into the controls.
    bool UpdateData(bool saveAndValidate);

    // The enable rule. A conversion job has it queued on the window thread each time it has set
    // or cleared the converting flag.
    Q_INVOKABLE void UpdateControlStates();

    // 0 means no split.
    std::uint32_t GetRowLimit() const;
    CsvTimeStyle GetTimeStyle() const;
    // Both, as a CSV run takes them.
    CsvOptions GetCsvOptions() const { return {GetRowLimit(), GetTimeStyle()}; }

  private:
    // The values last saved from the controls.
    int m_nSplitRows = 1024;
    bool m_bSplitFile = false;

    bool DoDataExchange(bool saveAndValidate);
    bool IsChecked(int id) const;
    SplitChoice GetSplitChoice() const;
    void FailOnRowsEdit(bool selectText);

    std::function<bool()> m_isRunning;
};
