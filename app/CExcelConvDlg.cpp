/*
 * Moves the CSV split settings between controls and members, and turns them into the row limit and
 * time style of a run. The split box and row count are held in members that UpdateData(true)
 * refreshes, while the radio buttons are read straight from the controls. UpdateData(true)
 * therefore has to succeed before a run asks for its options. What to refuse, question or enable
 * is decided by CheckCsvPage and CsvEnableRule; the page only shows the outcome.
 */
#include "app/CExcelConvDlg.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "app/MessageBox.h"
#include "app/UiText.h"
#include "dialog/CsvPageRules.h"
#include "dialog/EnableRule.h"
#include "res/Dialogs.h"

CExcelConvDlg::CExcelConvDlg(std::function<bool()> isRunning, QWidget* parent)
    : CTabPageDlg(CsvPage, parent), m_isRunning(std::move(isRunning)) {
    OnInitDialog();
    // setChecked does not emit clicked, so code that sets these buttons has to call
    // UpdateControlStates itself.
    for (int id : {IDC_SPLIT_FILE, IDC_SPLIT_65536, IDC_SPLIT_1048576, IDC_SPLIT_GIVEN}) {
        connect(Control<QAbstractButton>(id), &QAbstractButton::clicked, this,
                &CExcelConvDlg::UpdateControlStates);
    }
    // Shows the member defaults, 1024 rows and no split. The enable rule waits for the owner's
    // call, since m_isRunning may need objects the owner has yet to create.
    UpdateData(false);
}

bool CExcelConvDlg::IsChecked(int id) const {
    return Control<QAbstractButton>(id)->isChecked();
}

void CExcelConvDlg::FailOnRowsEdit(bool selectText) {
    QLineEdit* edit = Control<QLineEdit>(IDC_SPLIT_ROWS);
    edit->setFocus();
    if (selectText) {
        edit->selectAll();
    }
}

bool CExcelConvDlg::DoDataExchange(bool saveAndValidate) {
    QLineEdit* rowsEdit = Control<QLineEdit>(IDC_SPLIT_ROWS);
    QAbstractButton* splitBox = Control<QAbstractButton>(IDC_SPLIT_FILE);
    if (!saveAndValidate) {
        rowsEdit->setText(QString::number(m_nSplitRows));
        splitBox->setChecked(m_bSplitFile);
        return true;
    }

    const CsvPageCheck check =
        CheckCsvPage(rowsEdit->text().trimmed().toStdString(), GetSplitChoice());
    if (check.outcome == CsvPageCheck::Outcome::Refused && check.selectText) {
        // Not an integer: the members keep their values.
        ShowMessageBox(this, UiText(check.message), MessageIcon::Warning, MessageButtons::Ok);
        FailOnRowsEdit(true);
        return false;
    }
    // From here on the values are kept even when the result is false: a count that is refused or
    // declined below still replaces m_nSplitRows.
    m_nSplitRows = check.rows;
    m_bSplitFile = splitBox->isChecked();
    if (check.outcome == CsvPageCheck::Outcome::Refused) {
        ShowMessageBox(this, UiText(check.message), MessageIcon::Warning, MessageButtons::Ok);
        FailOnRowsEdit(false);
        return false;
    }
    if (check.outcome == CsvPageCheck::Outcome::AskBeforeAccept &&
        ShowMessageBox(this, UiText(check.message), MessageIcon::Question, MessageButtons::YesNo) !=
            MessageResult::Yes) {
        FailOnRowsEdit(false);
        return false;
    }
    return true;
}

bool CExcelConvDlg::UpdateData(bool saveAndValidate) {
    return DoDataExchange(saveAndValidate);
}

void CExcelConvDlg::UpdateControlStates() {
    const CsvControlStates states =
        CsvEnableRule({m_isRunning(), IsChecked(IDC_SPLIT_FILE), IsChecked(IDC_SPLIT_GIVEN)});
    for (int id : {IDC_TIME_OF_DAY, IDC_MS_SINCE_MIDNIGHT}) {
        Control(id)->setEnabled(states.timeStyle);
    }
    Control(IDC_SPLIT_FILE)->setEnabled(states.splitFile);
    for (int id : {IDC_SPLIT_65536, IDC_SPLIT_1048576, IDC_SPLIT_GIVEN}) {
        Control(id)->setEnabled(states.splitChoices);
    }
    Control(IDC_SPLIT_ROWS)->setEnabled(states.rowsEdit);
}

SplitChoice CExcelConvDlg::GetSplitChoice() const {
    if (IsChecked(IDC_SPLIT_65536)) {
        return SplitChoice::Rows65536;
    }
    if (IsChecked(IDC_SPLIT_1048576)) {
        return SplitChoice::Rows1048576;
    }
    // Also the answer when no radio button is checked, so the owner checks one at the start.
    return SplitChoice::GivenRows;
}

std::uint32_t CExcelConvDlg::GetRowLimit() const {
    // Combines the saved box and count with the radio button as it stands now.
    return RowLimitOf(m_bSplitFile, GetSplitChoice(), m_nSplitRows);
}

CsvTimeStyle CExcelConvDlg::GetTimeStyle() const {
    return IsChecked(IDC_TIME_OF_DAY) ? CsvTimeStyle::TimeOfDay : CsvTimeStyle::MsSinceMidnight;
}
