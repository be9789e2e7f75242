// Drives TavikConverter.exe from another process for the tests under wine: finds its windows and
// controls by caption and identifier, reads them, and tells where to click. Prints UTF-8.
//   tavik-window-driver find CAPTION               exit 0 once a top window of that caption exists
//   tavik-window-driver centre CAPTION ID          screen point of a control's middle: "x y"
//   tavik-window-driver tab CAPTION ID INDEX       screen point of a tab's middle
//   tavik-window-driver text CAPTION ID            a control's text
//   tavik-window-driver enabled CAPTION ID         1 or 0
//   tavik-window-driver count CAPTION ID           entries of a list box
//   tavik-window-driver rows CAPTION ID            a list view's rows, cells split by tabs
//   tavik-window-driver visible CAPTION            1 or 0
// A list view's texts live in its own process: the requests are made in memory allocated there.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

namespace {

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// Memory in the process of a window, freed with the object.
class RemoteMemory {
  public:
    RemoteMemory(HWND window, std::size_t size) : m_size(size) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE,
                                processId);
        m_address = VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteMemory() {
        VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        CloseHandle(m_process);
    }
    void* Address() const { return m_address; }
    void Write(const void* data, std::size_t size, std::size_t offset = 0) {
        WriteProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, size, nullptr);
    }
    void Read(void* data, std::size_t size, std::size_t offset = 0) {
        ReadProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, size, nullptr);
    }

  private:
    HANDLE m_process = nullptr;
    void* m_address = nullptr;
    std::size_t m_size;
};

void PrintCentre(RECT rect) {
    std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

std::wstring TextOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

int Rows(HWND list) {
    constexpr int TextSize = 1024;
    RemoteMemory memory(list, sizeof(LVITEMW) + TextSize * sizeof(wchar_t));
    auto* remoteText =
        reinterpret_cast<wchar_t*>(static_cast<char*>(memory.Address()) + sizeof(LVITEMW));
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            LVITEMW item = {};
            item.iSubItem = column;
            item.pszText = remoteText;
            item.cchTextMax = TextSize;
            memory.Write(&item, sizeof item);
            const auto length = SendMessageW(list, LVM_GETITEMTEXTW, row,
                                             reinterpret_cast<LPARAM>(memory.Address()));
            std::wstring text(static_cast<std::size_t>(length), L'\0');
            memory.Read(text.data(), text.size() * sizeof(wchar_t), sizeof(LVITEMW));
            line += (column == 0 ? "" : "\t") + Utf8(text);
        }
        Print(line);
    }
    return 0;
}

int TabCentre(HWND tab, int index) {
    RemoteMemory memory(tab, sizeof(RECT));
    SendMessageW(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(memory.Address()));
    RECT rect;
    memory.Read(&rect, sizeof rect);
    MapWindowPoints(tab, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    PrintCentre(rect);
    return 0;
}

// A control by identifier in the window or, for the pages, in its child dialogs.
HWND FindControl(HWND window, int id) {
    if (HWND control = GetDlgItem(window, id)) {
        return control;
    }
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (lstrcmpW(name, L"#32770") == 0) {
            if (HWND control = GetDlgItem(child, id)) {
                return control;
            }
        }
    }
    return nullptr;
}

}  // namespace

// Wide arguments: a caption in Japanese does not pass through the ANSI code page.
int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavik-window-driver COMMAND CAPTION [ID [INDEX]]\n");
        return 2;
    }
    const std::wstring command = argv[1];
    HWND window = FindWindowW(nullptr, argv[2]);
    if (window == nullptr) {
        return 1;
    }
    if (command == L"find") {
        return 0;
    }
    if (command == L"visible") {
        std::printf("%d\n", IsWindowVisible(window) ? 1 : 0);
        return 0;
    }
    if (argc < 4) {
        return 2;
    }
    HWND control = FindControl(window, _wtoi(argv[3]));
    if (control == nullptr) {
        return 1;
    }
    if (command == L"centre") {
        RECT rect;
        GetWindowRect(control, &rect);
        PrintCentre(rect);
    } else if (command == L"tab" && argc == 5) {
        return TabCentre(control, _wtoi(argv[4]));
    } else if (command == L"text") {
        Print(Utf8(TextOf(control)));
    } else if (command == L"enabled") {
        std::printf("%d\n", IsWindowEnabled(control) ? 1 : 0);
    } else if (command == L"count") {
        std::printf("%d\n", static_cast<int>(SendMessageW(control, LB_GETCOUNT, 0, 0)));
    } else if (command == L"rows") {
        return Rows(control);
    } else {
        return 2;
    }
    return 0;
}
