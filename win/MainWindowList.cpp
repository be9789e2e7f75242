// The conversion list of the main dialog: Add, drop, Remove and the horizontal extent.
#include <vector>

#include "res/Strings.h"
#include "res/resource.h"

#include "win/MainWindow.h"
#include "win/MessageBoxes.h"
#include "win/WideText.h"

#include <shellapi.h>

namespace {

// Room for the folder and all selected names together; a larger selection overflows.
constexpr DWORD AddBufferSize = 523;

// Handed to AddSelection and AddDrop as their look at the disk. Any failure to read the attributes
// counts as Missing, not only a path that does not exist.
PathKind KindOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return PathKind::Missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

// "CSVファイル(*.csv)" and so on, each with the pattern in its parentheses, as the dialog takes
// them: text, pattern, ..., and an empty string at the end.
std::wstring FilterText() {
    std::wstring filter;
    for (std::string_view text : AddDialogFilters) {
        const auto open = text.rfind('(');
        const auto close = text.rfind(')');
        filter += Wide(text);
        filter += L'\0';
        // The last pair of parentheses counts. In "Text (*.csv)" they stand at 5 and 11, so
        // substr(6, 5) gives "*.csv".
        filter += Wide(text.substr(open + 1, close - open - 1));
        filter += L'\0';
    }
    // The empty string that ends the list is the null that c_str() supplies after the last
    // pattern's own.
    return filter;
}

// The selection: one full path, or the folder followed by the names, each ended by a null.
std::vector<std::string> SelectedPaths(const wchar_t* buffer) {
    std::vector<std::wstring> parts;
    // Steps over each part and its null, and stops at an empty part, so the buffer must end in two
    // nulls. The folder C:\d with a.csv and b.csv gives three parts and, below, two paths:
    // C:\d\a.csv and C:\d\b.csv.
    for (const wchar_t* part = buffer; *part != L'\0'; part += parts.back().size() + 1) {
        parts.emplace_back(part);
    }
    std::vector<std::string> paths;
    if (parts.size() == 1) {
        paths.push_back(Utf8(parts[0]));
        return paths;
    }
    std::wstring folder = parts.empty() ? std::wstring() : parts[0];
    // A drive's root, such as C:\, already ends in a backslash.
    if (!folder.empty() && folder.back() != L'\\') {
        folder += L'\\';
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        paths.push_back(Utf8(folder + parts[i]));
    }
    return paths;
}

}  // namespace

void MainWindow::OnAdd() {
    std::wstring filter = FilterText();
    // Zero-filled because the dialog reads the buffer as the initial file name before it writes
    // the selection there.
    std::vector<wchar_t> buffer(AddBufferSize, L'\0');
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hWnd;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(m_nFilterIndex);
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = AddBufferSize;
    // OFN_EXPLORER makes a multiple selection come back separated by nulls, the form SelectedPaths
    // splits; the old style separates by spaces.
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_EXPLORER;
    AddDialogEnd end = AddDialogEnd::Confirmed;
    std::vector<std::string> paths;
    if (GetOpenFileNameW(&dialog)) {
        paths = SelectedPaths(buffer.data());
    } else {
        // GetOpenFileNameW returns FALSE for a cancel as well as for an error; only an extended
        // error of 0 means that the user cancelled.
        const DWORD error = CommDlgExtendedError();
        end = error == 0                      ? AddDialogEnd::Cancelled
              : error == FNERR_BUFFERTOOSMALL ? AddDialogEnd::TooManyFiles
                                              : AddDialogEnd::Failed;
    }
    m_nFilterIndex = static_cast<int>(dialog.nFilterIndex);
    AddToConvertList(AddSelection(end, paths, KindOf, true));
}

void MainWindow::OnDropFiles(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> paths;
    for (UINT i = 0; i < count; ++i) {
        // Without a buffer the call returns the length without the null, hence the extra
        // character, which the resize drops again.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(Utf8(path));
    }
    // Frees the memory behind drop, so the paths have to be copied out before it.
    DragFinish(drop);
    AddToConvertList(AddDrop(paths, KindOf));
}

// Adds the accepted paths before showing any error, so the list is already complete while a
// message box waits for its answer.
void MainWindow::AddToConvertList(const ListAdditions& additions) {
    HWND list = Item(IDC_CONVERT_LIST);
    for (const std::string& path : additions.added) {
        const std::wstring text = Wide(path);
        UpdateListExtent(text);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    for (std::string_view error : additions.errors) {
        ShowMessage(m_hWnd, error, MB_OK | MB_ICONERROR);
    }
    UpdateControlStates();
}

void MainWindow::OnRemove() {
    HWND list = Item(IDC_CONVERT_LIST);
    // From the bottom up, because a deletion moves the later rows up: with rows 1 and 2 selected,
    // deleting row 1 first would turn row 2 into row 1, and the loop would pass it by.
    for (int row = ConvertListCount() - 1; row >= 0; --row) {
        if (SendMessageW(list, LB_GETSEL, row, 0) > 0) {
            SendMessageW(list, LB_DELETESTRING, row, 0);
        }
    }
    UpdateControlStates();
}

void MainWindow::OnConvertListSelChange() {
    UpdateControlStates();
}

void MainWindow::UpdateListExtent(const std::wstring& text) {
    HWND list = Item(IDC_CONVERT_LIST);
    HDC dc = GetDC(list);
    // A fresh device context has the system font, so the list's own is selected to measure the
    // width the text will really take.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // The extent only grows, and removing entries leaves it alone. From 0, a text of 200 pixels
    // sets 205; one of 203 then changes nothing.
    if (SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0) < size.cx) {
        SendMessageW(list, LB_SETHORIZONTALEXTENT, size.cx + 5, 0);
    }
}

int MainWindow::ConvertListCount() const {
    return static_cast<int>(SendMessageW(Item(IDC_CONVERT_LIST), LB_GETCOUNT, 0, 0));
}

std::optional<std::string> MainWindow::ConvertListHead() const {
    HWND list = Item(IDC_CONVERT_LIST);
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, 0, 0);
    // LB_ERR means that there is no row 0, so an empty list gives nullopt and not an empty path.
    if (length == LB_ERR) {
        return std::nullopt;
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text.data()))));
    return Utf8(text);
}

// Leaves the enabled states as they are; a caller that needs them to follow the new count calls
// UpdateControlStates. On an empty list the message fails and changes nothing.
void MainWindow::RemoveConvertListHead() {
    SendMessageW(Item(IDC_CONVERT_LIST), LB_DELETESTRING, 0, 0);
}
