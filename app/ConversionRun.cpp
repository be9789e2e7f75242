// Start, abort and the end of a conversion run, seen from the main dialog.
#include "app/CTavikConverterDlg.h"

void CTavikConverterDlg::OnAbort() {
    if (m_flags.m_bConverting) {
        m_flags.m_bAbort = true;
    }
}
