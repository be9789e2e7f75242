#include "csv/CExcelConvDlg.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <charconv>
#include <string>

#include "app/MessageBox.h"
#include "app/UiText.h"
#include "res/Dialogs.h"

namespace {

// The integer scan of the data exchange: blanks around an optionally signed decimal number that
// fits an int; anything else, the empty text among it, is not an integer.
std::optional<int> ScanInteger(const QString& text) {
    const std::string bytes = text.trimmed().toStdString();
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    int value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || begin == end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

CExcelConvDlg::CExcelConvDlg(std::function<bool()> isRunning, QWidget* parent)
    : CTabPageDlg(CsvPage, parent), m_isRunning(std::move(isRunning)) {
    OnInitDialog();
    for (int id : {IDC_SPLIT_FILE, IDC_SPLIT_65536, IDC_SPLIT_1048576, IDC_SPLIT_GIVEN}) {
        connect(Control<QAbstractButton>(id), &QAbstractButton::clicked, this,
                &CExcelConvDlg::UpdateControlStates);
    }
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

    // The count is read whatever the buttons say, so an unreadable text stops every start.
    const std::optional<int> rows = ScanInteger(rowsEdit->text());
    if (!rows) {
        ShowMessageBox(this, UiText(NotAnIntegerMessage), MessageIcon::Warning, MessageButtons::Ok);
        FailOnRowsEdit(true);
        return false;
    }
    m_nSplitRows = *rows;
    m_bSplitFile = splitBox->isChecked();

    if (IsChecked(IDC_SPLIT_GIVEN)) {
        if (m_nSplitRows == 0) {
            ShowMessageBox(this, UiText(ZeroRowsMessage), MessageIcon::Warning, MessageButtons::Ok);
            FailOnRowsEdit(false);
            return false;
        }
        if (m_nSplitRows < 50 &&
            ShowMessageBox(this, UiText(FewRowsQuestion), MessageIcon::Question,
                           MessageButtons::YesNo) != MessageResult::Yes) {
            FailOnRowsEdit(false);
            return false;
        }
    }
    return true;
}

bool CExcelConvDlg::UpdateData(bool saveAndValidate) {
    return DoDataExchange(saveAndValidate);
}

void CExcelConvDlg::UpdateControlStates() {
    const bool idle = !m_isRunning();
    for (int id : {IDC_TIME_OF_DAY, IDC_MS_SINCE_MIDNIGHT, IDC_SPLIT_FILE}) {
        Control(id)->setEnabled(idle);
    }
    const bool splitting = IsChecked(IDC_SPLIT_FILE);
    for (int id : {IDC_SPLIT_65536, IDC_SPLIT_1048576, IDC_SPLIT_GIVEN}) {
        Control(id)->setEnabled(idle && splitting);
    }
    // The edit follows its radio button, not the split box.
    Control(IDC_SPLIT_ROWS)->setEnabled(idle && IsChecked(IDC_SPLIT_GIVEN));
}

std::uint32_t CExcelConvDlg::GetRowLimit() const {
    if (!m_bSplitFile) {
        return 0;
    }
    if (IsChecked(IDC_SPLIT_65536)) {
        return 65536;
    }
    if (IsChecked(IDC_SPLIT_1048576)) {
        return 1048576;
    }
    return static_cast<std::uint32_t>(m_nSplitRows);
}

CsvTimeStyle CExcelConvDlg::GetTimeStyle() const {
    return IsChecked(IDC_TIME_OF_DAY) ? CsvTimeStyle::TimeOfDay : CsvTimeStyle::MsSinceMidnight;
}
