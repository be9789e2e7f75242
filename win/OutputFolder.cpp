// The output folder settings of the main dialog: Browse, and the folder's check and creation at
// Start.
#include "res/Strings.h"
#include "res/resource.h"
#include "texts/FileErrorText.h"

#include "win/MainWindow.h"
#include "win/MessageBoxes.h"
#include "win/WideText.h"

#include <shlobj.h>

void MainWindow::OnBrowse() {
    // Kept in a variable because info holds only a pointer into it while the dialog is open.
    const std::wstring title = Wide(BrowseFolderTitle);
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info = {};
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
    // Null when the user cancels: the edit field then keeps its text.
    if (item == nullptr) {
        return;
    }
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(item, path)) {
        SetDlgItemTextW(m_hWnd, IDC_OUTPUT_FOLDER, path);
    }
    // The shell allocates the item list and leaves freeing it to the caller.
    CoTaskMemFree(item);
}

bool MainWindow::PrepareOutputFolder() {
    HWND edit = Item(IDC_OUTPUT_FOLDER);
    std::wstring folder(GetWindowTextLengthW(edit) + 1, L'\0');
    // GetWindowTextW returns the length without the terminator, so the resize drops the spare
    // character.
    folder.resize(GetWindowTextW(edit, folder.data(), static_cast<int>(folder.size())));
    if (folder.empty()) {
        ShowMessage(m_hWnd, NoOutputFolderMessage, MB_OK | MB_ICONERROR);
        SetFocus(edit);
        return false;
    }
    // With the backslash "D:" means the root of the drive, not the current folder on it.
    if (folder.back() != L'\\') {
        folder += L'\\';
    }
    // An existing folder is accepted first, since SHCreateDirectoryExW reports one as an error.
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return true;
    }
    // Creates missing parent folders too, and returns the error code itself.
    const int error = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    if (error == ERROR_SUCCESS) {
        return true;
    }
    // Only when the system has a text for the code is the user told.
    const std::optional<std::string> reason = SystemErrorText(error);
    if (reason && !reason->empty()) {
        ShowMessage(m_hWnd, Utf8(folder) + "\r\n" + *reason, MB_OK | MB_ICONERROR);
    }
    return false;
}
